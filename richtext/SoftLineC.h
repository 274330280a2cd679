// One display line of a text line, with its placed pieces.  The soft
// lines of the whole document form one chain in display order; the chain
// hangs from a head (a soft line with no owner) in the widget's record, so
// a text line that dies can take its soft lines out of the chain without
// knowing the record.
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
    // The neighbours in the document chain; null at its ends.
    SoftLineC* Next() const { return next && next->owner ? next : nullptr; }
    SoftLineC* Prev() const { return prev && prev->owner ? prev : nullptr; }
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

// The chain head: an ownerless soft line linked to itself when empty.
class SoftChainC {
public:
    SoftLineC head;

    SoftChainC() { head.prev = head.next = &head; }
    SoftLineC* First() const { return head.next == &head ? nullptr : head.next; }
    SoftLineC* Last() const { return head.prev == &head ? nullptr : head.prev; }
    // Links first..last (already chained among themselves) after `after`
    // (null: at the front).
    void LinkAfter(SoftLineC* first, SoftLineC* last, SoftLineC* after);
};

// Unlinks the chained soft lines first..last from the document chain and
// deletes them.
void DeleteSoftLines(SoftLineC* first, SoftLineC* last);

#endif
