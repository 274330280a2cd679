/*
 * Holds the document as a linked list of lines, each with a list of runs, and edits it by
 * splitting, joining, moving and deleting them. The edits also repair the tracked positions
 * (cursor, selection ends, undo position), so these stay on their characters; a caller's own
 * copies are not repaired. One gap between characters can be written as several positions, and
 * SameGap and SettleTies decide where those go. Linked lines are also entered in lineIndex and
 * lineWidths, which have to change together with the list.
 */
#include "richtext/RichDocC.h"

#include <algorithm>
#include <cstring>
#include <utility>

RichDocC::~RichDocC()
{
    DestroyLines();
}

// Number 0 must stay the cursor: SettleTies and BreakAfterRun treat that index differently from
// the others.
TextPosC& RichDocC::Tracked(int i)
{
    switch (i) {
    case 0:
        return cursor;
    case 1:
        return selectionBegin;
    case 2:
        return selectionEnd;
    default:
        return undoPosition;
    }
}

// A null after puts the line first. The width is counted as it stands now, so later changes to it
// must go through SetLineWidth.
void RichDocC::LinkLineAfter(TextLineC* line, TextLineC* after)
{
    TextLineC* next = after ? after->next : firstLine;
    line->prev = after;
    line->next = next;
    if (after)
        after->next = line;
    else
        firstLine = line;
    if (next)
        next->prev = line;
    else
        lastLine = line;
    lineWidths.Add(line->width);
    if (batchOpen)
        lineIndex.Park(line, after);
    else
        lineIndex.Insert(line, after);
}

// Until CloseLineBatch, newly linked lines are only parked in the index. This is a flag and not a
// depth, so the first close ends the batch.
void RichDocC::OpenLineBatch()
{
    batchOpen = true;
}

void RichDocC::CloseLineBatch()
{
    batchOpen = false;
    lineIndex.PlaceParked();
}

// Takes first to last out of the document without deleting them; last must be first or come after
// it.
void RichDocC::UnlinkLines(TextLineC* first, TextLineC* last)
{
    TextLineC* before = first->prev;
    TextLineC* after = last->next;
    if (before)
        before->next = after;
    else
        firstLine = after;
    if (after)
        after->prev = before;
    else
        lastLine = before;
    // Cutting the ends makes the piece a list of its own, and the loop below needs the null to
    // stop at last.
    first->prev = nullptr;
    last->next = nullptr;
    for (TextLineC* l = first; l; l = l->next)
        lineWidths.Remove(l->width);
    lineIndex.Remove(first);
}

void RichDocC::DeleteLine(TextLineC* line)
{
    // Read before UnlinkLines clears both links; the tracked positions need them afterwards.
    TextLineC* next = line->next;
    TextLineC* prev = line->prev;
    if (line->Number() >= 0)
        UnlinkLines(line, line);
    for (int i = 0; i < trackedCount; ++i) {
        TextPosC& p = Tracked(i);
        if (p.line != line)
            continue;
        // Positions on the line go to the start of the next one, else to the end of the previous
        // one, else nowhere.
        if (next)
            p.Set(next, 0, 0);
        else if (prev)
            p.Set(prev, prev->LastIndex(), prev->LastRun()->End());
        else
            p = TextPosC();
    }
    delete line;
}

void RichDocC::DestroyChain(TextLineC* first)
{
    while (first) {
        TextLineC* next = first->next;
        delete first;
        first = next;
    }
}

// Deleted lines are kept and may still hold the graphic. Its run there is replaced by an empty
// text run in the same style, so the line keeps its number of runs.
void RichDocC::ForgetGraphic(RichGraphicC* graphic)
{
    graphics.Remove(graphic);
    for (TextLineC* l = firstDeleted; l; l = l->next) {
        for (int r = 0; r < l->runs.Count(); ++r) {
            TextRunC* run = l->Run(r);
            if (run->IsText() || run->graphic != graphic)
                continue;
            // Cleared first, so that the run no longer refers to the graphic when it is deleted.
            run->graphic = nullptr;
            l->runs.Replace(new TextRunC(run->state, CharSpanC()), static_cast<unsigned>(r));
            delete run;
        }
    }
}

