// The RFC 1341 text/richtext reader.
#ifndef QRV_RICHTEXT_RICHTEXTREADERC_H
#define QRV_RICHTEXT_RICHTEXTREADERC_H

#include "richtext/RichReaderC.h"

// Reads a text/richtext body into the document, carrying the depth of nested comments from one
// command to the next.
class RichtextReaderC : public RichReaderC {
public:
    explicit RichtextReaderC(MimeRichTextP& record) : RichReaderC(record, RichTextType::Richtext) {}

protected:
    void ReadText() override;

private:
    // Above 0, text, newlines and other commands are skipped.
    int8_t commentDepth = 0;

    void Command();
    void Breaks(int count);
};

#endif
