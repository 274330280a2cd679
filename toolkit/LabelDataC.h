// One line of an icon's label with its measured size, and the list of an
// icon's lines (held by value, duplicates allowed, compared by text).
#ifndef QRV_TOOLKIT_LABELDATAC_H
#define QRV_TOOLKIT_LABELDATAC_H

#include "foundation/OListC.h"
#include "foundation/StringC.h"

#include <ostream>

struct LabelDataC {
    StringC text;
    // The item's label tag, or the default tag; only set when measured with
    // a font list.  Not owned.
    const char* tag = nullptr;
    int width = 0;
    int height = 0;
};

struct LabelDataTraitsC {
    static const char* Name() { return "LabelDataListC"; }
    static int Compare(const LabelDataC& a, const LabelDataC& b)
    {
        int c = a.text.Compare(b.text);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    static bool Equal(const LabelDataC& a, const LabelDataC& b) { return Compare(a, b) == 0; }
    static void Print(std::ostream& out, const LabelDataC& x)
    {
        if (x.text.data)
            out.write(x.text.data, x.text.length);
    }
    static constexpr unsigned shrinkFactor = 4;
};

class LabelDataListC : public OListC<LabelDataC, LabelDataTraitsC> {
public:
    LabelDataListC() { AllowDuplicates(true); }
};

#endif
