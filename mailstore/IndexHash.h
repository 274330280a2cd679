// The hash the index file proves its contents with: FNV-1a, 64 bits, over
// bytes of the folder file (the stamp) and of each record (its own line).
#ifndef QRV_MAILSTORE_INDEXHASH_H
#define QRV_MAILSTORE_INDEXHASH_H

#include <cstddef>
#include <cstdint>

constexpr uint64_t indexHashStart = 0xcbf29ce484222325ULL;

// hash carried on over length bytes; a change of any byte changes it.
uint64_t IndexHash(uint64_t hash, const void* bytes, size_t length);

#endif
