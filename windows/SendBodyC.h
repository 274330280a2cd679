// The composition window's body as the sending and saving code reads it:
// the rich-text document's tests and text forms, and its pieces, each a
// text or the part of an attachment icon.
#ifndef QRV_WINDOWS_SENDBODYC_H
#define QRV_WINDOWS_SENDBODYC_H

#include "compose/BodyDocumentC.h"

class MimeRichTextC;
class RichGraphicC;

class SendBodyC : public BodyDocumentC {
public:
    explicit SendBodyC(MimeRichTextC& body) : text(body) {}

    bool IsEmpty() const override;
    bool HasGraphics() const override;
    bool HasMarkup() const override;
    bool IsPlainText() const override;
    bool Has8BitText() const override;
    bool IsOnlyGraphic() const override;
    const SendPartC* OnlyGraphic() const override;
    StringC GetString(TextForm form, int wrapColumn) const override;
    int ColumnCount() const override;
    void ResetPieces() override;
    bool NextPiece(TextForm form, int wrapColumn, BodyPieceC& piece) override;

    // The part an attachment icon carries; null for any other graphic.
    static const SendPartC* PartOf(RichGraphicC* graphic);

private:
    MimeRichTextC& text;
};

#endif
