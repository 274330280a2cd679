// The views' cache of pixmaps made from image files, keyed by the file
// name as the item gives it (a copy; names compare byte for byte).  The
// cache does not own the pixmaps: whoever fills it deletes them before it
// goes.
#ifndef QRV_TOOLKIT_PIXMAPNAMEDICTC_H
#define QRV_TOOLKIT_PIXMAPNAMEDICTC_H

#include "foundation/DictC.h"
#include "foundation/StringC.h"

class PixmapC;

struct PixmapNameDictCEntry {
    StringC key;
    PixmapC* value = nullptr;

    PixmapNameDictCEntry() = default;
    PixmapNameDictCEntry(const StringC& k, PixmapC* v) : key(k), value(v) {}
};

struct PixmapNameDictTraitsC : DictTraitsC<PixmapNameDictCEntry> {
    static const char* Name() { return "PixmapNameDictCEntryList"; }
    static constexpr unsigned shrinkFactor = 4;
};

class PixmapNameDictCEntryList : public OListC<PixmapNameDictCEntry, PixmapNameDictTraitsC> {
public:
    using OListC::OListC;
};

class PixmapNameDictC : public DictC<PixmapNameDictCEntryList> {
public:
    using DictC::DictC;
};

#endif
