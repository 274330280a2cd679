// A non-owning view {data, length} of characters that belong to another
// object (a string, a message buffer, a mapped file).  Parsers hand out
// spans instead of copies.  The span never allocates or frees; what it
// points to must outlive it.  It need not be NUL-terminated.
//
// The comparison and search family defined here is offered with the same
// rules by StringC.  Its `exact` flag selects byte-exact comparison (true)
// or comparison with ASCII letter case ignored (false).  An exact text
// comparison stops at a NUL byte, as strncmp does.  Every finding operation
// returns a pointer into the text, or null; a text with null data, a null
// argument or a position outside the text gives false, null or 0.
#ifndef QRV_FOUNDATION_CHARSPANC_H
#define QRV_FOUNDATION_CHARSPANC_H

#include <cstdio>

class StringC;
class SubStringRefC;
struct IndexRangeC;

class CharSpanC {
public:
    const char* data;
    unsigned length;

    CharSpanC() : data(nullptr), length(0) {}
    CharSpanC(const char* d, unsigned len) : data(d), length(len) {}
    // A NUL-terminated text, measured with strlen; null gives an empty span.
    CharSpanC(const char* s);
    CharSpanC(const StringC& s);
    CharSpanC(const SubStringRefC& s);

    // Sub-span.  An empty span gives (data, 0); an offset at or past the
    // end gives an empty span at the last character; count is cut to what
    // remains after offset.
    CharSpanC operator()(unsigned offset, unsigned count) const;
    CharSpanC operator()(const IndexRangeC& range) const;

    // Drop the first / last n characters (n cut to the length) and return
    // the n used.  A span with null data is left alone and n returned.
    unsigned CutHead(unsigned n);
    unsigned CutTail(unsigned n);
    // Narrows the span past spaces, tabs and newlines (not carriage
    // returns) at both ends.
    void Trim();

    // One write(2) of the whole span; true when that call wrote every byte.
    bool Write(int fd) const;
    // fwrite and fflush; true when every byte was written and flushed.  An
    // empty span gives true without touching the stream.
    bool WriteFile(FILE* fp) const;
    // Creates or truncates path ("w+"), a regular file (OpenRegularStream),
    // and writes the span to it.
    bool WriteFile(const char* path) const;

    // True when the byte just after the span is NUL.  At a page boundary
    // the answer is false without reading, so that a span that ends a
    // mapped file can be tested safely.
    bool IsNulTerminated() const;

    // Three-way byte comparison as unsigned values: the sign orders, 0 is
    // equal; an empty and a null text are equal; of two texts that agree up
    // to the end of the shorter, the shorter is less.
    int Compare(const CharSpanC& other) const;

    // The slen characters at pos equal s.
    bool StartsWith(const char* s, unsigned slen, unsigned pos, bool exact) const;
    bool StartsWith(const CharSpanC& s, unsigned pos = 0, bool exact = true) const;
    bool StartsWith(char c, unsigned pos = 0, bool exact = true) const;
    // The slen characters that end at index pos equal s (pass length - 1
    // to test the end of the text).
    bool EndsWith(const char* s, unsigned slen, unsigned pos, bool exact) const;
    bool EndsWith(const CharSpanC& s, unsigned pos, bool exact = true) const;
    // The whole tail from pos equals s.
    bool Equals(const char* s, unsigned slen, unsigned pos, bool exact) const;
    bool Equals(const CharSpanC& s, unsigned pos = 0, bool exact = true) const;
    bool Equals(char c, unsigned pos = 0, bool exact = true) const;
    // The first occurrence at or after start.
    const char* Find(const char* s, unsigned slen, unsigned start, bool exact) const;
    const char* Find(const CharSpanC& s, unsigned start = 0, bool exact = true) const;
    const char* Find(char c, unsigned start = 0, bool exact = true) const;
    // The last occurrence that ends at or before index start.
    const char* FindLast(const char* s, unsigned slen, unsigned start, bool exact) const;
    const char* FindLast(const CharSpanC& s, unsigned start, bool exact = true) const;
    const char* FindLast(char c, unsigned start, bool exact = true) const;
    // Non-overlapping occurrences at or after start (an empty s counts 0).
    unsigned Count(const char* s, unsigned slen, unsigned start, bool exact) const;
    unsigned Count(const CharSpanC& s, unsigned start = 0, bool exact = true) const;
    unsigned Count(char c, unsigned start = 0, bool exact = true) const;
    // The next word at or after pos: delimiters are skipped, then the word
    // runs to the next delimiter; a delimiter right after a backslash is
    // part of the word (the backslash stays).  A NUL byte is always a
    // delimiter of the set form.  Nothing left: an empty span.
    CharSpanC NextWord(unsigned pos, const char* delimiters) const;
    CharSpanC NextWord(unsigned pos, char delimiter) const;
};

// Compare with the NUL-terminated text on the left.
int Compare(const char* s, const CharSpanC& text);

#endif