void RichDocC::DestroyLines()
{
    DestroyChain(firstLine);
    // Detached first: the graphics it destroys look into the chain.
    TextLineC* kept = firstDeleted;
    firstLine = lastLine = firstDeleted = lastDeleted = nullptr;
    lineIndex.Clear();
    lineWidths.Clear();
    DestroyChain(kept);
    store.Drop();
    // The lines these positions named are gone, so they must not keep the old pointers.
    for (int i = 0; i < trackedCount; ++i)
        Tracked(i) = TextPosC();
}

// A line outside the document counts when it is linked.
void RichDocC::SetLineWidth(TextLineC* line, int width)
{
    if (line->Number() >= 0 && width != line->width) {
        // The value taken out must be the one that was added, so line->width is overwritten last.
        lineWidths.Remove(line->width);
        lineWidths.Add(width);
    }
    line->width = width;
}

// An index out of range, such as -1, means the end of the list. Tracked positions are left to the
// caller.
void RichDocC::AddRun(TextRunListC& list, TextRunC* run, int index)
{
    if (index < 0 || index > list.Count())
        index = list.Count();
    list.Insert(run, static_cast<unsigned>(index));
}

// If after is not in the line, the run goes to the end.
int RichDocC::InsertRunAfter(TextLineC* line, TextRunC* run, TextRunC* after)
{
    int at = line->runs.IndexFromEnd(after);
    int index = at < 0 ? line->runs.Count() : at + 1;
    AddRun(line->runs, run, index);
    for (int i = 0; i < trackedCount; ++i) {
        TextPosC& p = Tracked(i);
        if (p.line == line && p.run >= index)
            ++p.run;
    }
    SettleTies(line, index, 0, run->End());
    return index;
}

bool RichDocC::HasNoContent(const TextRunListC& list)
{
    for (unsigned i = 0; i < list.Size(); ++i) {
        if (!list[i]->IsEmptyText())
            return false;
    }
    return true;
}

// Two positions are the same gap when no character or graphic lies between them. In the runs "ab",
// "" and "cd", the end of the first, the empty run and the start of the third are all one gap.
bool RichDocC::SameGap(const TextLineC* line, const TextPosC& p, int run, int offset)
{
    if (p.line != line)
        return false;
    int r1 = p.run, o1 = p.offset, r2 = run, o2 = offset;
    if (r1 > r2 || (r1 == r2 && o1 > o2)) {
        std::swap(r1, r2);
        std::swap(o1, o2);
    }
    if (r1 == r2)
        return o1 == o2;
    if (o2 != 0 || o1 != line->Run(r1)->End())
        return false;
    for (int r = r1 + 1; r < r2; ++r) {
        if (line->Run(r)->End() != 0)
            return false;
    }
    return true;
}

// Places the positions that touch new content lying between from and to in run index. The cursor
// goes behind it and the others before it, so typing carries the cursor along. Testing the gap at
// to catches positions written as the start of the next run.
void RichDocC::SettleTies(TextLineC* line, int index, int from, int to)
{
    for (int i = 0; i < trackedCount; ++i) {
        TextPosC& p = Tracked(i);
        if (p.line != line)
            continue;
        if (SameGap(line, p, index, from) || (to > from && SameGap(line, p, index, to)))
            p.Set(line, index, i == 0 ? to : from);
    }
}

// The new run takes the style and the text from the cut on, and its start is returned. Pass a copy
// and never a tracked position, because at is still read while those move.
TextPosC RichDocC::SplitRun(const TextPosC& at)
{
    TextRunC* run = at.Run();
    TextRunC* fresh = new TextRunC(run->state, CharSpanC());
    int cut = at.offset;
    if (run->IsText() && cut < static_cast<int>(run->text.Length()))
        fresh->text.TakeTail(run->text, static_cast<unsigned>(cut));
    // Behind a graphic only the place after it moves to the new run.
    bool moves = run->IsText() || cut == run->End();
    AddRun(at.line->runs, fresh, at.run + 1);
    for (int i = 0; i < trackedCount; ++i) {
        TextPosC& p = Tracked(i);
        if (p.line != at.line)
            continue;
        // With a cut at 2, offset 5 becomes offset 3 of the new run; offset 1 stays.
        if (p.run > at.run)
            ++p.run;
        else if (p.run == at.run && moves && p.offset >= cut)
            p.Set(at.line, at.run + 1, p.offset - cut);
    }
    return TextPosC(at.line, at.run + 1, 0);
}

