// The pattern of a view box's Filter or Find dialog: an item matches when
// the pattern is empty or matches at the start of the item's name (it need
// not cover the whole name).  Each box's dialog keeps its own, so one box's
// filter never changes what another box shows.
#ifndef QRV_TOOLKIT_NAMEPATTERNC_H
#define QRV_TOOLKIT_NAMEPATTERNC_H

#include "foundation/RegexC.h"

class VekShellC;
class VItemC;

class NamePatternC {
public:
    // Compiles text (null counts as empty) and makes it the pattern.
    // Returns null, or the compiler's message: the pattern in force then
    // stays, so a typing slip does not make every item fail.
    const char* Set(const char* text);
    bool Matches(const VItemC& item);
    bool Empty() const { return pattern.length == 0; }
    const char* Text() const { return pattern.data ? pattern.data : ""; }

private:
    RegexC pattern{""};
};

// The outcome of a Set on the dialog's message line: the compiler's message
// after a failure, a blank line after a success.
void ShowPatternOutcome(VekShellC& dialog, const char* error);

#endif
