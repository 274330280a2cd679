// A piece of a text given as {first index, length}: what a regular
// expression's sub-match register yields, and what the string and span
// classes accept to cut that piece out.
#ifndef QRV_FOUNDATION_INDEXRANGEC_H
#define QRV_FOUNDATION_INDEXRANGEC_H

struct IndexRangeC {
    int firstIndex = 0;
    int length = 0;

    IndexRangeC() = default;
    IndexRangeC(int first, int len) : firstIndex(first), length(len) {}
};

#endif
