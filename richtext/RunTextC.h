// The text of a text run: a stretch (offset, length) of a reference-counted
// byte buffer.  The readers append every run of a document to the end of
// the document's shared buffer (TextStoreC), so a text read into a document
// is held there once, without a buffer per line or per run.  An edit that
// would change bytes another run may see first moves the run's stretch
// into a buffer of its own (copy on write); appending where the stretch
// ends the bytes in use costs no copy.  The bytes need not end in a NUL.
#ifndef QRV_RICHTEXT_RUNTEXTC_H
#define QRV_RICHTEXT_RUNTEXTC_H

#include "foundation/CharSpanC.h"

class TextBufferC;

// A document's buffer for the readers' text: one buffer at a time takes
// appends; a full one is left to the runs that point into it.
class TextStoreC {
public:
    TextStoreC() = default;
    TextStoreC(const TextStoreC&) = delete;
    TextStoreC& operator=(const TextStoreC&) = delete;
    ~TextStoreC();

    // Makes room for n more bytes in one buffer, so that a text read in
    // one call lands in one buffer.
    void Reserve(unsigned n);
    // Lets go of the buffer; runs still pointing into it keep it alive.
    void Drop();

private:
    friend class RunTextC;
    TextBufferC* tail = nullptr;
};

class RunTextC {
public:
    RunTextC() = default;
    // A copy of chars in a buffer of its own.
    explicit RunTextC(const CharSpanC& chars);
    RunTextC(const RunTextC&) = delete;
    RunTextC& operator=(const RunTextC&) = delete;
    ~RunTextC();

    unsigned Length() const { return length; }
    const char* Data() const;
    CharSpanC Chars() const { return CharSpanC(Data(), length); }
    // The sub-span rule of CharSpanC.
    CharSpanC Span(unsigned offset, unsigned count) const { return Chars()(offset, count); }

    // Appends at the end; into the store's buffer when this text is empty
    // or already ends there.
    void Append(const CharSpanC& chars, TextStoreC& store);
    void Append(const CharSpanC& chars);
    // Inserts at offset (cut to the length).
    void Insert(unsigned offset, const CharSpanC& chars);
    // Removes count bytes at offset (both cut to the text).
    void Remove(unsigned offset, unsigned count);
    // Keeps the first n bytes.
    void Truncate(unsigned n);
    void Clear() { Truncate(0); }
    // This text becomes other's bytes from offset on, sharing its buffer;
    // other keeps the bytes before offset.
    void TakeTail(RunTextC& other, unsigned offset);
    // This text becomes a share of the stretch (offset, count) of other.
    void Share(const RunTextC& other, unsigned offset, unsigned count);

private:
    TextBufferC* buffer = nullptr;
    unsigned offset = 0;
    unsigned length = 0;

    // True when n bytes can be appended to the buffer in place.
    bool CanAppendInPlace(unsigned n) const;
    // Gives this text a buffer only it points to, with room for extra more
    // bytes.
    void MakeOwn(unsigned extra);
    void Point(TextBufferC* to, unsigned at, unsigned count);
};

#endif