// Goes by whole runs and ignores the offset in at, so a caller in the middle of a run has to split
// it first. A graphic run starts with a null graphic.
TextPosC RichDocC::InsertEmptyRun(RunKind kind, bool after, const TextPosC& at)
{
    const SharedStateC& style = at.Run()->state;
    TextRunC* run = kind == RunKind::Text
                        ? new TextRunC(style, CharSpanC())
                        : new TextRunC(style, static_cast<RichGraphicC*>(nullptr));
    int index = after ? at.run + 1 : at.run;
    AddRun(at.line->runs, run, index);
    for (int i = 0; i < trackedCount; ++i) {
        TextPosC& p = Tracked(i);
        if (p.line == at.line && p.run >= index)
            ++p.run;
    }
    SettleTies(at.line, index, 0, run->End());
    return TextPosC(at.line, index, 0);
}

void RichDocC::InsertChars(const TextPosC& at, const CharSpanC& chars)
{
    TextRunC* run = at.Run();
    if (chars.length == 0 || !run->IsText())
        return;
    int from = std::min(at.offset, static_cast<int>(run->text.Length()));
    run->text.Insert(static_cast<unsigned>(from), chars);
    int n = static_cast<int>(chars.length);
    for (int i = 0; i < trackedCount; ++i) {
        TextPosC& p = Tracked(i);
        // A position exactly at from is left to SettleTies: after "xy" is typed at 2, the cursor
        // is at 4 and a selection end at 2 stays.
        if (p.line == at.line && p.run == at.run && p.offset > from)
            p.offset += n;
    }
    SettleTies(at.line, at.run, from, from + n);
}

void RichDocC::DeleteChars(const TextPosC& at, int count)
{
    TextRunC* run = at.Run();
    if (count < 1 || !run->IsText())
        return;
    unsigned from = static_cast<unsigned>(at.offset);
    if (from >= run->text.Length())
        return;
    unsigned n = std::min(static_cast<unsigned>(count), run->text.Length() - from);
    run->text.Remove(from, n);
    for (int i = 0; i < trackedCount; ++i) {
        TextPosC& p = Tracked(i);
        // Positions inside the removed text fall back to its start. Removing 2 characters at 1
        // takes offset 2 to 1 and offset 5 to 3.
        if (p.line == at.line && p.run == at.run && p.offset > at.offset)
            p.offset = std::max(at.offset, p.offset - static_cast<int>(n));
    }
}

void RichDocC::CutChars(const TextPosC& at, int count, TextRunListC& dest, int index)
{
    TextRunC* run = at.Run();
    if (count < 1 || !run->IsText())
        return;
    TextRunC* cut = new TextRunC(run->state, CharSpanC());
    // The cut run must take its text before DeleteChars removes it from the old one.
    cut->text.Share(run->text, static_cast<unsigned>(at.offset), static_cast<unsigned>(count));
    AddRun(dest, cut, index);
    DeleteChars(at, count);
}

// Called after the run has left the list. It makes sure that a line keeps at least one run, which
// LastRun and the position code rely on.
void RichDocC::RunRemoved(TextLineC* line, int index)
{
    if (line->runs.Count() == 0)
        line->runs.Append(new TextRunC(TextStateC(), CharSpanC()));
    for (int i = 0; i < trackedCount; ++i) {
        TextPosC& p = Tracked(i);
        if (p.line != line || p.run < index)
            continue;
        if (p.run > index)
            --p.run;
        else if (index < line->runs.Count())
            p.offset = 0;
        else
            p.Set(line, index - 1, line->Run(index - 1)->End());
    }
}

void RichDocC::DeleteRun(const TextPosC& at)
{
    TextRunC* run = at.Run();
    // The only text run is emptied instead of removed, so the line keeps its style for later
    // typing.
    if (at.line->runs.Count() == 1 && run->IsText()) {
        DeleteChars(TextPosC(at.line, at.run, 0), run->End());
        return;
    }
    at.line->runs.Remove(static_cast<unsigned>(at.run));
    delete run;
    RunRemoved(at.line, at.run);
}

void RichDocC::MoveRun(const TextPosC& at, TextRunListC& dest, int index)
{
    TextRunC* run = at.Run();
    // Here the text moves in a new run, and the emptied one stays behind to hold the line's style.
    if (at.line->runs.Count() == 1 && run->IsText()) {
        CutChars(TextPosC(at.line, at.run, 0), run->End(), dest, index);
        return;
    }
    at.line->runs.Remove(static_cast<unsigned>(at.run));
    AddRun(dest, run, index);
    RunRemoved(at.line, at.run);
}

