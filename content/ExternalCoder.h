// What the coders that run external commands share: a shell command over
// two file names, each quoted as one word, and the detour through a
// temporary file when the output is an open stream.
#ifndef QRV_CONTENT_EXTERNALCODER_H
#define QRV_CONTENT_EXTERNALCODER_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

#include <cstdio>

// Runs "command first second redirect output" through the user's shell
// and waits; true when it exits with status 0.  command and redirect (">"
// or ">>") stand as given; first, second and output are file names, each
// quoted as one word, and may be null to leave them out (output with its
// redirect).  A name that cannot be quoted (it holds NUL, CR or LF) is
// reported and gives false.
bool RunCoderCommand(const char* command, const char* first, const char* second,
                     const char* redirect, const char* output);

// Runs encode (which appends to the file it is given) into a temporary
// file with the prefix, then appends that file to the stream exactly; the
// temporary file is removed on every path.
bool EncodeThroughTempFile(const char* prefix, FILE* stream,
                           bool (*encode)(const char* output, void* data), void* data);

// Writes text to a new temporary file with the prefix; false (path empty)
// when it cannot be made or written.
bool WriteTempFile(const char* prefix, const CharSpanC& text, StringC& path);

#endif
