#include "mailstore/IndexHash.h"

uint64_t IndexHash(uint64_t hash, const void* bytes, size_t length)
{
    const unsigned char* at = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < length; ++i) {
        hash ^= at[i];
        hash *= 0x100000001b3ULL;
    }
    return hash;
}
