// One text line (a paragraph ended by a hard line break): its runs, its
// box as laid out, its number in the document and its neighbours.
#ifndef QRV_RICHTEXT_TEXTLINEC_H
#define QRV_RICHTEXT_TEXTLINEC_H

#include "richtext/LineBlockC.h"
#include "richtext/TextRunListC.h"

class SharedStateC;
class SoftLineC;
class TextStateC;

class TextLineC {
public:
    // Never empty: a line without content holds one empty text run.
    TextRunListC runs;
    // Kept by the layout: 0, 0, -1, -1, 0, 0 until laid out.
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    int width = 0;
    int height = 0;
    TextLineC* prev = nullptr;
    TextLineC* next = nullptr;
    // Broken into more than one soft line when last laid out or measured.
    // (Last of the public fields, so that the line index's slot packs
    // beside it.)
    bool wrapped = false;

    // One empty text run with an empty style.
    TextLineC();
    // One empty text run with a copy of style.
    explicit TextLineC(const TextStateC& style);
    // One empty text run sharing style.
    explicit TextLineC(const SharedStateC& style);
    TextLineC(const TextLineC&) = delete;
    TextLineC& operator=(const TextLineC&) = delete;
    // Deletes its soft lines (taking them out of the chain) and its runs.
    ~TextLineC();
    // Its display lines, first..last chained among themselves, as the
    // layout made them; only the soft-line chain (SoftChainC) hands them
    // out, laying the line out first.
    void SetSoftLines(SoftLineC* first, SoftLineC* last);
    void DeleteSoftLines();

    // Its position in the document, -1 while not in one.
    int Number() const { return (block ? block->First() : 0) + slot; }

    TextRunC* Run(int index) const { return runs[static_cast<unsigned>(index)]; }
    TextRunC* LastRun() const { return runs.Last(); }
    int LastIndex() const { return runs.Count() - 1; }

    // True when every run is an empty text run.
    bool HasNoText() const;
    // Sets the excerpt level of every run to 0.
    void ClearExcerpt();

private:
    friend class SoftChainC;
    friend class LineIndexC;
    // Kept by the document's line index: the line's place in its block
    // and the block; no block and the number itself while parked.
    int slot = -1;
    SoftLineC* firstSoft = nullptr;
    SoftLineC* lastSoft = nullptr;
    LineBlockC* block = nullptr;
};

#endif
