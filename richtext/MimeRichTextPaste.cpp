// Putting text in at the insertion cursor: a paste, and the text the
// composition window gives, read by the widget's text type.
#include "richtext/MimeRichTextC.h"

#include <utility>

namespace {

// Both ends count as inside, and a and b may come in either order, being copies that can be
// swapped here.
bool Within(const TextPosC& pos, TextPosC a, TextPosC b)
{
    if (b < a)
        std::swap(a, b);
    return !(pos < a) && !(b < pos);
}

}  // namespace

// InsertString reads its format from p->textType, so the form is lent to that field for the call
// and put back after it.
void MimeRichTextC::InsertPaste(const CharSpanC& text, RichForm form, const XEvent* event)
{
    RichScreenP* p = priv;
    p->BusyCursor(true);
    if (p->hasSelection)
        ToggleSelection();
    bool atPointer = p->sel.pasteAtPointer && event;
    if (atPointer)
        MoveCursorToPoint(event->xbutton.x, event->xbutton.y);
    // A paste inside the selection collapses it to the cursor; clearing hasSelection keeps the
    // ToggleSelection at the end from running.
    if (p->hasSelection && Within(p->cursor, p->selectionBegin, p->selectionEnd)) {
        p->selectionBegin = p->cursor;
        p->selectionEnd = p->cursor;
        p->hasSelection = false;
    }
    RichTextType saved = p->textType;
    p->textType = form == RichForm::Enriched ? RichTextType::Enriched : RichTextType::Plain;
    // The highlight is off: InsertString must not draw it back meanwhile.
    bool shown = p->hasSelection;
    p->hasSelection = false;
    InsertString(text);
    p->hasSelection = shown;
    p->textType = saved;
    if (atPointer && p->currentLine && p->currentRun) {
        BeginCursorChange();
        // A negative index means the run is not in that line; the cursor then stays where
        // InsertString left it.
        int index = p->currentLine->runs.IndexFromEnd(p->currentRun);
        if (index >= 0)
            p->cursor.Set(p->currentLine, index, p->currentRun->End());
        ScrollToCursor();
        p->desiredX = ScreenPosC(p->softLines, p->cursor).x;
        EndCursorChange();
    }
    if (p->hasSelection)
        ToggleSelection();
    p->BusyCursor(false);
}

void MimeRichTextC::InsertString(const CharSpanC& text)
{
    RichScreenP* p = priv;
    BeginCursorChange();
    if (p->hasSelection)
        ToggleSelection();
    p->currentLine = p->cursor.line;
    if (p->cursor.IsNowhere()) {
        p->LineBreak();
        p->cursor.Set(p->currentLine, 0, 0);
    }
    TextRunC* run = p->cursor.Run();
    // With the cursor at offset 2 of "Hello", the run becomes "He" and "llo": the cursor goes to
    // "llo" and currentRun is "He", so the new text lands between them.
    if (run && run->IsText() && p->cursor.offset < run->End()) {
        TextPosC at = p->cursor;  // the split moves the cursor itself
        TextPosC second = p->SplitRun(at);
        p->cursor = second;
        p->currentRun = p->currentLine->Run(second.run - 1);
    } else {
        // At a run's end, or beside a graphic, nothing needs splitting: an empty text run takes
        // the new text, behind the present run when the offset is above 0.
        TextPosC at = p->cursor;
        TextPosC fresh = p->InsertEmptyRun(RunKind::Text, at.offset > 0, at);
        p->currentRun = fresh.Run();
    }
    TextLineC* first = p->currentLine;
    // While the count is above 0, ReformatLines merely marks a change as pending. When a caller
    // has deferred already, the count stays above 0 here and the layout is left to that caller.
    ++p->deferCount;
    p->OpenLineBatch();
    AppendInForm(*p, p->textType, text);
    p->CloseLineBatch();
    --p->deferCount;
    if (p->deferCount == 0) {
        ReformatLines(first, p->currentLine);
        if (p->changePending) {
            p->changePending = false;
            p->TextChanged();
        }
    }
    ScrollToCursor();
    p->desiredX = ScreenPosC(p->softLines, p->cursor).x;
    if (p->hasSelection)
        ToggleSelection();
    EndCursorChange();
}
