// Character styles, colours, indents and paragraph formats, applied to the
// selection or, without one, at the cursor.  The selection ends are the
// working range while runs and lines are split, since every split keeps
// them on their characters.
#include "richtext/MimeRichTextC.h"

#include <X11/Xlib.h>

#include <strings.h>

namespace {

bool HasNoFonts(const TextStateC& s)
{
    return s.fontCodes.length == 0 && s.underline == 0;
}

}  // namespace

// Tells whether a run already shows the change, so that callers can pass over it. They ask Trims()
// first, so the raising codes never depend on the answer here. A colour counts as present when it
// is the last in the list, the end at which Apply adds new ones.
bool MimeRichTextC::StyleChangeC::Has(const TextStateC& s) const
{
    switch (kind) {
    case Kind::Color:
        return none ? s.colors.Size() == 0 : s.colors.Size() > 0 && *s.colors.Last() == pixel;
    case Kind::Margin:
        return (code == 'b' && s.leftIndent == 0) || (code == 'd' && s.rightIndent == 0);
    case Kind::Justify:
        return code == 'g' ? s.excerptLevel == 0 : s.justification.Find(code) != nullptr;
    case Kind::Style:
        break;
    }
    if (code == 'a')
        return HasNoFonts(s);
    if (code == 'g')
        return s.underline > 0;
    return s.HasFont(code);
}

// False for changes that add up: the size steps 'e' and 'f', the raised margins 'a' and 'c', and
// the raised excerpt level 'f'. A run that has one of these still takes another step, so it must
// not be trimmed away.
bool MimeRichTextC::StyleChangeC::Trims() const
{
    if (kind == Kind::Style)
        return code != 'e' && code != 'f';
    if (kind == Kind::Margin)
        return code == 'b' || code == 'd';
    if (kind == Kind::Justify)
        return code != 'f';
    return true;
}

void MimeRichTextC::StyleChangeC::Apply(TextStateC& s) const
{
    switch (kind) {
    case Kind::Color:
        if (none)
            s.colors.RemoveAll();
        else
            s.colors.Append(pixel);
        return;
    case Kind::Margin:
        if (code == 'a')
            TextStateC::Raise(s.leftIndent);
        else if (code == 'b')
            TextStateC::Lower(s.leftIndent);
        else if (code == 'c')
            TextStateC::Raise(s.rightIndent);
        else
            TextStateC::Lower(s.rightIndent);
        return;
    // Codes 'f' and 'g' step the excerpt level; another letter replaces the whole justification,
    // so no earlier letter is kept beneath it.
    case Kind::Justify:
        if (code == 'f')
            TextStateC::Raise(s.excerptLevel);
        else if (code == 'g')
            TextStateC::Lower(s.excerptLevel);
        else
            s.justification = StringC(CharSpanC(&code, 1));
        return;
    case Kind::Style:
        break;
    }
    if (code == 'a') {
        s.fontCodes.Clear();
        s.underline = 0;
    } else if (code == 'g') {
        TextStateC::Raise(s.underline);
    } else if ((code == 'e' || code == 'f') &&
               TextStateC::Last(s.fontCodes) == (code == 'e' ? 'f' : 'e')) {
        // Opposite size steps cancel instead of piling up: "bf" given 'e' becomes "b", while "b"
        // given 'e' becomes "be".
        TextStateC::Pop(s.fontCodes);
    } else {
        s.fontCodes += code;
    }
}

// Trims the range's edges past runs that have the property already, and
// past run ends that are the same place as the next run's start.
void MimeRichTextC::TrimRange(const StyleChangeC& change, TextPosC& start, TextPosC& finish)
{
    TextPosC next;
    // Start may pass finish here; ChangeSelection takes that to mean nothing is left to change.
    while (change.Trims() && start < finish && change.Has(start.Run()->state) &&
           start.NextRun(next))
        start = next;
    while (change.Trims() && start < finish && change.Has(finish.Run()->state) &&
           finish.PrevRun(next))
        finish = next;
    // An empty run is left alone, since its start and end are one offset and text typed next may
    // belong in it.
    if (start.offset == start.Run()->End() && start.Run()->End() > 0 && start.NextRun(next))
        start = next;
    if (finish.offset == 0 && finish.Run()->End() > 0 && finish.PrevRun(next))
        finish = next;
}

