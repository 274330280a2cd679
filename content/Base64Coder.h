// The Base64 transfer encoding of MIME (RFC 2045, 6.8) and the "B" form of
// RFC 2047 header words.
//
// Text inputs are spans; text outputs are strings the coder appends to.  A
// file input is a name, an optional open stream, a start offset and a byte
// count (0: the rest of a file opened here; nothing from a given stream); a
// file output is a name and an optional open stream.  Given streams stay
// open.  Every function returns true on success; each failure has been
// shown to the user (ReportMessage) when it returns false.
//
// Text mode treats the data as text with Unix line ends: encoding writes
// each LF as CR LF first, decoding turns each decoded CR LF back into LF.
// Encoded lines hold 72 characters, each followed by LF, and a last LF ends
// a last line that is not empty; without line breaks the output is one line
// with no LF at all.  Decoders skip every character outside the alphabet
// and stop at the first group that holds padding; a last group of two or
// three characters without its padding decodes as if it were padded.
#ifndef QRV_CONTENT_BASE64CODER_H
#define QRV_CONTENT_BASE64CODER_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

#include <sys/types.h>

#include <cstdio>

// Always true.
bool Base64EncodeText(const CharSpanC& text, StringC& output, bool textMode, bool lineBreaks);
// False on an open, seek, create, read or write failure or a short input.
bool Base64EncodeFile(const char* inputName, const char* outputName, bool textMode,
                      FILE* inputStream, FILE* outputStream, off_t offset, off_t count);
// False on a create or write failure.
bool Base64EncodeTextToFile(const CharSpanC& text, const char* outputName, bool textMode,
                            bool lineBreaks, FILE* outputStream);
// False on an open, seek or read failure or a short input.
bool Base64EncodeFileToText(const char* inputName, StringC& output, bool textMode,
                            FILE* inputStream, off_t offset, off_t count);

// Always true.
bool Base64DecodeText(const CharSpanC& text, StringC& output, bool textMode);
// False on an open, seek, create, read or write failure or a short input.
bool Base64DecodeFile(const char* inputName, const char* outputName, bool textMode,
                      FILE* inputStream, FILE* outputStream, off_t offset, off_t count);
// False on a create or write failure.
bool Base64DecodeTextToFile(const CharSpanC& text, const char* outputName, bool textMode,
                            FILE* outputStream);
// False on an open, seek or read failure or a short input.
bool Base64DecodeFileToText(const char* inputName, StringC& output, bool textMode,
                            FILE* inputStream, off_t offset, off_t count);

// Appends text as "=?charset?B?...?=" words of at most 75 characters (more
// only when the charset name leaves no room for one group), separated by
// single blanks.  Always true.
bool Base64EncodeHeaderWords(const CharSpanC& text, const StringC& charset, StringC& output);

// Encodes the input stream from where it stands to its end, with line
// breaks.  False when the input cannot be read or the output not written
// or flushed.
bool Base64EncodeStream(FILE* input, FILE* output, bool textMode);

#endif
