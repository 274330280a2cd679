// The close of a stream that several users open in turn (an index file, a
// folder file, a message's file): each use counts, and the stream goes
// when the last use ends.
#ifndef QRV_FOUNDATION_COUNTEDSTREAM_H
#define QRV_FOUNDATION_COUNTEDSTREAM_H

#include <cstdio>

class StringC;

// Ends one use of the stream, or every use with force; when none is left
// the stream is closed and set to null, traced at level 2 as trace and the
// file's name.  A null stream is left alone.  False, with errno set, when
// the close could not write what the stream still held.
bool CloseCounted(FILE*& stream, int& count, bool force, const char* trace, const StringC& file);

#endif
