// The x-uuencode transfer encoding, in the family layout of the coders.
// Encoding runs the external "uuencode" through the user's shell, with
// temporary files of the prefix "uu." that are removed on every path; the
// encoders show no messages of their own (a file name that cannot be given
// to a command is reported) and return false on failure.
#ifndef QRV_CONTENT_UUENCODECODER_H
#define QRV_CONTENT_UUENCODECODER_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

#include <sys/types.h>

#include <cstdio>

// Appends the encoded input to the output file, or with a stream to the
// stream at its position; the "begin" line names the input's last path
// component.
bool UuencodeFile(const char* inputName, const char* outputName, FILE* outputStream);
bool UuencodeFileToText(const char* inputName, StringC& output);
// The "begin" line names the temporary file the text went through.
bool UuencodeTextToFile(const CharSpanC& text, const char* outputName);
bool UuencodeText(const CharSpanC& text, StringC& output);

// The decoders read the data in the program itself (content/UudecoderC.h);
// a "begin" line's name never chooses where the bytes go.  Arguments as for
// the quoted-printable coder: a file input is a name, an optional open
// stream, an offset and a count (0: the rest of a file opened here), a file
// output a name and an optional open stream.
//
// False when the input is not uuencoded data: *flaw (when given) then says
// why, nothing is reported, a text output is left as it was and a file
// output holds what was decoded before the flaw.  False with no flaw after
// an open, read or write failure, which has been reported.
bool UudecodeFile(const char* inputName, const char* outputName, FILE* inputStream = nullptr,
                  FILE* outputStream = nullptr, off_t offset = 0, off_t count = 0,
                  StringC* flaw = nullptr);
bool UudecodeFileToText(const char* inputName, StringC& output, StringC* flaw = nullptr);
bool UudecodeTextToFile(const CharSpanC& text, const char* outputName,
                        FILE* outputStream = nullptr, StringC* flaw = nullptr);
bool UudecodeText(const CharSpanC& text, StringC& output, StringC* flaw = nullptr);

#endif
