// The document read back as one string, and walked as pieces of text
// between graphics for the message builder.
#include "richtext/MimeRichTextC.h"

#include "foundation/Trace.h"
#include "richtext/RichGraphicC.h"
#include "richtext/RichWriterC.h"

void MimeRichTextC::GetString(StringC& out, RichForm form, int width)
{
    RichScreenP* p = priv;
    if (!p->firstLine)
        return;
    // Never shown, the commands still open at the end stay open, for a
    // caller that goes on appending.
    WriteDocument(*p, out, form, width, p->realized);
}

void MimeRichTextC::ResetPieces()
{
    priv->piecePosition = TextPosC(priv->firstLine, 0, 0);
    priv->morePieces = true;
}

bool MimeRichTextC::NextPiece(StringC& out, RichForm form, RichGraphicC** graphic, int width)
{
    RichScreenP* p = priv;
    *graphic = nullptr;
    TextPosC& pos = p->piecePosition;
    if (!p->morePieces || pos.IsNowhere())
        return false;
    TextRunC* run = pos.Run();
    if (run->IsText() || pos.offset == 1) {
        if (!run->IsText()) {
            out += form == RichForm::Enriched ? "\n\n" : "\n";
            TextPosC next;
            if (!pos.NextRun(next)) {
                p->morePieces = false;
                return true;
            }
            pos = next;
        }
        TextPosC end = pos;
        TextPosC next;
        while (true) {
            if (!end.NextRun(next)) {
                p->morePieces = false;
                end.offset = end.Run()->End();
                break;
            }
            if (!next.Run()->IsText()) {
                end = next;
                break;
            }
            end = next;
        }
        RichWriterC(*p).WriteRange(pos, end, out, form, !p->morePieces, width);
        pos = end;
        return true;
    }
    *graphic = run->graphic;
    TextPosC next;
    if (!pos.NextRun(next)) {
        p->morePieces = false;
        return false;
    }
    // A graphic with text beside it on its display line continues there;
    // otherwise the text after it starts with a line break.
    SoftLineC* here = ScreenPosC(p->softLines, pos).softLine;
    if (here && ScreenPosC(p->softLines, next).softLine == here)
        pos = next;
    else
        pos.offset = 1;
    return false;
}
