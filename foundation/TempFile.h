// The one way to make a temporary file.  The file is created exclusively
// with mode 0600 under a unique name, so no other local user can have
// prepared or redirected it.  Names are the directory, "/", the caller's
// dotted prefix ("safe.", "comp.", "dec." ...), six unique characters and
// the caller's suffix, if any (".html").
#ifndef QRV_FOUNDATION_TEMPFILE_H
#define QRV_FOUNDATION_TEMPFILE_H

#include "foundation/StringC.h"

#include <cstdio>

// TMPDIR when set and not empty, else "/tmp".
StringC TempDirectory();

// Creates the file in dir (null or empty: TempDirectory) and returns its
// open descriptor, read and write; path receives its name.  Returns -1 with
// errno set, and path empty, when it cannot be created.  suffix must not
// hold a "/".
int MakeTempFile(StringC& path, const char* prefix = "", const char* dir = nullptr,
                 const char* suffix = "");

// The same as a stream opened with mode ("w+" unless given); null with
// errno set on failure.
FILE* OpenTempFile(StringC& path, const char* prefix = "", const char* dir = nullptr,
                   const char* mode = "w+");

#endif
