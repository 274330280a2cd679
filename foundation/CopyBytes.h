// Copies a run of bytes from one stream to another in large blocks: the
// body of a stored message written back as it stands, a part's raw bytes
// saved to a file.
#ifndef QRV_FOUNDATION_COPYBYTES_H
#define QRV_FOUNDATION_COPYBYTES_H

#include <cstdio>

// How a copy ended.
enum class CopyEnd {
    Done,         // every byte asked for was copied
    ShortInput,   // the input ended first
    ReadFailed,   // a read failed (errno says why)
    WriteFailed,  // a write failed (errno says why)
};

// Copies length bytes from in's position to out.  last gets the last byte
// copied and stays as it was when none was.  What was copied stays on
// failure; out is not flushed.
CopyEnd CopyBytes(FILE* in, FILE* out, long length, char& last);

#endif
