// The binhex transfer encoding, in the family layout of the coders.  No
// conversion is done in either direction: the file forms copy through the
// external "cat" in the user's shell, the others copy directly.  A stream
// output goes through a temporary "bh." file, removed on every path.
// These functions show no messages of their own (a file name that cannot
// be given to a command is reported); they return false on failure.
#ifndef QRV_CONTENT_BINHEXCODER_H
#define QRV_CONTENT_BINHEXCODER_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

#include <cstdio>

// Appends the input to the output file, or with a stream to the stream.
bool BinhexEncodeFile(const char* inputName, const char* outputName, FILE* outputStream);
bool BinhexEncodeFileToText(const char* inputName, StringC& output);
bool BinhexEncodeTextToFile(const CharSpanC& text, const char* outputName);
bool BinhexEncodeText(const CharSpanC& text, StringC& output);

// Replaces the output file by the input.
bool BinhexDecodeFile(const char* inputName, const char* outputName);
bool BinhexDecodeFileToText(const char* inputName, StringC& output);
bool BinhexDecodeTextToFile(const CharSpanC& text, const char* outputName);
bool BinhexDecodeText(const CharSpanC& text, StringC& output);

#endif
