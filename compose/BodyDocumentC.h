// What the sending code asks of a composition's body: the rich-text
// document's tests and text forms, and its pieces in order, each a text or
// an attachment.  The composition window answers through its body widget;
// tests give a document of their own.
#ifndef QRV_COMPOSE_BODYDOCUMENTC_H
#define QRV_COMPOSE_BODYDOCUMENTC_H

#include "compose/CompositionC.h"
#include "foundation/StringC.h"

class SendPartC;

struct BodyPieceC {
    StringC text;                     // a text piece in the form asked for
    const SendPartC* part = nullptr;  // or an attachment
};

class BodyDocumentC {
public:
    virtual ~BodyDocumentC() = default;

    virtual bool IsEmpty() const = 0;
    virtual bool HasGraphics() const = 0;
    virtual bool HasMarkup() const = 0;
    virtual bool IsPlainText() const = 0;
    virtual bool Has8BitText() const = 0;
    virtual bool IsOnlyGraphic() const = 0;
    // The one attachment of a body that is nothing else; null otherwise.
    virtual const SendPartC* OnlyGraphic() const = 0;
    // The whole text in the form, wrapped at the column (0: unwrapped);
    // attachments give their text form.
    virtual StringC GetString(TextForm form, int wrapColumn) const = 0;
    // The characters that fit the visible width.
    virtual int ColumnCount() const = 0;
    // The pieces, from the first: false after the last.
    virtual void ResetPieces() = 0;
    virtual bool NextPiece(TextForm form, int wrapColumn, BodyPieceC& piece) = 0;
};

#endif
