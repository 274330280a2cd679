// The views' cache of pixmaps made from built-in image data, keyed by the
// data's address (the bits of XBM data, the lines of XPM data).  The cache
// does not own the pixmaps: whoever fills it deletes them before it goes.
#ifndef QRV_TOOLKIT_PIXMAPDATADICTC_H
#define QRV_TOOLKIT_PIXMAPDATADICTC_H

#include "foundation/DictC.h"

class PixmapC;

struct PixmapDataDictCEntry {
    const void* key = nullptr;
    PixmapC* value = nullptr;

    PixmapDataDictCEntry() = default;
    PixmapDataDictCEntry(const void* k, PixmapC* v) : key(k), value(v) {}
};

struct PixmapDataDictTraitsC : DictTraitsC<PixmapDataDictCEntry> {
    static const char* Name() { return "PixmapDataDictCEntryList"; }
    static constexpr unsigned shrinkFactor = 4;
};

class PixmapDataDictCEntryList : public OListC<PixmapDataDictCEntry, PixmapDataDictTraitsC> {
public:
    using OListC::OListC;
};

class PixmapDataDictC : public DictC<PixmapDataDictCEntryList> {
public:
    using DictC::DictC;
};

#endif
