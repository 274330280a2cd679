// The hashes the index file proves its contents with: FNV-1a, 64 bits, over
// bytes of the folder file (the stamp) and of the records of older index
// files; and a hash taken eight bytes at a step over each record's line and
// the sample of its header block, which an open computes for every message.
#ifndef QRV_MAILSTORE_INDEXHASH_H
#define QRV_MAILSTORE_INDEXHASH_H

#include <cstddef>
#include <cstdint>

constexpr uint64_t indexHashStart = 0xcbf29ce484222325ULL;

// hash carried on over length bytes; a change of any byte changes it.
uint64_t IndexHash(uint64_t hash, const void* bytes, size_t length);

// The hash of length bytes, a word at a time; a change of any byte, or of
// the length, changes it.  Never 0.
uint64_t IndexWordHash(const void* bytes, size_t length);

#endif
