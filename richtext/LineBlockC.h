// One block of the line index (LineIndexC): a few hundred consecutive
// lines of a document and the number of the first of them.
#ifndef QRV_RICHTEXT_LINEBLOCKC_H
#define QRV_RICHTEXT_LINEBLOCKC_H

#include <cstddef>
#include <vector>

class TextLineC;

// The blocks from place `from` on are `by` lines further on than their
// stored first numbers say: a line put in or taken out moves the blocks
// after it here at once, and they take the move when one settles them.
struct LineShiftC {
    size_t from = 0;
    int by = 0;
};

class LineBlockC {
public:
    explicit LineBlockC(const LineShiftC& shift) : shift(shift) {}

    int First() const { return first + (place >= shift.from ? shift.by : 0); }

    // Stored, apart from the index's shift.
    int first = 0;
    // Its place among the index's blocks.
    size_t place = 0;
    std::vector<TextLineC*> lines;

private:
    const LineShiftC& shift;
};

#endif
