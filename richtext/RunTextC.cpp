/*
 * Keeps the text of runs in shared, counted buffers and copies only when an edit would disturb
 * another holder. A buffer's used mark is the key: a run whose stretch ends there may grow in
 * place even if the buffer is shared, since no run owns the bytes beyond. Point is the one place
 * where a run changes buffers, and it keeps the counts right.
 */
#include "richtext/RunTextC.h"

#include "foundation/StringC.h"

#include <algorithm>
#include <cstring>

// The bytes beyond used belong to no run.
class TextBufferC {
public:
    // Starts at 0; Point and Reserve add the first holder. The store's tail counts as a holder
    // too.
    unsigned refs = 0;
    unsigned used = 0;
    unsigned capacity;
    char* bytes;

    explicit TextBufferC(unsigned size) : capacity(size), bytes(new char[size ? size : 1]) {}
    TextBufferC(const TextBufferC&) = delete;
    TextBufferC& operator=(const TextBufferC&) = delete;
    ~TextBufferC() { delete[] bytes; }

    static void Release(TextBufferC* buffer)
    {
        if (buffer && --buffer->refs == 0)
            delete buffer;
    }
};

namespace {

// A store's buffers grow from this size, doubling up to the largest, so a
// widget holding a few words does not keep a large buffer and a long text
// read in pieces takes few buffers.
const unsigned smallestBuffer = 4096;
const unsigned largestStep = 1u << 20;

}  // namespace

TextStoreC::~TextStoreC()
{
    Drop();
}

void TextStoreC::Reserve(unsigned n)
{
    if (tail && tail->capacity - tail->used >= n)
        return;
    // Steps go 4096, 8192 and so on up to 1 MiB, but a larger request gets its full size: 10000
    // bytes after a 4096 buffer give 10000, not 8192.
    unsigned step = tail ? std::min(largestStep, std::max(smallestBuffer, tail->capacity * 2))
                         : smallestBuffer;
    TextBufferC* fresh = new TextBufferC(std::max(n, step));
    ++fresh->refs;
    Drop();
    tail = fresh;
}

void TextStoreC::Drop()
{
    TextBufferC::Release(tail);
    tail = nullptr;
}

RunTextC::RunTextC(const CharSpanC& chars)
{
    Append(chars);
}

RunTextC::~RunTextC()
{
    TextBufferC::Release(buffer);
}

const char* RunTextC::Data() const
{
    return buffer ? buffer->bytes + offset : "";
}

void RunTextC::Point(TextBufferC* to, unsigned at, unsigned count)
{
    // Counted up before the release, as both may be the same buffer, which would otherwise be
    // deleted when this run is its only holder.
    if (to)
        ++to->refs;
    TextBufferC::Release(buffer);
    buffer = to;
    offset = at;
    length = count;
}

bool RunTextC::CanAppendInPlace(unsigned n) const
{
    return buffer && offset + length == buffer->used && buffer->capacity - buffer->used >= n;
}

void RunTextC::MakeOwn(unsigned extra)
{
    unsigned size = length + extra;
    // Adds half again for later edits: 40 bytes with 10 extra get 75.
    TextBufferC* own = new TextBufferC(std::max(32u, size + size / 2));
    if (length)
        std::memcpy(own->bytes, Data(), length);
    own->used = length;
    Point(own, 0, length);
}

void RunTextC::Append(const CharSpanC& chars, TextStoreC& store)
{
    if (!chars.length)
        return;
    // An empty text first moves to the store's used mark, so that the append below finds its room
    // in place.
    if (!length) {
        store.Reserve(chars.length);
        Point(store.tail, store.tail->used, 0);
    }
    Append(chars);
}

void RunTextC::Append(const CharSpanC& chars)
{
    Insert(length, chars);
}

void RunTextC::Insert(unsigned at, const CharSpanC& chars)
{
    unsigned n = chars.length;
    if (!n)
        return;
    // Characters from this very buffer could be shifted or freed during the insert, so they are
    // copied out first.
    if (buffer && chars.data >= buffer->bytes && chars.data < buffer->bytes + buffer->capacity) {
        StringC copy(chars);
        Insert(at, CharSpanC(copy));
        return;
    }
    at = std::min(at, length);
    if (at == length && CanAppendInPlace(n)) {
        std::memcpy(buffer->bytes + buffer->used, chars.data, n);
        buffer->used += n;
        length += n;
        return;
    }
    if (!buffer || buffer->refs > 1 || buffer->capacity - offset - length < n)
        MakeOwn(n);
    // Taken only now, because MakeOwn changes both buffer and offset.
    char* p = buffer->bytes + offset;
    std::memmove(p + at + n, p + at, length - at);
    std::memcpy(p + at, chars.data, n);
    length += n;
    buffer->used = offset + length;
}

void RunTextC::Remove(unsigned at, unsigned count)
{
    if (at >= length || !count)
        return;
    count = std::min(count, length - at);
    if (at + count == length) {
        Truncate(at);
        return;
    }
    // Cutting at the front only moves the start, so even a shared buffer needs no copy.
    if (at == 0) {
        offset += count;
        length -= count;
        return;
    }
    if (buffer->refs > 1)
        MakeOwn(0);
    char* p = buffer->bytes + offset;
    std::memmove(p + at, p + at + count, length - at - count);
    length -= count;
    buffer->used = offset + length;
}

void RunTextC::Truncate(unsigned n)
{
    if (n >= length)
        return;
    if (n == 0) {
        Point(nullptr, 0, 0);
        return;
    }
    length = n;
    // With other holders the mark must stay, as their bytes may lie beyond this end.
    if (buffer->refs == 1)
        buffer->used = offset + length;
}

void RunTextC::TakeTail(RunTextC& other, unsigned at)
{
    at = std::min(at, other.length);
    // Sharing comes first: the second holder keeps Truncate from lowering the used mark below the
    // tail or freeing the buffer.
    Share(other, at, other.length - at);
    other.Truncate(at);
}

void RunTextC::Share(const RunTextC& other, unsigned at, unsigned count)
{
    at = std::min(at, other.length);
    count = std::min(count, other.length - at);
    if (!count) {
        Point(nullptr, 0, 0);
        return;
    }
    Point(other.buffer, other.offset + at, count);
}
