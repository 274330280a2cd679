// One placed piece of a soft line: a stretch of one run's text, a single
// tab, a graphic, or the empty piece of an empty run or line.
#ifndef QRV_RICHTEXT_SOFTRUNC_H
#define QRV_RICHTEXT_SOFTRUNC_H

#include "foundation/CharSpanC.h"

#include <vector>

class RichFontC;
class RichGraphicC;
class SoftLineC;

class SoftRunC {
public:
    int x = 0;  // document pixels
    int width = 0;
    RichFontC* font = nullptr;  // null for a graphic
    int count = 0;              // bytes of the run's text it shows
    bool underline = false;
    SoftLineC* softLine = nullptr;
    int runIndex = 0;
    int offset = 0;  // of the first character in the run's text
    RichGraphicC* graphic = nullptr;
    SoftRunC* prev = nullptr;
    SoftRunC* next = nullptr;
    // For a very long piece, the byte index and x offset of the character
    // at or after every stepChars-th byte, made when it is first drawn, so
    // drawing finds its visible part without measuring from the start.
    struct StepC {
        int at;
        long x;
    };
    std::vector<StepC> steps;
    static constexpr int stepChars = 4096;

    // The bytes it shows, read from its run; a piece left from before an
    // edit shows what of that stretch the run still holds.
    CharSpanC Text() const;
    bool IsTab() const;
    // Bytes of the run this piece stands for (1 for a graphic).
    int Count() const { return graphic ? 1 : count; }
    int Right() const { return x + width; }
};

#endif
