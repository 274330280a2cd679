// Cursor motion: the character and word steps (MimeRichTextSteps.cpp), the soft
// line's edges, up and down at the desired x, and the document's ends.
#include "richtext/MimeRichTextC.h"

namespace {

TextPosC LineEnd(TextLineC* line)
{
    return TextPosC(line, line->LastIndex(), line->LastRun()->End());
}

}  // namespace

// Works out where a motion leads without moving the cursor; false means there is nowhere to go.
// Character, word and document motions work on text positions alone, while the rest need the
// cursor's soft line.
bool MimeRichTextC::MotionTarget(Motion m, TextPosC& out)
{
    RichScreenP* p = priv;
    const TextPosC& c = p->cursor;
    if (c.IsNowhere())
        return false;
    ScreenPosC here(p->softLines, c);
    switch (m) {
    case Motion::LeftChar:
        return PrevCharPos(c, out);
    case Motion::RightChar:
        return NextCharPos(c, out);
    case Motion::LeftWord:
        return PrevWordPos(c, out);
    case Motion::RightWord:
        return NextWordPos(c, out);
    case Motion::FileBeg:
        out.Set(p->firstLine, 0, 0);
        return true;
    case Motion::FileEnd:
        out = LineEnd(p->lastLine);
        return true;
    default:
        break;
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
        target = m == Motion::UpLine ? p->softLines.Prev(target) : p->softLines.Next(target);
    if (!target)
        return false;
    out = ScreenPosC(target, x).TextPos();
    return !out.IsNowhere();
}

bool MimeRichTextC::CursorAtLineStart() const
{
    const TextPosC& c = priv->cursor;
    return c.IsNowhere() || (c.run == 0 && c.offset == 0);
}

// A selection is dropped even when the cursor then cannot move, and EndCursorChange is reached on
// both paths to match BeginCursorChange.
void MimeRichTextC::MoveCursor(Motion m)
{
    RichScreenP* p = priv;
    BeginCursorChange();
    if (p->hasSelection) {
        ToggleSelection();
        p->hasSelection = false;
        p->selectionBegin = p->selectionEnd = p->cursor;
    }
    TextPosC target;
    if (MotionTarget(m, target)) {
        p->cursor = target;
        p->cursorPlaced = !p->realized;
        ScrollToCursor();
        // Up and down leave desiredX alone, so the cursor returns to its old column after crossing
        // a short line. The other motions set a new one.
        if (m == Motion::FileBeg)
            p->desiredX = 0;
        else if (m != Motion::UpLine && m != Motion::DownLine)
            p->desiredX = ScreenPosC(p->softLines, p->cursor).x;
    }
    EndCursorChange();
}
