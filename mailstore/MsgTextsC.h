// The short texts a message keeps for as long as it lives (its message id,
// its thread key and, in a "From "-separated folder, its separator line),
// laid one after another in a single allocation: a large folder holds them
// for every message, and three strings of their own cost three allocations
// and some 120 bytes more per message.  Each text is NUL-terminated; a text
// never set (or set to none) has null data, an empty one does not.
#ifndef QRV_MAILSTORE_MSGTEXTSC_H
#define QRV_MAILSTORE_MSGTEXTSC_H

#include "foundation/CharSpanC.h"

#include <memory>

class TextPoolC;

class MsgTextsC {
public:
    enum Slot { ID, THREAD_KEY, SEPARATOR, SLOTS };

    MsgTextsC() = default;
    MsgTextsC(const MsgTextsC&) = delete;
    MsgTextsC& operator=(const MsgTextsC&) = delete;

    // The text of slot, valid until the next Set; null data for none.
    CharSpanC Get(Slot slot) const;
    // Replaces one text (null data: none); the others stay.
    void Set(Slot slot, const CharSpanC& text);
    // Replaces every text at once, in one allocation.
    void SetAll(const CharSpanC& id, const CharSpanC& threadKey, const CharSpanC& separator);
    // The same with the texts laid in pool, which must outlive them (the
    // folder's pool of list texts): a reopen from the index makes them for
    // every message, and an allocation each costs as much as the copy.  A
    // later Set moves them to an allocation of their own.
    void SetAllIn(TextPoolC& pool, const CharSpanC& id, const CharSpanC& threadKey,
                  const CharSpanC& separator);
    // text as one that is there: empty where it has no data.
    static CharSpanC Present(const CharSpanC& text) { return text.data ? text : CharSpanC(""); }

private:
    // A block lets go of its bytes unless they lie in a pool.
    struct BlockDeleterC {
        void operator()(char* bytes) const;
    };
    // The block of texts, allocated or (pool not null) in pool.
    void Build(const CharSpanC (&texts)[SLOTS], TextPoolC* pool = nullptr);

    // The lengths of the slots (noText for none), whether the block lies
    // in a pool, then each text and its NUL; null while every slot is none.
    std::unique_ptr<char[], BlockDeleterC> block;
};

#endif
