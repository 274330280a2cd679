// One display line of a text line, with its placed pieces.  The soft
// lines of the whole document form one chain in display order (SoftChainC),
// which hands them out.
#ifndef QRV_RICHTEXT_SOFTLINEC_H
#define QRV_RICHTEXT_SOFTLINEC_H

#include "richtext/SoftRunC.h"

class TextLineC;

class SoftLineC {
public:
    TextLineC* owner = nullptr;
    int x = 0;
    int y = 0;
    int x2 = -1;  // right and bottom pixel, inclusive
    int y2 = -1;
    int width = 0;
    int height = 0;
    int neededWidth = 0;
    int descent = 0;
    SoftRunC* firstRun = nullptr;
    SoftRunC* lastRun = nullptr;
    SoftLineC* prev = nullptr;
    SoftLineC* next = nullptr;

    SoftLineC() = default;
    SoftLineC(const SoftLineC&) = delete;
    SoftLineC& operator=(const SoftLineC&) = delete;
    ~SoftLineC();

    // Takes ownership of the piece and appends it.
    void Append(SoftRunC* piece);
    bool IsEmpty() const { return firstRun == nullptr; }
    // Sets y and the inclusive bottom.
    void PlaceAt(int top)
    {
        y = top;
        y2 = top + height - 1;
    }
    void SetLeft(int left)
    {
        x = left;
        x2 = left + width - 1;
    }
};

// Unlinks the chained soft lines first..last from the document chain and
// deletes them.
void DeleteSoftLines(SoftLineC* first, SoftLineC* last);

#endif
