// Deletion and the one-level undo.  Every removal of text or graphics
// goes through DeleteRange, which keeps what it removed as a chain of
// detached lines; Undo puts that chain back where the range started.
#include "richtext/MimeRichTextC.h"

#include "richtext/RichGraphicC.h"

#include <X11/Xlib.h>

#include <utility>

namespace {

// Edits the line list inside a cursor bracket: highlight off, runs moved between lines, then
// NormalizeLine, reformatting and scrolling in that order, since screen positions come from the
// new layout. A range inside one line is kept as a single detached line; a longer one as the end
// of its first line, the whole lines between and the start of its last. Undo tells the two apart
// by whether the first kept line has a successor. The selection and motion commands choose a range
// and hand it to DeleteRange.
void ShowGraphics(TextLineC* line, bool show)
{
    for (int r = 0; r < line->runs.Count(); ++r) {
        RichGraphicC* g = line->Run(r)->graphic;
        if (g && !line->Run(r)->IsText()) {
            if (show)
                g->Show();
            else
                g->Hide();
        }
    }
}

TextLineC* DetachedLine()
{
    TextLineC* line = new TextLineC;
    line->runs.DeleteAll();
    return line;
}

// Overwrites line->next, so a caller walking a list must read the successor first.
void ChainAfter(TextLineC* line, TextLineC*& last)
{
    line->prev = last;
    line->next = nullptr;
    if (last)
        last->next = line;
    last = line;
}

}  // namespace

// Moves the stretch a..b of one text line (a before b) into dest, in order.
// Text leaves its runs (an emptied run stays for NormalizeLine); a graphic
// leaves with its run, so the runs behind it move down one index.
static void CutWithinLine(RichDocC& doc, const TextPosC& a, const TextPosC& b, TextLineC* dest)
{
    // r counts runs as they were numbered before the cut, index where they are now. If run 1 is a
    // graphic and moves out, index stays at 1, where old run 2 now sits.
    TextLineC* line = a.line;
    int index = a.run;
    for (int r = a.run; r <= b.run; ++r) {
        TextRunC* run = line->Run(index);
        int from = r == a.run ? a.offset : 0;
        int to = r == b.run ? b.offset : run->End();
        if (run->IsText() && to > from)
            doc.CutChars(TextPosC(line, index, from), to - from, dest->runs, -1);
        if (!run->IsText() && from == 0 && to == 1)
            doc.MoveRun(TextPosC(line, index, 0), dest->runs, -1);
        else
            ++index;
    }
}

// Takes the positions by value, so a selection end can be passed although the selection fields are
// reset below. Cutting from abc|def over mid to gh|i keeps the chain def, mid, gh and leaves one
// line, abci.
void MimeRichTextC::DeleteRange(TextPosC a, TextPosC b)
{
    RichScreenP* p = priv;
    if (!p->editable) {
        XBell(p->GetDisplay(), 0);
        return;
    }
    if (a == b || a.IsNowhere() || b.IsNowhere())
        return;
    if (b < a)
        std::swap(a, b);
    BeginCursorChange();
    if (p->hasSelection)
        ToggleSelection();
    p->hasSelection = false;
    p->selectionBegin = p->selectionEnd = p->cursor;
    TextLineC* old = p->firstDeleted;
    p->firstDeleted = p->lastDeleted = nullptr;
    while (old) {
        TextLineC* next = old->next;
        delete old;
        old = next;
    }
    p->undoPosition = a;
    TextLineC* startLine = a.line;
    bool linesGone = a.line != b.line;
    TextLineC* last = nullptr;
    if (!linesGone) {
        TextLineC* kept = DetachedLine();
        CutWithinLine(*p, a, b, kept);
        ChainAfter(kept, last);
    } else {
        TextLineC* head = DetachedLine();
        CutWithinLine(*p, a, TextPosC(a.line, a.line->LastIndex(), a.line->LastRun()->End()), head);
        ChainAfter(head, last);
        TextLineC* endLine = b.line;
        TextLineC* tail = DetachedLine();
        CutWithinLine(*p, TextPosC(endLine, 0, 0), b, tail);
        if (startLine->next != endLine) {
            TextLineC* first = startLine->next;
            TextLineC* lastMiddle = endLine->prev;
            // Positions on the lines between move to the start of the end line. This has to
            // precede UnlinkLines, as the search walks from first through next to endLine.
            for (int i = 0; i < RichDocC::trackedCount; ++i) {
                TextPosC& t = p->Tracked(i);
                for (TextLineC* l = first; t.line && l != endLine; l = l->next) {
                    if (t.line == l)
                        t = TextPosC(endLine, 0, 0);
                }
            }
            p->UnlinkLines(first, lastMiddle);
            // The walk ends on null, so it relies on UnlinkLines cutting lastMiddle off from
            // endLine; next is read before ChainAfter resets it.
            for (TextLineC* l = first; l;) {
                TextLineC* next = l->next;
                l->DeleteSoftLines();
                ChainAfter(l, last);
                l = next;
            }
        }
        p->JoinRunLists(startLine, endLine);
        p->DeleteLine(endLine);
        ChainAfter(tail, last);
    }
    p->lastDeleted = last;
    while (last->prev)
        last = last->prev;
    p->firstDeleted = last;
    for (TextLineC* l = last; l; l = l->next)
        ShowGraphics(l, false);
    NormalizeLine(startLine);
    ReformatLine(startLine, linesGone);
    ScrollToCursor();
    p->desiredX = ScreenPosC(p->softLines, p->cursor).x;
    EndCursorChange();
    p->TextChanged();
}