// Splits so that start begins a run and finish ends one; both are held in
// the selection ends, which the splits keep in place.
void MimeRichTextC::SplitAtRange()
{
    RichScreenP* p = priv;
    // SplitRun reads its argument while it moves the selection ends, so it gets a copy. With 2 to
    // 4 of "abcdef" selected, this split gives "ab" and "cdef" and the selection becomes 0 to 2 of
    // the second run.
    if (p->selectionBegin.offset != 0)
        p->SplitRun(TextPosC(p->selectionBegin));
    // Read after the first split, which may have carried the end into the new run.
    TextPosC f = p->selectionEnd;
    if (f.offset < f.Run()->End()) {
        p->SplitRun(f);
        // The split moved the end to the start of the run behind it; putting f back keeps that run
        // out of the range. In the example "cdef" becomes "cd" and "ef", and the end stays behind
        // "cd".
        p->selectionEnd = f;
    }
}

// Needs SplitAtRange first, because it changes whole runs. The end test comes after the change, so
// a range of one run is changed once.
void MimeRichTextC::ApplyToRange(const StyleChangeC& change)
{
    RichScreenP* p = priv;
    TextPosC q = p->selectionBegin;
    const TextPosC finish = p->selectionEnd;
    for (;;) {
        change.Apply(q.Run()->state.Edit());
        if ((q.line == finish.line && q.run >= finish.run) || !q.NextRun(q))
            break;
    }
}

void MimeRichTextC::ChangeSelection(const StyleChangeC& change)
{
    RichScreenP* p = priv;
    BeginCursorChange();
    TextPosC start = p->selectionBegin, finish = p->selectionEnd;
    // The selection may have been made backwards; the trimming and splitting need the ends in
    // document order.
    if (finish < start)
        std::swap(start, finish);
    TrimRange(change, start, finish);
    if (!(start < finish)) {
        EndCursorChange();
        return;
    }
    // Toggled while the ends still name the old range, and again below once they have settled on
    // the new one.
    ToggleSelection();
    p->selectionBegin = start;
    p->selectionEnd = finish;
    SplitAtRange();
    ApplyToRange(change);
    ReformatLines(p->selectionBegin.line, p->selectionEnd.line);
    TrimSelection();
    ToggleSelection();
    FinishStyleChange();
}

// Closes the BeginCursorChange of the caller, so a path that ends here must not call
// EndCursorChange as well.
void MimeRichTextC::FinishStyleChange()
{
    ScrollToCursor();
    // New fonts or indents can shift the cursor sideways, so the remembered column is taken again
    // from the fresh layout.
    priv->desiredX = ScreenPosC(priv->softLines, priv->cursor).x;
    EndCursorChange();
    priv->TextChanged();
}

// The empty run at the cursor that text typed next goes into.
void MimeRichTextC::ChangeAtCursor(const StyleChangeC& change)
{
    RichScreenP* p = priv;
    BeginCursorChange();
    TextPosC c = p->cursor;
    if (change.Trims() && change.Has(c.Run()->state)) {
        FinishStyleChange();
        return;
    }
    TextRunC* run = c.Run();
    // An empty text run is changed in place, so several changes in a row at one spot share a
    // single run.
    if (run->IsText() && run->text.Length() > 0) {
        if (c.offset == 0) {
            c = p->InsertEmptyRun(RunKind::Text, false, c);
        } else if (c.offset >= run->End()) {
            c = p->InsertEmptyRun(RunKind::Text, true, c);
        } else {
            // In the middle of "abcd" this gives "ab", an empty run and "cd", with the cursor in
            // the empty one.
            TextPosC second = p->SplitRun(c);
            c = p->InsertEmptyRun(RunKind::Text, false, second);
        }
        p->cursor = c;
        p->selectionBegin = p->selectionEnd = c;
    }
    change.Apply(p->cursor.Run()->state.Edit());
    ReformatLine(p->cursor.line);
    FinishStyleChange();
}

