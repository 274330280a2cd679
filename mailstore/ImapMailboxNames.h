// Mailbox names on the wire (RFC 3501, 5.1.3): modified UTF-7, in which
// printable ASCII stands for itself, "&" is written "&-", and any other
// run of characters is its UTF-16 in base64 (with "," for "/") between
// "&" and "-".  The program keeps and shows names as UTF-8 text and turns
// them into this form only in the commands it sends.
#ifndef QRV_MAILSTORE_IMAPMAILBOXNAMES_H
#define QRV_MAILSTORE_IMAPMAILBOXNAMES_H

#include "foundation/StringC.h"

// utf8 in modified UTF-7; a byte that is no valid UTF-8 goes as U+FFFD.
StringC EncodeModifiedUtf7(const CharSpanC& utf8);

// The UTF-8 text of a modified UTF-7 name; false, out unspecified, when
// wire is not in that form (8-bit or control bytes, an "&" run that is not
// closed or not whole UTF-16, printable ASCII encoded).
bool DecodeModifiedUtf7(const CharSpanC& wire, StringC& out);

// The name as it goes out: a name already in the wire form (7-bit and
// valid modified UTF-7, as names stored by earlier versions are) as it
// stands, any other encoded.
StringC ImapWireMailbox(const CharSpanC& name);

// A name from a LIST or LSUB reply as the user reads it; one that is not
// valid modified UTF-7 stays as the server sent it, so that it still names
// the same mailbox.
StringC ImapShownMailbox(const CharSpanC& wire);

// The name's wire form as the IMAP string of a command.
StringC ImapMailboxString(const CharSpanC& name);

#endif
