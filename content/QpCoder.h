// The quoted-printable transfer encoding of MIME (RFC 2045, 6.7) and the
// "Q" form of RFC 2047 header words.
//
// Arguments as for the Base64 coder: text inputs are spans, text outputs
// strings appended to; a file input is a name, an optional open stream, a
// start offset and a byte count (0: the rest of a file opened here; nothing
// from a given stream); a file output is a name and an optional open
// stream, and given streams stay open.  Every function returns true on
// success; each failure has been shown to the user (ReportMessage) when it
// returns false.
//
// The encoders escape control characters (but TAB and LF), "=", bytes above
// "~" and a "." that starts a line, protect a blank before a line end with a
// soft break, and guard line starts against mailbox separators: the text
// encoders write "From " there as "=46rom ", the file encoders any "F" as
// "=46".  The start of the input counts as a line start.  With soft breaks a
// line is broken after 72 columns and output that does not end with a line
// end ends with a soft break.
//
// The decoders turn "=" and two hexadecimal digits (either case) into the
// byte, drop soft breaks ("=" LF or "=" CR LF), and keep any other "="
// together with what follows.
#ifndef QRV_CONTENT_QPCODER_H
#define QRV_CONTENT_QPCODER_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

#include <sys/types.h>

#include <cstdio>

// Always true.
bool QpEncodeText(const CharSpanC& text, StringC& output, bool softBreaks);
// False on an open, seek, create, read or write failure or a short input.
bool QpEncodeFile(const char* inputName, const char* outputName, FILE* inputStream,
                  FILE* outputStream, off_t offset, off_t count);
// Soft breaks always.  False on a create or write failure.
bool QpEncodeTextToFile(const CharSpanC& text, const char* outputName, FILE* outputStream);
// False on an open, seek or read failure or a short input.
bool QpEncodeFileToText(const char* inputName, StringC& output, bool softBreaks, FILE* inputStream,
                        off_t offset, off_t count);

// Appends text as "=?charset?Q?...?=" words of at most 75 characters (more
// only when the charset name leaves no room), separated by single blanks.
// Only letters, digits and "!*+-/" stay as they are, a blank becomes "_",
// and every other byte is escaped, so the words may stand in a phrase
// (RFC 2047, 5(3)); no escape is split between words.  Always true.
bool QpEncodeHeaderWords(const CharSpanC& text, const StringC& charset, StringC& output);

// Always true.
bool QpDecodeText(const CharSpanC& text, StringC& output);
// False on an open, seek, create, read or write failure or a short input.
bool QpDecodeFile(const char* inputName, const char* outputName, FILE* inputStream,
                  FILE* outputStream, off_t offset, off_t count);
// False on an open, seek or read failure or a short input.
bool QpDecodeFileToText(const char* inputName, StringC& output, FILE* inputStream, off_t offset,
                        off_t count);
// False on a create or write failure.
bool QpDecodeTextToFile(const CharSpanC& text, const char* outputName, FILE* outputStream);

// Decodes the encoded text of one "Q" word: as QpDecodeText, and each "_"
// becomes a blank.  Always true.
bool QpDecodeHeaderWord(const CharSpanC& text, StringC& output);

#endif
