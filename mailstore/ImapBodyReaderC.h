// Reads an IMAP server's body structure (the value of a BODY or
// BODYSTRUCTURE fetch item, RFC 3501, 7.4.2) into a message's part tree:
// types, parameters, ids, descriptions, encodings, sizes and line counts;
// of an enclosed message only the subject is kept.  Also the IMAP section
// numbers of the tree and the fetch sections built from them.
//
// The text comes from the server: whatever it holds, the reader returns a
// defined result.  A syntax error is written as one line to the error
// stream and ends the reading; the tree keeps what was read.  Parts nested
// deeper than MsgPartC::MAX_DEPTH are skipped as a syntax error.
#ifndef QRV_MAILSTORE_IMAPBODYREADERC_H
#define QRV_MAILSTORE_IMAPBODYREADERC_H

#include "foundation/StringC.h"

class MsgPartC;

class ImapBodyReaderC {
public:
    // text: the item's value as the connection hands it on, literals in
    // their wire form ("{n}" CR LF and the bytes).
    explicit ImapBodyReaderC(const StringC& text);

    // Fills part with the body part at the start of the text; its new
    // children belong to part's message.  Text after the body part is
    // ignored.  Returns the position after what was read; false from
    // Failed when a syntax error stopped it.
    unsigned Read(MsgPartC* part);
    bool Failed() const { return failed; }

private:
    const StringC& text;
    unsigned pos = 0;
    bool failed = false;

    void SkipBlanks();
    bool At(char c);
    bool SyntaxError(const char* expecting);
    bool ReadString(StringC& out);
    // A run of digits; another string-like token in its place reads as -1.
    bool ReadNumber(long& out);
    bool ReadPart(MsgPartC* part, int depth);
    bool ReadMultipart(MsgPartC* part, int depth);
    bool ReadSinglePart(MsgPartC* part, int depth);
    bool ReadParams(StringC& typeText);
    bool ReadEnvelope(MsgPartC* part);
    bool ReadAddressList();
    // At the "(" of an address: name, route, mailbox and host, then up to
    // and including the closing ")".
    bool ReadAddress();
    // Skips extension data up to and including the closing ")".
    bool SkipToPartEnd(const char* expecting);
};

// Gives the tree the section numbers of RFC 3501, 6.4.5: a single-part
// message's body is "1", a multipart's children count from 1 under its
// own number even when it has only one, a root multipart has no number,
// and an enclosed message's parts continue under the part's number.
void NumberImapParts(MsgPartC* root);

// The fetch item that brings part's own header block (header) or its
// body: "BODY[n.MIME]" on IMAP4rev1 servers, "BODY[n.0]" on older ones,
// "BODY[n]" for the body; for a part without a number (a root multipart)
// the message's header and text.
StringC ImapPartSection(const MsgPartC* part, bool header, bool rev1);

#endif
