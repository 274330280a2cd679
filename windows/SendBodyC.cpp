/*
 * Answers the questions of the sending code by passing them to the rich-text field or its
 * document, turning graphics into the parts they carry. To walk the body, call ResetPieces first,
 * then NextPiece until it returns false.
 */
#include "windows/SendBodyC.h"

#include "richtext/DocumentQueries.h"
#include "richtext/MimeRichTextC.h"

static RichForm FormOf(TextForm form)
{
    return form == TextForm::Enriched ? RichForm::Enriched : RichForm::Plain;
}

bool SendBodyC::IsEmpty() const
{
    // The leading :: selects the free function on the document, here and in the tests below; the
    // plain name would find the member.
    return ::IsEmpty(*text.priv);
}

bool SendBodyC::HasGraphics() const
{
    return ::HasGraphics(*text.priv);
}

bool SendBodyC::HasMarkup() const
{
    return ::HasMarkup(*text.priv);
}

bool SendBodyC::IsPlainText() const
{
    return ::IsPlainText(*text.priv);
}

bool SendBodyC::Has8BitText() const
{
    return ::Has8BitText(*text.priv);
}

bool SendBodyC::IsOnlyGraphic() const
{
    return ::IsOnlyGraphic(*text.priv);
}

const SendPartC* SendBodyC::OnlyGraphic() const
{
    if (!IsOnlyGraphic() || text.Graphics().Size() != 1)
        return nullptr;
    return PartOf(text.Graphics()[0]);
}

StringC SendBodyC::GetString(TextForm form, int wrapColumn) const
{
    StringC out;
    text.GetString(out, FormOf(form), wrapColumn);
    return out;
}

int SendBodyC::ColumnCount() const
{
    return text.ColumnCount();
}

void SendBodyC::ResetPieces()
{
    text.ResetPieces();
}

// Graphics that carry no part (none the window inserts) are passed over.
bool SendBodyC::NextPiece(TextForm form, int wrapColumn, BodyPieceC& piece)
{
    while (true) {
        // Both are cleared on every pass, so nothing from an earlier piece remains.
        piece.text = StringC();
        piece.part = nullptr;
        RichGraphicC* graphic = nullptr;
        if (text.NextPiece(piece.text, FormOf(form), &graphic, wrapColumn))
            return true;
        // Neither text nor a graphic means the body has ended.
        if (!graphic)
            return false;
        piece.part = PartOf(graphic);
        if (piece.part)
            return true;
    }
}
