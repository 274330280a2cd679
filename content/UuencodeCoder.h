// The x-uuencode transfer encoding, in the family layout of the coders.
// Encoding runs the external "uuencode" through the user's shell; decoding
// a file runs "uudecode"; the other decoders copy their input unchanged.
// Temporary files have the prefix "uu." and are removed on every path.
// These functions show no messages of their own (a file name that cannot
// be given to a command is reported); they return false on failure.
#ifndef QRV_CONTENT_UUENCODECODER_H
#define QRV_CONTENT_UUENCODECODER_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

#include <cstdio>

// Appends the encoded input to the output file, or with a stream to the
// stream at its position; the "begin" line names the input's last path
// component.
bool UuencodeFile(const char* inputName, const char* outputName, FILE* outputStream);
bool UuencodeFileToText(const char* inputName, StringC& output);
// The "begin" line names the temporary file the text went through.
bool UuencodeTextToFile(const CharSpanC& text, const char* outputName);
bool UuencodeText(const CharSpanC& text, StringC& output);

// Decodes the input file into the output file, which this program made or
// the user chose: the data's own "begin" line never chooses where the
// bytes go.
bool UudecodeFile(const char* inputName, const char* outputName);
// Unchanged copies.
bool UudecodeFileToText(const char* inputName, StringC& output);
bool UudecodeTextToFile(const CharSpanC& text, const char* outputName);
bool UudecodeText(const CharSpanC& text, StringC& output);

#endif
