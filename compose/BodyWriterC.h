// The body of an outgoing message or a saved composition, written into the
// body file, with the "Content-" lines that describe it added to the body
// header list.  It chooses between a plain message, a MIME message and a
// MIME message with a plain alternative, and between plain and enriched
// text, asking where the choice would lose something.
#ifndef QRV_COMPOSE_BODYWRITERC_H
#define QRV_COMPOSE_BODYWRITERC_H

#include "compose/BodyDocumentC.h"
#include "compose/CompositionC.h"
#include "compose/SendHostC.h"
#include "foundation/StringC.h"
#include "foundation/StringListC.h"

#include <cstdio>

class BodyWriterC {
public:
    // recipients: the bare addresses, which choose the signature files.
    BodyWriterC(const CompositionC& composition, BodyDocumentC& body, SendHostC& host,
                const StringListC& recipients);

    // Chooses the forms, asks, and appends the body to the file; form gets
    // the message form chosen.  False after Cancel or a failure (shown).
    bool WriteBody(const char* bodyFile, StringListC& headers, StringListC& bodyHeaders,
                   MessageForm& form, bool saving);
    void MakeCommentBlock(bool saving);
    void MakeSignature(bool saving);
    bool WritePlainBody(FILE* out, StringListC& headers, StringListC& bodyHeaders, bool eightBit);
    bool WriteMimeBody(FILE* out, StringListC& headers, StringListC& bodyHeaders, MessageForm form,
                       TextForm textForm);
    bool WritePieces(FILE* out, const StringC& boundary, TextForm textForm);
    // With a list the part's header lines go to it and out gets the text.
    bool WriteTextPart(FILE* out, TextForm textForm, const StringC& text, StringListC* list);

    StringC plainBlock, enrichedBlock;
    StringC plainSignature, enrichedSignature;
    // Why a signature asked for was not added although nobody said so (a
    // missing file and an empty fallback text): "no signature was added: ",
    // the file, ": " and the reason, for the status line after the send;
    // empty otherwise.  Said once however many files are missing.
    StringC signatureTrouble;

private:
    bool ChooseForms(MessageForm& form, TextForm& textForm, bool& eightBit, bool saving);
    void MimeForLongLines(MessageForm& form);
    void MimeForAttachments(MessageForm& form);
    bool HasSignature() const;
    bool Editing() const { return composition.editsMessage || composition.editsMessagePart; }
    int WrapColumn(TextForm textForm) const;
    bool PutHeader(const StringC& line, StringListC* list, FILE* out);
    bool WriteEditedHeaders(FILE* out, StringListC& headers, bool toFile);
    bool WriteAlternative(FILE* out, const StringC& boundary);
    bool WriteMainPart(FILE* out, StringListC* list, MessageForm form, TextForm textForm);
    bool WriteContainer(FILE* out, StringListC* list, MessageForm form, TextForm textForm);

    const CompositionC& composition;
    BodyDocumentC& body;
    SendHostC& host;
    const StringListC& recipients;
};

#endif