void MimeRichTextC::NormalizeLine(TextLineC* line)
{
    RichScreenP* p = priv;
    // Goes backwards so that a deletion does not shift the runs still to be visited. The count
    // check leaves one run even if all are empty, since drawing reads Run(0) of a line without
    // asking.
    for (int r = line->LastIndex(); r >= 0 && line->runs.Count() > 1; --r) {
        if (line->Run(r)->IsEmptyText())
            p->DeleteRun(TextPosC(line, r, 0));
    }
    // Three neighbours of equal state end up as one: run 2 joins run 1, then run 1 joins run 0.
    for (int r = line->LastIndex(); r > 0; --r) {
        TextRunC* a = line->Run(r - 1);
        TextRunC* b = line->Run(r);
        if (a->IsText() && b->IsText() && a->state == b->state) {
            p->JoinTextRuns(TextPosC(line, r - 1, 0), TextPosC(line, r, 0));
            p->DeleteRun(TextPosC(line, r, 0));
        }
    }
}

void MimeRichTextC::DeleteSelection()
{
    RichScreenP* p = priv;
    if (!p->editable) {
        XBell(p->GetDisplay(), 0);
        return;
    }
    if (!p->hasSelection)
        return;
    TextPosC begin = p->selectionBegin, end = p->selectionEnd;
    if (end < begin)
        std::swap(begin, end);
    ToggleSelection();
    p->hasSelection = false;
    // Deletes only when the cursor lies in the selection, ends included; otherwise the selection
    // is just dropped.
    bool within = !(p->cursor < begin) && !(end < p->cursor);
    p->selectionBegin = p->selectionEnd = p->cursor;
    if (within)
        DeleteRange(begin, end);
}

bool MimeRichTextC::CutSelection()
{
    RichScreenP* p = priv;
    if (!p->editable) {
        XBell(p->GetDisplay(), 0);
        return false;
    }
    if (!p->hasSelection)
        return false;
    BeginCursorChange();
    TextPosC begin = p->selectionBegin, end = p->selectionEnd;
    if (end < begin)
        std::swap(begin, end);
    // Puts the cursor inside the selection, which DeleteSelection requires. The bracket has
    // already erased it at the old place.
    p->cursor = begin;
    DeleteSelection();
    EndCursorChange();
    return begin != end;
}

void MimeRichTextC::DeleteSelectionKeepingClipboard()
{
    if (CutSelection())
        UndoClipboardCopy();
}

void MimeRichTextC::DeleteMotion(Motion m)
{
    RichScreenP* p = priv;
    if (!p->editable) {
        XBell(p->GetDisplay(), 0);
        return;
    }
    if (p->hasSelection) {
        DeleteSelection();
        return;
    }
    TextPosC target;
    if (MotionTarget(m, target))
        DeleteRange(target, p->cursor);
}

// Puts runs into line before index; positions from index on move behind them.
static void InsertRuns(RichDocC& doc, TextLineC* line, int index, TextLineC* from)
{
    int count = from->runs.Count();
    for (int r = 0; r < count; ++r)
        RichDocC::AddRun(line->runs, from->Run(r), index + r);
    // Empties the list without destroying the runs, which now belong to line; the caller deletes
    // the emptied line afterwards.
    from->runs.RemoveAll();
    for (int i = 0; i < RichDocC::trackedCount; ++i) {
        TextPosC& t = doc.Tracked(i);
        if (t.line == line && t.run >= index)
            t.run += count;
    }
}

// The run index where kept runs go at pos: before the run at its start,
// after it at its end, and between the halves of a text run split there.
static int InsertionIndex(RichDocC& doc, const TextPosC& pos)
{
    if (pos.offset == 0)
        return pos.run;
    if (pos.offset >= pos.Run()->End())
        return pos.run + 1;
    return doc.SplitRun(pos).run;
}

void MimeRichTextC::Undo()
{
    RichScreenP* p = priv;
    if (!p->editable || !p->firstDeleted || p->undoPosition.IsNowhere()) {
        XBell(p->GetDisplay(), 0);
        return;
    }
    BeginCursorChange();
    if (p->hasSelection)
        ToggleSelection();
    TextLineC* kept = p->firstDeleted;
    // Cleared at once, so a second Undo finds nothing and rings the bell.
    p->firstDeleted = p->lastDeleted = nullptr;
    TextPosC at = p->undoPosition;
    TextLineC* first = at.line;
    TextLineC* lastAffected = first;
    if (!kept->next) {
        int index = InsertionIndex(*p, at);
        InsertRuns(*p, first, index, kept);
        p->cursor.Set(first, index, 0);
        delete kept;
    } else {
        // With the undo position at 3, abci splits into abc and i; the kept def joins the first,
        // mid is linked between and gh goes in front of i.
        TextPosC second = p->SplitLine(at);
        TextLineC* tail = second.line;
        TextLineC* last = kept;
        while (last->next)
            last = last->next;
        p->JoinRunLists(first, kept);
        TextLineC* after = first;
        for (TextLineC* l = kept->next; l != last;) {
            TextLineC* next = l->next;
            p->LinkLineAfter(l, after);
            after = l;
            l = next;
        }
        InsertRuns(*p, tail, 0, last);
        // Only the first and last kept lines are deleted, as their runs have moved out; the lines
        // between are part of the document again.
        delete kept;
        delete last;
        p->cursor.Set(tail, 0, 0);
        lastAffected = tail;
        NormalizeLine(tail);
    }
    for (TextLineC* l = first;; l = l->next) {
        ShowGraphics(l, true);
        if (l == lastAffected)
            break;
    }
    NormalizeLine(first);
    ReformatLines(first, lastAffected, true);
    ScrollToCursor();
    p->desiredX = ScreenPosC(p->softLines, p->cursor).x;
    // Puts back the highlight taken off above; hasSelection itself was left alone here.
    if (p->hasSelection)
        ToggleSelection();
    EndCursorChange();
    p->TextChanged();
}
