// Cursor motion: character and word steps across runs and lines, the soft
// line's edges, up and down at the desired x, and the document's ends.
#include "richtext/MimeRichTextC.h"

#include <cstring>

namespace {

bool IsWhite(char c)
{
    return c && std::strchr(" \t\n\v\f\r", c) != nullptr;
}

bool AtLineStart(const TextPosC& p)
{
    return RichDocC::SameGap(p.line, p, 0, 0);
}

TextPosC LineEnd(TextLineC* line)
{
    return TextPosC(line, line->LastIndex(), line->LastRun()->End());
}

// A position of a laid-out line that no soft line shows (spaces that
// vanished at a wrap) is skipped; before any layout every one counts.
bool Displayed(const TextPosC& p)
{
    return !p.line->firstSoft || !ScreenPosC(p).IsNowhere();
}

// One place left or right, regardless of display.
bool StepLeft(TextPosC& p)
{
    if (p.offset > 0) {
        --p.offset;
    } else if (p.run > 0) {
        --p.run;
        p.offset = p.line->Run(p.run)->End();
    } else if (p.line->prev) {
        p = LineEnd(p.line->prev);
    } else {
        return false;
    }
    return true;
}

bool StepRight(TextPosC& p)
{
    if (p.offset < p.Run()->End()) {
        ++p.offset;
    } else if (p.run < p.line->LastIndex()) {
        ++p.run;
        p.offset = 0;
    } else if (p.line->next) {
        p.Set(p.line->next, 0, 0);
    } else {
        return false;
    }
    return true;
}

// The character (or graphic, as 0 with graphic set) left of p within its
// line: false at the line's start.  Moves p to just after that character.
struct CharC {
    char c = 0;
    bool graphic = false;
};

bool CharBefore(TextPosC& p, CharC& out)
{
    while (p.offset == 0) {
        if (p.run == 0)
            return false;
        --p.run;
        p.offset = p.line->Run(p.run)->End();
    }
    TextRunC* run = p.Run();
    out.graphic = !run->IsText();
    out.c = out.graphic ? 0 : run->text->data[p.offset - 1];
    return true;
}

bool CharAfter(TextPosC& p, CharC& out)
{
    while (p.offset >= p.Run()->End()) {
        if (p.run == p.line->LastIndex())
            return false;
        ++p.run;
        p.offset = 0;
    }
    TextRunC* run = p.Run();
    out.graphic = !run->IsText();
    out.c = out.graphic ? 0 : run->text->data[p.offset];
    return true;
}

}  // namespace

bool MimeRichTextC::MotionTarget(Motion m, TextPosC& out)
{
    RichScreenP* p = priv;
    const TextPosC& c = p->cursor;
    if (c.IsNowhere())
        return false;
    ScreenPosC here(c);
    switch (m) {
    case Motion::LeftChar: return PrevCharPos(c, out);
    case Motion::RightChar: return NextCharPos(c, out);
    case Motion::LeftWord: return PrevWordPos(c, out);
    case Motion::RightWord: return NextWordPos(c, out);
    case Motion::FileBeg: out.Set(p->firstLine, 0, 0); return true;
    case Motion::FileEnd: out = LineEnd(p->lastLine); return true;
    default: break;
    }
    if (!here.softLine)
        return false;
    SoftLineC* target = here.softLine;
    int x = p->desiredX;
    if (m == Motion::LineBeg)
        x = target->x;
    else if (m == Motion::LineEnd)
        x = target->x2 + 1;
    else
        target = m == Motion::UpLine ? target->Prev() : target->Next();
    if (!target)
        return false;
    out = ScreenPosC(target, x).TextPos();
    return !out.IsNowhere();
}

void MimeRichTextC::MoveCursor(Motion m)
{
    RichScreenP* p = priv;
    HideCursor();
    if (p->hasSelection) {
        ToggleSelection();
        p->hasSelection = false;
        p->selectionBegin = p->selectionEnd = p->cursor;
    }
    TextPosC target;
    if (MotionTarget(m, target)) {
        p->cursor = target;
        ScrollToCursor();
        if (m == Motion::FileBeg)
            p->desiredX = 0;
        else if (m != Motion::UpLine && m != Motion::DownLine)
            p->desiredX = ScreenPosC(p->cursor).x;
    }
    ShowCursor();
}
