// The runs of one text line, in order; the line owns them.
#ifndef QRV_RICHTEXT_TEXTRUNLISTC_H
#define QRV_RICHTEXT_TEXTRUNLISTC_H

#include "foundation/PListC.h"

#include <ostream>

class TextRunC;

struct TextRunListTraitsC {
    static const char* Name() { return "TextRunListC"; }
    static int Compare(const TextRunC& a, const TextRunC& b) { return &a == &b ? 0 : 1; }
    static bool Equal(const TextRunC& a, const TextRunC& b) { return &a == &b; }
    static void Print(std::ostream& out, const TextRunC* r) { out << static_cast<const void*>(r); }
    static constexpr unsigned shrinkFactor = 4;
    static constexpr bool identityEquality = true;
};

// A run is never in a list twice, so the duplicate scan is switched off:
// inserting into a long line then costs no search.
class TextRunListC : public PListC<TextRunC, TextRunListTraitsC> {
public:
    TextRunListC() { allowDuplicates = true; }
    int Count() const { return static_cast<int>(count); }
    // Deletes every run and empties the list.
    void DeleteAll();
    // The run's index searched from the end (readers work at the end), or -1.
    int IndexFromEnd(const TextRunC* run) const;
};

#endif
