// One run of a text line: a stretch of text or one embedded graphic, with
// its style.
#ifndef QRV_RICHTEXT_TEXTRUNC_H
#define QRV_RICHTEXT_TEXTRUNC_H

#include "richtext/RunTextC.h"
#include "richtext/SharedStateC.h"

class RichGraphicC;

enum class RunKind { Graphic = 0, Text = 1 };

class TextRunC {
public:
    RunKind kind;
    SharedStateC state;
    RunTextC text;                    // text runs only
    RichGraphicC* graphic = nullptr;  // graphic runs only; may be null

    // A text run holding a copy of chars.
    TextRunC(const TextStateC& style, const CharSpanC& chars);
    // A text run sharing style.
    TextRunC(const SharedStateC& style, const CharSpanC& chars);
    TextRunC(const TextStateC& style, RichGraphicC* g);
    TextRunC(const SharedStateC& style, RichGraphicC* g);
    TextRunC(const TextRunC&) = delete;
    TextRunC& operator=(const TextRunC&) = delete;
    // Destroys the graphic when it is marked to go with its run.
    ~TextRunC();

    bool IsText() const { return kind == RunKind::Text; }
    // The run's end offset: its text length, 1 for a graphic.
    int End() const { return IsText() ? static_cast<int>(text.Length()) : 1; }
    bool IsEmptyText() const { return IsText() && text.Length() == 0; }
    // The offset one character before (after) offset, so that a step never
    // lands inside a UTF-8 character; a graphic is one step.
    int PrevOffset(int offset) const;
    int NextOffset(int offset) const;
};

#endif
