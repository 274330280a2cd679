// Text to text: aliases, the extension to content-type table, button
// resource names and labels.  Keys are compared byte for byte; a key occurs
// once, and its first value is kept by Add.
#ifndef QRV_FOUNDATION_STRINGDICTC_H
#define QRV_FOUNDATION_STRINGDICTC_H

#include "foundation/DictC.h"
#include "foundation/StringC.h"

struct StringDictCEntry {
    StringC key;
    StringC value;

    StringDictCEntry() = default;
    StringDictCEntry(const StringC& k, const StringC& v) : key(k), value(v) {}
};

struct StringDictTraitsC : DictTraitsC<StringDictCEntry> {
    static const char* Name() { return "StringDictCEntryList"; }
    static constexpr unsigned shrinkFactor = 56;
};

class StringDictCEntryList : public OListC<StringDictCEntry, StringDictTraitsC> {
public:
    using OListC::OListC;
};

class StringDictC : public DictC<StringDictCEntryList> {
public:
    using DictC::DictC;
};

#endif
