// The one way to open a file the user or another program names.  It stands
// below the strings, so that every file helper, the strings' own included,
// opens through it.
#ifndef QRV_FOUNDATION_REGULARFILE_H
#define QRV_FOUNDATION_REGULARFILE_H

#include <cstdio>
#include <sys/types.h>

// The errno value OpenRegularFile gives for a FIFO, device or socket where
// a regular file belongs; no system call gives it, and SystemErrorText
// says "Not a regular file".
constexpr int NotRegularFileError = 0x7f00;

// The open itself never waits (O_NONBLOCK), so a FIFO put where a file belongs
// cannot stop the program, and the open descriptor (fstat, links followed)
// must be a regular file, so no device feeds it for ever.  The descriptor
// then blocks as usual.  flags are open(2)'s, mode the one O_CREAT uses.
// Returns the descriptor, or -1 with errno set: EISDIR for a directory,
// NotRegularFileError for a FIFO, device or socket.
int OpenRegularFile(const char* path, int flags, mode_t mode = 0666);
// The same as a stream, mode being fopen's ("r", "r+", "w", "w+", "a",
// "a+"); null with errno set.
FILE* OpenRegularStream(const char* path, const char* mode);

#endif
