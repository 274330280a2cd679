// Paragraph formats: justification and excerpt level over whole text
// lines, splitting lines where the range begins or ends inside one.
#include "richtext/MimeRichTextC.h"

#include <X11/Xlib.h>

#include <utility>

void MimeRichTextC::ChangeJustify(char code)
{
    RichScreenP* p = priv;
    if (RefuseReadOnly() || p->cursor.IsNowhere())
        return;
    BeginCursorChange();
    StyleChangeC change{StyleChangeC::Kind::Justify, code};
    bool selected = p->hasSelection;
    TextPosC start, finish;
    if (selected) {
        start = p->selectionBegin;
        finish = p->selectionEnd;
        if (finish < start)
            std::swap(start, finish);
    } else {
        // The cursor's whole text line: splitting a wrapped paragraph at its
        // display lines would put hard breaks into the text.
        TextLineC* line = p->cursor.line;
        start.Set(line, 0, 0);
        finish.Set(line, line->LastIndex(), line->LastRun()->End());
    }
    TrimRange(change, start, finish);
    if (finish < start) {
        EndCursorChange();
        return;
    }
    if (selected)
        ToggleSelection();
    p->selectionBegin = start;
    p->selectionEnd = finish;
    SplitAtRange();
    if (p->selectionBegin.run > 0)
        p->SplitLine(TextPosC(p->selectionBegin.line, p->selectionBegin.run, 0));
    TextPosC f = p->selectionEnd;
    if (f.run < f.line->LastIndex()) {
        p->SplitLine(TextPosC(f.line, f.run + 1, 0));
        p->selectionEnd = f;
    }
    TextLineC* first = p->selectionBegin.line;
    TextLineC* last = p->selectionEnd.line;
    for (TextLineC* l = first;; l = l->next) {
        for (int r = 0; r < l->runs.Count(); ++r)
            change.Apply(l->Run(r)->state.Edit());
        if (l == last)
            break;
    }
    ReformatLines(first, last, true);
    if (selected) {
        TrimSelection();
        ToggleSelection();
    } else {
        p->selectionBegin = p->selectionEnd = p->cursor;
    }
    FinishStyleChange();
}
