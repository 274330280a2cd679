// One block of the line index (LineIndexC): a few hundred consecutive
// lines of a document and the number of the first of them.
#ifndef QRV_RICHTEXT_LINEBLOCKC_H
#define QRV_RICHTEXT_LINEBLOCKC_H

#include <cstddef>
#include <vector>

class TextLineC;

class LineBlockC {
public:
    int first = 0;
    // Its place among the index's blocks.
    size_t place = 0;
    std::vector<TextLineC*> lines;
};

#endif
