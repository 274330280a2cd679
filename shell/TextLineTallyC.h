// The line lengths of a multi-line text widget, in characters, each counted
// up to a cap: after a change the longest line is known from the lines the
// change touched, read around it, rather than from the whole value.
#ifndef QRV_SHELL_TEXTLINETALLYC_H
#define QRV_SHELL_TEXTLINETALLYC_H

#include "shell/LineWidthsC.h"

#include <X11/Intrinsic.h>

#include <vector>

class TextLineTallyC {
public:
    // Lines longer than cap characters count as cap + 1.
    explicit TextLineTallyC(long cap) : cap_(cap) {}

    // Whether the tally holds the widget's lines; false until Recount.
    bool Counted() const { return counted_; }
    // The characters of the widget's value (positions) as last counted.
    long Total() const { return total_; }
    // The longest line's characters, cap + 1 for a longer one.
    long Longest() const;

    // Counts every line of the XmText w afresh.
    void Recount(Widget w);
    // Holds nothing until the next Recount.
    void Forget();

    // The counted lengths of the lines of w that hold the positions from
    // through to, in order.  It reads those lines, and of a line that
    // passes the cap no more than a few times the cap on either side.
    std::vector<long> LinesAround(Widget w, long from, long to) const;

    // The lines gone (as LinesAround gave them before a change) make way
    // for the lines now there; total is the value's characters now.  A gone
    // line the tally does not hold makes it forget everything.
    void Replace(const std::vector<long>& gone, const std::vector<long>& fresh, long total);

private:
    long cap_;
    bool counted_ = false;
    long total_ = 0;
    LineWidthsC lines_;  // the lines' lengths
};

#endif
