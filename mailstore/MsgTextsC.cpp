/*
 * Packs up to three texts into one block of bytes: a length per slot, a byte telling who owns the
 * memory, then the texts that are present. The setters all gather three spans and hand them to
 * Build, which makes a whole new block; nothing is edited in place. Get finds a text by walking
 * the lengths before it.
 */
#include "mailstore/MsgTextsC.h"

#include "foundation/TextPoolC.h"

#include <cstdint>
#include <cstring>

// The length that marks a slot without a text.
static const uint32_t noText = UINT32_MAX;

static const size_t lengthsSize = sizeof(uint32_t) * MsgTextsC::SLOTS;
// The lengths, then the byte that tells a block in a pool.
static const size_t headSize = lengthsSize + 1;

void MsgTextsC::BlockDeleterC::operator()(char* bytes) const
{
    // A block in a pool belongs to the pool, so only one marked 0 is freed.
    if (bytes[lengthsSize] == 0)
        delete[] bytes;
}

CharSpanC MsgTextsC::Get(Slot slot) const
{
    if (!block)
        return CharSpanC();
    uint32_t lengths[SLOTS];
    std::memcpy(lengths, block.get(), lengthsSize);
    const char* at = block.get() + headSize;
    // A slot without a text takes no room, not even a NUL. With id "ab", no thread key and
    // separator "x", the separator starts 3 bytes past the head.
    for (int i = 0; i < slot; ++i) {
        if (lengths[i] != noText)
            at += lengths[i] + 1;
    }
    return lengths[slot] == noText ? CharSpanC() : CharSpanC(at, lengths[slot]);
}

void MsgTextsC::Set(Slot slot, const CharSpanC& text)
{
    CharSpanC texts[SLOTS] = {Get(ID), Get(THREAD_KEY), Get(SEPARATOR)};
    texts[slot] = text;
    Build(texts);
}

void MsgTextsC::SetAll(const CharSpanC& id, const CharSpanC& threadKey,
                       const CharSpanC& separator)
{
    CharSpanC texts[SLOTS] = {id, threadKey, separator};
    Build(texts);
}

void MsgTextsC::SetAllIn(TextPoolC& pool, const CharSpanC& id, const CharSpanC& threadKey,
                         const CharSpanC& separator)
{
    CharSpanC texts[SLOTS] = {id, threadKey, separator};
    Build(texts, &pool);
}

// The new block is filled before the old one goes: the texts may lie in it.
void MsgTextsC::Build(const CharSpanC (&texts)[SLOTS], TextPoolC* pool)
{
    size_t size = headSize;
    bool any = false;
    uint32_t lengths[SLOTS];
    for (int i = 0; i < SLOTS; ++i) {
        // Null data, not zero length, means none; an empty text still takes its NUL.
        lengths[i] = texts[i].data ? texts[i].length : noText;
        if (texts[i].data) {
            size += texts[i].length + 1;
            any = true;
        }
    }
    if (!any) {
        block.reset();
        return;
    }
    std::unique_ptr<char[], BlockDeleterC> built(pool ? pool->Room(size) : new char[size]);
    std::memcpy(built.get(), lengths, lengthsSize);
    // The deleter reads this byte, so it must be set before the block can be released.
    built[lengthsSize] = pool ? 1 : 0;
    char* at = built.get() + headSize;
    for (int i = 0; i < SLOTS; ++i) {
        if (!texts[i].data)
            continue;
        if (texts[i].length > 0)
            std::memcpy(at, texts[i].data, texts[i].length);
        at[texts[i].length] = '\0';
        at += texts[i].length + 1;
    }
    block = std::move(built);
}
