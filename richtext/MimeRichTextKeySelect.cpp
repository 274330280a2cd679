// The keyboard selections: each moves one end of the selection (or makes
// one from the cursor) to a target a step, a line or the document away.
#include "richtext/MimeRichTextC.h"

#include <utility>

namespace {

// An x beyond the end of a line, used to ask ScreenPosC for the line's last position.
constexpr int farRight = 1 << 29;

bool TargetsFirst(KeyTarget k)
{
    return k == KeyTarget::LeftChar || k == KeyTarget::LeftWord || k == KeyTarget::LineBeg ||
           k == KeyTarget::Up || k == KeyTarget::FileBeg;
}

// Character and word steps start from the cursor, while the other targets start from an end of the
// selection when there is one.
bool IsStep(KeyTarget k)
{
    return k == KeyTarget::LeftChar || k == KeyTarget::RightChar || k == KeyTarget::LeftWord ||
           k == KeyTarget::RightWord;
}

}  // namespace

// Finds the target position, moves one end of the selection there and takes the cursor along. With
// no selection yet, the cursor's old place becomes the fixed end.
void MimeRichTextC::KeySelect(KeyTarget k, XEvent* event)
{
    RichScreenP* p = priv;
    if (event && (event->type == KeyPress || event->type == KeyRelease))
        p->sel.lastEventTime = event->xkey.time;
    if (p->cursor.IsNowhere() || !p->firstLine)
        return;
    BeginCursorChange();
    bool shown = p->hasSelection;
    TextPosC* first = &p->selectionBegin;
    TextPosC* last = &p->selectionEnd;
    // The stored ends may be in reverse order. Swapping the pointers and not the positions lets
    // the later write through moved reach the right field.
    if (shown && *last < *first)
        std::swap(first, last);
    // The end this action moves, and where its line targets are measured.
    TextPosC* moved = TargetsFirst(k) ? first : last;
    // A step moves the end where the cursor stands, so stepping back shrinks a selection just
    // extended.
    if (IsStep(k))
        moved = p->cursor == p->selectionBegin ? &p->selectionBegin : &p->selectionEnd;
    TextPosC from = shown && !IsStep(k) ? *moved : p->cursor;
    TextPosC target;
    bool found = false;
    SoftLineC* line = ScreenPosC(p->softLines, from).softLine;
    switch (k) {
    case KeyTarget::LeftChar:
        found = PrevCharPos(from, target);
        break;
    case KeyTarget::RightChar:
        found = NextCharPos(from, target);
        break;
    case KeyTarget::LeftWord:
        found = PrevWordPos(from, target);
        break;
    case KeyTarget::RightWord:
        found = NextWordPos(from, target);
        break;
    case KeyTarget::LineBeg:
        if ((found = line != nullptr))
            target = ScreenPosC(line, line->x).TextPos();
        break;
    case KeyTarget::LineEnd:
        if ((found = line != nullptr))
            target = ScreenPosC(line, farRight).TextPos();
        break;
    case KeyTarget::Up:
    case KeyTarget::Down:
        if (line)
            line = k == KeyTarget::Up ? p->softLines.Prev(line) : p->softLines.Next(line);
        if ((found = line != nullptr))
            target = ScreenPosC(line, p->desiredX).TextPos();
        break;
    case KeyTarget::FileBeg:
        target.Set(p->firstLine, 0, 0);
        found = true;
        break;
    case KeyTarget::FileEnd:
        target.Set(p->lastLine, p->lastLine->LastIndex(), p->lastLine->LastRun()->End());
        found = true;
        break;
    }
    bool lineAction = k == KeyTarget::LineBeg || k == KeyTarget::LineEnd ||
                      k == KeyTarget::FileBeg || k == KeyTarget::FileEnd;
    // A line or file action already at its target changes nothing, but the cursor change begun
    // above must still be ended.
    if (!found || (lineAction && target == from)) {
        EndCursorChange();
        return;
    }
    if (!shown) {
        if (TargetsFirst(k))
            SetSelection(target, p->cursor);
        else
            SetSelection(p->cursor, target);
    } else {
        // Inverts only the stretch between the old end and the new one.
        ToggleRange(*moved, target);
        *moved = target;
    }
    p->cursor = target;
    ScrollToCursor();
    // Up and Down keep the wanted x, so passing through a short line does not lose the column.
    if (k != KeyTarget::Up && k != KeyTarget::Down)
        p->desiredX = ScreenPosC(p->softLines, target).x;
    EndCursorChange();
    OwnSelection();
}
