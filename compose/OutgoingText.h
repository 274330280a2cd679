// The charset an outgoing text is written in, decided in one place for
// bodies and encoded header words alike, so that a label always names the
// set its bytes are in.  The composition holds its text as UTF-8; it goes
// out as us-ascii when it is 7-bit, else in the composition charset
// (composeCharset) when every character of it exists there, else as
// utf-8.
#ifndef QRV_COMPOSE_OUTGOINGTEXT_H
#define QRV_COMPOSE_OUTGOINGTEXT_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

struct OutgoingTextC {
    // The label: empty for 7-bit text unless a composition charset other
    // than us-ascii is set, which then labels every text (ASCII is part of
    // every set it may name).
    StringC charset;
    StringC bytes;  // the text in that charset
};

// The text (UTF-8; bytes that are not are read as iso-8859-1) as it goes
// out under the send settings.
OutgoingTextC OutgoingText(const CharSpanC& text);

// The label of a text that goes out as it is (an attached file keeps its
// bytes): what OutgoingText gives when its bytes are the text's own, else
// utf-8 for valid UTF-8; other 8-bit bytes take the composition charset
// when that is neither us-ascii nor utf-8, else iso-8859-1, so 8-bit text
// is never unlabelled.
StringC StoredTextCharset(const CharSpanC& text);
// The same for the bytes of the file name; empty when it cannot be read.
StringC StoredFileCharset(const char* name);

#endif
