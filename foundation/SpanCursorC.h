// A reading position in a span, for parsers: look at the next byte, skip
// what is not wanted, take what is.  Nothing reads past the span's end: at
// the end Peek gives NUL and every Take gives an empty span.  The span's
// text must outlive the cursor.
#ifndef QRV_FOUNDATION_SPANCURSORC_H
#define QRV_FOUNDATION_SPANCURSORC_H

#include "foundation/CharSpanC.h"

class SpanCursorC {
public:
    explicit SpanCursorC(const CharSpanC& text) : text(text) {}

    bool AtEnd() const { return pos >= text.length; }
    unsigned Position() const { return pos; }
    void SetPosition(unsigned position) { pos = position < text.length ? position : text.length; }
    // What is left from here to the end.
    CharSpanC Rest() const { return CharSpanC(text.data + pos, text.length - pos); }

    // The byte offset bytes ahead, NUL past the end.
    char Peek(unsigned offset = 0) const
    {
        return pos + offset < text.length ? text.data[pos + offset] : '\0';
    }
    // Moves past count bytes (fewer at the end).
    void Skip(unsigned count = 1) { SetPosition(pos + count); }
    // Moves past c when it is next; true when it was.
    bool Skip(char c)
    {
        if (AtEnd() || text.data[pos] != c)
            return false;
        pos++;
        return true;
    }
    // Moves past the exact text when it comes next; true when it did.
    bool Skip(const CharSpanC& word, bool exact = true)
    {
        if (!text.StartsWith(word.data, word.length, pos, exact))
            return false;
        pos += word.length;
        return true;
    }
    // Moves past every byte for which the test holds.
    template <class Test>
    void SkipWhile(Test test)
    {
        while (!AtEnd() && test(text.data[pos]))
            pos++;
    }
    void SkipBlanks()
    {
        SkipWhile([](char c) { return c == ' ' || c == '\t'; });
    }

    // The next count bytes (fewer at the end), moving past them.
    CharSpanC Take(unsigned count)
    {
        unsigned start = pos;
        Skip(count);
        return CharSpanC(text.data + start, pos - start);
    }
    // The bytes for which the test holds, moving past them.
    template <class Test>
    CharSpanC TakeWhile(Test test)
    {
        unsigned start = pos;
        SkipWhile(test);
        return CharSpanC(text.data + start, pos - start);
    }
    // The bytes up to (not including) the next stop byte, or to the end.
    CharSpanC TakeUntil(char stop)
    {
        return TakeWhile([stop](char c) { return c != stop; });
    }

private:
    CharSpanC text;
    unsigned pos = 0;
};

#endif
