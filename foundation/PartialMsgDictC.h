// The identifier of a message/partial set to the record that collects its
// pieces.  The dictionary frees its keys; the records belong to the
// reassembly code.
#ifndef QRV_FOUNDATION_PARTIALMSGDICTC_H
#define QRV_FOUNDATION_PARTIALMSGDICTC_H

#include "foundation/DictC.h"
#include "foundation/StringC.h"

class PartialMsgC;

struct PartialMsgDictCEntry {
    StringC key;
    PartialMsgC* value = nullptr;

    PartialMsgDictCEntry() = default;
    PartialMsgDictCEntry(const StringC& k, PartialMsgC* v) : key(k), value(v) {}
};

struct PartialMsgDictTraitsC : DictTraitsC<PartialMsgDictCEntry> {
    static const char* Name() { return "PartialMsgDictCEntryList"; }
    static constexpr unsigned shrinkFactor = 32;
};

class PartialMsgDictCEntryList : public OListC<PartialMsgDictCEntry, PartialMsgDictTraitsC> {
public:
    using OListC::OListC;
};

class PartialMsgDictC : public DictC<PartialMsgDictCEntryList> {
public:
    using DictC::DictC;
};

#endif
