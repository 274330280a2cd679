#include "mailstore/IndexHash.h"

#include <cstring>

uint64_t IndexHash(uint64_t hash, const void* bytes, size_t length)
{
    const unsigned char* at = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < length; ++i) {
        hash ^= at[i];
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// Each step, (hash ^ word) times an odd number and folded, is one to one in
// the hash for a given word and in the word for a given hash: two inputs
// that differ in one word differ in the result.  The bytes are taken in
// little-endian order whatever the machine's, so a file hashes alike
// everywhere.
static uint64_t Step(uint64_t hash, uint64_t word)
{
    hash = (hash ^ word) * 0x9e3779b97f4a7c15ULL;
    return hash ^ (hash >> 32);
}

static uint64_t Word(const unsigned char* at, size_t count)
{
    uint64_t word = 0;
    for (size_t i = count; i > 0; --i)
        word = word << 8 | at[i - 1];
    return word;
}

static uint64_t WordAt(const unsigned char* at)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    uint64_t word;
    std::memcpy(&word, at, 8);
    return word;
#else
    return Word(at, 8);
#endif
}

// Four words a turn of the loop: the hash of every header sample of a
// folder is taken again at each check of it, where the loop's own
// instructions cost as much as the steps.
uint64_t IndexWordHash(const void* bytes, size_t length)
{
    const unsigned char* at = static_cast<const unsigned char*>(bytes);
    const unsigned char* wordsEnd = at + length / 8 * 8;
    uint64_t hash = indexHashStart;
    for (; wordsEnd - at >= 32; at += 32) {
        hash = Step(hash, WordAt(at));
        hash = Step(hash, WordAt(at + 8));
        hash = Step(hash, WordAt(at + 16));
        hash = Step(hash, WordAt(at + 24));
    }
    for (; at < wordsEnd; at += 8)
        hash = Step(hash, WordAt(at));
    hash = Step(hash, Word(at, length % 8));
    hash = Step(hash, static_cast<uint64_t>(length));
    return hash != 0 ? hash : 1;
}
