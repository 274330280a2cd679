// Pattern to value: the alert, icon, automatic filing and save rules and
// the per-folder sort keys.  Each key is a compiled regular expression
// together with its text; keys are compared as texts, byte for byte, and
// the entries stay in the order they were added.
#ifndef QRV_FOUNDATION_RULEDICTC_H
#define QRV_FOUNDATION_RULEDICTC_H

#include "foundation/DictC.h"
#include "foundation/RegexC.h"
#include "foundation/StringC.h"

struct RuleDictCEntry {
    RegexC key;
    StringC value;

    RuleDictCEntry() = default;
    RuleDictCEntry(const RegexC& k, const StringC& v) : key(k), value(v) {}
};

struct RuleDictTraitsC : DictTraitsC<RuleDictCEntry> {
    static const char* Name() { return "RuleDictCEntryList"; }
    static constexpr unsigned shrinkFactor = 4;
};

class RuleDictCEntryList : public OListC<RuleDictCEntry, RuleDictTraitsC> {
public:
    using OListC::OListC;
};

class RuleDictC : public DictC<RuleDictCEntryList> {
public:
    using DictC::DictC;

    // Removes the first rule with the same pattern text and value, if any.
    void RemoveEntry(const RuleDictCEntry& entry)
    {
        int i = RuleDictCEntryList::IndexOf(entry);
        if (i >= 0)
            RuleDictCEntryList::Remove(static_cast<unsigned>(i));
    }

    // Moves the rule at from so that it stands at index to of the result,
    // the others keeping their order; false, nothing moved, when either
    // index is not below the count.
    bool MoveRule(unsigned from, unsigned to)
    {
        if (from >= this->count || to >= this->count)
            return false;
        RuleDictCEntry rule = this->data[from];
        RemoveEntry(rule);
        return Insert(rule, to) != nullptr;
    }
};

#endif