// Run first becomes run shift in the new line: with first 2 and shift 0, run 3 becomes run 1.
void RichDocC::MovedToLine(TextLineC* from, int first, TextLineC* to, int shift)
{
    for (int i = 0; i < trackedCount; ++i) {
        TextPosC& p = Tracked(i);
        if (p.line == from && p.run >= first)
            p.Set(to, p.run - first + shift, p.offset);
    }
}

TextPosC RichDocC::SplitLine(const TextPosC& at)
{
    TextPosC pos = at;
    TextRunC* run = pos.Run();
    if (run->IsText() && pos.offset > 0 && pos.offset < run->End())
        pos = SplitRun(pos);
    TextLineC* old = pos.line;
    // At an offset above 0 the run stays on the old line; after a split pos is at offset 0, so the
    // new run moves.
    int first = pos.offset > 0 ? pos.run + 1 : pos.run;
    TextLineC* fresh = new TextLineC(old->LastRun()->state);
    if (first < old->runs.Count()) {
        // Drops the line's initial run, which is kept only when nothing follows the cut.
        fresh->runs.DeleteAll();
        for (int r = first; r < old->runs.Count(); ++r)
            fresh->runs.Append(old->Run(r));
        while (old->runs.Count() > first)
            old->runs.RemoveLast();
    }
    // A cut at the very start moves every run away, so the old line gets an empty one in the style
    // of the text that left.
    if (old->runs.Count() == 0)
        old->runs.Append(new TextRunC(fresh->Run(0)->state, CharSpanC()));
    MovedToLine(old, first, fresh, 0);
    int end = old->LastIndex();
    for (int i = 0; i < trackedCount; ++i) {
        TextPosC& p = Tracked(i);
        // Positions left at the old line's end are the place of the cut, so they follow to the new
        // line.
        if (first > 0 && SameGap(old, p, end, old->Run(end)->End()))
            p.Set(fresh, 0, 0);
    }
    // Laid out before linking, so that LinkLineAfter counts the resulting width.
    FormatLine(fresh);
    LinkLineAfter(fresh, old);
    return TextPosC(fresh, 0, 0);
}

// The new line opens with an empty run in the style of run index, and the later runs follow it,
// hence the + 1 in their new numbers. At the break the cursor goes to the new line while the
// others stay. Unlike SplitLine, this does not lay the line out.
TextLineC* RichDocC::BreakAfterRun(TextLineC* line, int index)
{
    TextLineC* fresh = new TextLineC(line->Run(index)->state);
    int first = index + 1;
    int end = line->Run(index)->End();
    for (int i = 0; i < trackedCount; ++i) {
        TextPosC& p = Tracked(i);
        if (SameGap(line, p, index, end))
            p = i == 0 ? TextPosC(fresh, 0, 0) : TextPosC(line, index, end);
        else if (p.line == line && p.run >= first)
            p.Set(fresh, p.run - first + 1, p.offset);
    }
    for (int r = first; r < line->runs.Count(); ++r)
        fresh->runs.Append(line->Run(r));
    while (line->runs.Count() > first)
        line->runs.RemoveLast();
    LinkLineAfter(fresh, line);
    return fresh;
}

// The runs change owner without being copied. Line b is left with no runs at all, so the caller
// must remove or refill it. If a had 3 runs, run 1 of b becomes run 4.
void RichDocC::JoinRunLists(TextLineC* a, TextLineC* b)
{
    int shift = a->runs.Count();
    for (int r = 0; r < b->runs.Count(); ++r)
        a->runs.Append(b->Run(r));
    b->runs.RemoveAll();
    MovedToLine(b, 0, a, shift);
}

void RichDocC::JoinTextRuns(const TextPosC& a, const TextPosC& b)
{
    TextRunC* ra = a.Run();
    TextRunC* rb = b.Run();
    // Taken before the append, while it is still the length of a's own text: with 3 characters
    // there, offset 1 in b becomes 4.
    int shift = ra->End();
    ra->text.Append(rb->text.Chars());
    rb->text.Clear();
    for (int i = 0; i < trackedCount; ++i) {
        TextPosC& p = Tracked(i);
        if (p.line == b.line && p.run == b.run)
            p.Set(a.line, a.run, p.offset + shift);
    }
}

// Does nothing at this level, and leaves the line's width as it was.
void RichDocC::FormatLine(TextLineC*)
{
}
