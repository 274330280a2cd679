// The steps every safe write of a whole file takes, whatever it replaces:
// a new file made exclusively, the content written, flushed and synced,
// and the directory that names it synced.
#ifndef QRV_MAILSTORE_SYNCEDWRITE_H
#define QRV_MAILSTORE_SYNCEDWRITE_H

#include "foundation/StringC.h"

#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <sys/types.h>

// Writes the whole new content to out from its start; false on a failed
// write, with errno set.  It may be called more than once, each time on a
// new empty stream, when a first place runs out of space.
using ContentWriterT = std::function<bool(FILE* out)>;

// Whether the error says the file system is full (or the user's quota).
bool IsSpaceError(int error);

// Syncs the directory that holds path; false with errno set.
bool SyncDirectoryOf(const StringC& path);

// A new file for a whole content, made exclusively (a file of that name
// left by an earlier run goes first), with owner's owner and group (null:
// a new target) and mode; null with errno set.
FILE* OpenNewFile(const StringC& name, const struct stat* owner, mode_t mode);

// Runs the writer on out, then flushes, syncs and closes it (always); false
// with errno set when any of it failed.
bool WriteSynced(FILE* out, const ContentWriterT& writer);

#endif
