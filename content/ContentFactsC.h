// What the content header lines of a stored header block give the part it
// heads, read by the part's own rules (MsgPartC::ParseContentLine, fed as
// the header scan feeds it) without reading anything else of the part: a
// search asks them before it builds a part tree, and builds one only where
// a text may read otherwise than it is stored.
#ifndef QRV_CONTENT_CONTENTFACTSC_H
#define QRV_CONTENT_CONTENTFACTSC_H

#include "content/MsgPartC.h"
#include "foundation/CharSpanC.h"

class ContentFactsC {
public:
    // block: the header block of a message as stored, its empty line left
    // out or not.
    explicit ContentFactsC(const CharSpanC& block);

    bool IsMultipart() const;
    // A message/rfc822 body: an enclosed message.
    bool IsEnclosedMessage() const;
    // Whether stored, the body the block heads as it stands, reads
    // otherwise as text (MsgPartC::StoredTextConverts).
    bool TextConverts(const CharSpanC& stored) const;

    // Whether text, a multipart's body as stored, may hold a part whose text
    // reads otherwise: a line of it that reads as a content header line
    // would make text convert in a part that line alone headed.  Every part
    // takes its encoding and its charset each from one such line, so false
    // means that no part converts.
    static bool MayHoldConvertedText(const CharSpanC& text);

private:
    MsgPartC part;
};

#endif
