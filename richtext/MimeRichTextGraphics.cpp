// Graphics embedded in the text: put in at the cursor, taken out through
// the one deletion path (so Undo brings them back), and redrawn.
#include "richtext/MimeRichTextC.h"

#include "richtext/RichGraphicC.h"

namespace {

// The first run holding the graphic, scanning lines and runs in order.
TextPosC FindGraphic(RichDocC& doc, RichGraphicC* graphic)
{
    for (TextLineC* l = doc.firstLine; l; l = l->next) {
        for (int r = 0; r < l->runs.Count(); ++r) {
            if (!l->Run(r)->IsText() && l->Run(r)->graphic == graphic)
                return TextPosC(l, r, 0);
        }
    }
    return TextPosC();
}

}  // namespace

void MimeRichTextC::InsertGraphic(RichGraphicC* graphic)
{
    RichScreenP* p = priv;
    if (RefuseReadOnly() || p->cursor.IsNowhere() || !graphic)
        return;
    BeginCursorChange();
    TextPosC c = p->cursor;
    TextRunC* run = c.Run();
    TextStateC style = run->state;
    if (run->IsText() && c.offset > 0 && c.offset < run->End()) {
        c = p->SplitRun(c);
        p->cursor = c;
    }
    bool after = c.offset > 0 && c.offset >= c.Run()->End();
    TextRunC* graphicRun = new TextRunC(style, graphic);
    graphic->owner = p;
    p->graphics.Append(graphic);
    int index = after ? c.run + 1 : c.run;
    RichDocC::AddRun(c.line->runs, graphicRun, index);
    for (int i = 0; i < RichDocC::trackedCount; ++i) {
        TextPosC& t = p->Tracked(i);
        if (t.line == c.line && (t.run > c.run || (t.run == c.run && !after)))
            ++t.run;
    }
    p->SettleTies(c.line, index, 0, 1);
    p->cursor.Set(c.line, index, 1);
    ReformatLine(c.line);
    FinishStyleChange();
}

void MimeRichTextC::RemoveGraphic(RichGraphicC* graphic)
{
    TextPosC at = FindGraphic(*priv, graphic);
    if (!at.IsNowhere())
        DeleteRange(at, TextPosC(at.line, at.run, 1));
}

bool MimeRichTextC::TextHoldsGraphic(RichGraphicC* graphic)
{
    return !FindGraphic(*priv, graphic).IsNowhere();
}

void MimeRichTextC::RedrawGraphic(RichGraphicC* graphic, bool sizeChanged)
{
    TextPosC at = FindGraphic(*priv, graphic);
    if (at.IsNowhere())
        return;
    if (sizeChanged) {
        ReformatLine(at.line, true);
        return;
    }
    // A graphic on a line not laid out is not on the screen either.
    if (!priv->softLines.IsLaidOut(at.line))
        return;
    ScreenPosC shown(priv->softLines, at);
    if (shown.softLine)
        DrawSoftLines(shown.softLine, shown.softLine);
}