bool MimeRichTextC::RefuseReadOnly()
{
    if (priv->editable)
        return false;
    XBell(priv->GetDisplay(), 0);
    return true;
}

void MimeRichTextC::ChangeStyle(char code)
{
    if (RefuseReadOnly() || priv->cursor.IsNowhere())
        return;
    StyleChangeC change{StyleChangeC::Kind::Style, code};
    if (priv->hasSelection)
        ChangeSelection(change);
    else
        ChangeAtCursor(change);
}

void MimeRichTextC::ChangeCharset(const StringC& name)
{
    // List places 1 to 9 map to the style codes 'h' to 'p', so place 3 is 'j'. A place outside
    // that range changes nothing.
    int index = priv->CharsetIndex(name);
    if (index >= 1 && index <= 9)
        ChangeStyle(static_cast<char>('h' + index - 1));
}

void MimeRichTextC::ChangeColor(const StringC& name)
{
    if (RefuseReadOnly() || priv->cursor.IsNowhere())
        return;
    StyleChangeC change{StyleChangeC::Kind::Color, 0};
    change.none = name.data && strcasecmp(name.data, "none") == 0;
    unsigned long pixel = 0;
    // An unknown name draws in the foreground colour (pixel 0).
    if (!change.none && !priv->ColorNameToPixel(name.data ? name.data : "", &pixel))
        pixel = 0;
    change.pixel = pixel;
    if (priv->hasSelection)
        ChangeSelection(change);
    else
        ChangeAtCursor(change);
}

// Without a selection the margin applies from the cursor to the end of its run, not to an empty
// run as in ChangeAtCursor.
void MimeRichTextC::ChangeMargin(char code)
{
    RichScreenP* p = priv;
    if (RefuseReadOnly() || p->cursor.IsNowhere())
        return;
    StyleChangeC change{StyleChangeC::Kind::Margin, code};
    if (p->hasSelection) {
        ChangeSelection(change);
        return;
    }
    BeginCursorChange();
    TextPosC next;
    // At the end of a run the text that follows is in the next one, so that is the run to change.
    if (p->cursor.offset == p->cursor.Run()->End() && p->cursor.Run()->End() > 0 &&
        p->cursor.NextRun(next))
        p->cursor = next;
    if (change.Trims() && change.Has(p->cursor.Run()->state)) {
        EndCursorChange();
        return;
    }
    if (p->cursor.offset >= 1) {
        // Splitting leaves the text before the cursor with its old margin: at offset 1 of "abcd",
        // just "bcd" is changed.
        TextPosC second = p->SplitRun(TextPosC(p->cursor));
        p->cursor = p->selectionBegin = p->selectionEnd = second;
    }
    change.Apply(p->cursor.Run()->state.Edit());
    ReformatLine(p->cursor.line);
    FinishStyleChange();
}

// Moves the ends off run edges that touch the selection only from outside, then pulls the cursor
// back between them. The cursor can lie outside because SplitAtRange resets the selection end but
// not the cursor.
void MimeRichTextC::TrimSelection()
{
    RichScreenP* p = priv;
    TextPosC next;
    TextPosC& b = p->selectionBegin;
    TextPosC& e = p->selectionEnd;
    if (b.IsNowhere() || e.IsNowhere())
        return;
    if (b.Run()->End() > 0 && b.offset >= b.Run()->End() && b.NextRun(next))
        b = next;
    if (e.Run()->End() > 0 && e.offset == 0 && e.PrevRun(next))
        e = next;
    if (p->cursor < b)
        p->cursor = b;
    else if (e < p->cursor)
        p->cursor = e;
}
