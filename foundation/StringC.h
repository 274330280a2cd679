// The owned, growable, NUL-terminated byte string used everywhere.
//
// The text is a sequence of bytes without a character set; it may hold NUL
// bytes (they count in length), but operations that take NUL-terminated
// input stop at the first NUL.  A string with null data behaves as empty.
// Callers read data and length directly.
//
// Growth: every reallocation doubles the growth step up to maximum, so a
// string built by appends reallocates about log2(size / 32) times; once the
// buffer holds 32 KB it grows by at least half its size.  With autoShrink a
// text that gets much shorter may move into a smaller buffer.  The string
// constructed with a size (the capacity form) keeps a fixed step.
//
// The comparison and search family is the one of CharSpanC, with the same
// rules; found pointers point into this string's buffer.
#ifndef QRV_FOUNDATION_STRINGC_H
#define QRV_FOUNDATION_STRINGC_H

#include "foundation/CharSpanC.h"
#include "foundation/IndexRangeC.h"
#include "foundation/SubStringRefC.h"

#include <cstdio>

class StringC {
public:
    char* data;
    unsigned length;
    unsigned capacity;  // buffer size, NUL included; 0 without a buffer
    bool autoShrink;
    bool adjustGrowth;
    unsigned increment;
    unsigned maximum;

    // Empty text in a 32-byte buffer.
    StringC();
    // The capacity form: room for n characters, a fixed growth step of n,
    // no automatic shrinking.
    explicit StringC(unsigned n);
    // A copy of s; null gives a string without a buffer.
    StringC(const char* s);
    StringC(const StringC& s);
    StringC(const SubStringRefC& s);
    StringC(const CharSpanC& s);
    virtual ~StringC();

    // The text becomes (text, len); null text frees the buffer.
    void Set(const char* text, unsigned len);
    StringC& operator=(const StringC& s);
    StringC& operator=(const SubStringRefC& s);
    StringC& operator=(const CharSpanC& s);
    StringC& operator=(const char* s);

    // Appends len bytes; null text or len 0 appends nothing.
    void Append(const char* text, unsigned len);
    StringC& operator+=(const StringC& s);
    StringC& operator+=(const SubStringRefC& s);
    StringC& operator+=(const CharSpanC& s);
    StringC& operator+=(const char* s);  // null appends nothing
    StringC& operator+=(char c);         // any byte, NUL included
    StringC& operator+=(int n);          // in decimal
    StringC& operator+=(unsigned n);
    StringC& operator+=(long n);
    StringC& operator+=(unsigned long n);

    // A reference to the part (offset, count).  An offset at or past the
    // end refers to an empty part at offset 0; count is cut to what remains.
    SubStringRefC operator()(unsigned offset, unsigned count);
    SubStringRefC operator()(const IndexRangeC& range);
    const SubStringRefC operator()(unsigned offset, unsigned count) const;
    const SubStringRefC operator()(const IndexRangeC& range) const;

    // A span over the part, by the sub-span rule of CharSpanC.
    CharSpanC Span(unsigned offset, unsigned count) const
    {
        return CharSpanC(*this)(offset, count);
    }
    CharSpanC Span(const IndexRangeC& range) const { return CharSpanC(*this)(range); }

    int Compare(const CharSpanC& other) const { return CharSpanC(*this).Compare(other); }

    bool StartsWith(const char* s, unsigned slen, unsigned pos, bool exact) const
    {
        return CharSpanC(*this).StartsWith(s, slen, pos, exact);
    }
    bool StartsWith(const CharSpanC& s, unsigned pos = 0, bool exact = true) const
    {
        return CharSpanC(*this).StartsWith(s, pos, exact);
    }
    bool StartsWith(char c, unsigned pos = 0, bool exact = true) const
    {
        return CharSpanC(*this).StartsWith(c, pos, exact);
    }
    bool EndsWith(const char* s, unsigned slen, unsigned pos, bool exact) const
    {
        return CharSpanC(*this).EndsWith(s, slen, pos, exact);
    }
    bool EndsWith(const CharSpanC& s, unsigned pos, bool exact = true) const
    {
        return CharSpanC(*this).EndsWith(s, pos, exact);
    }
    bool Equals(const char* s, unsigned slen, unsigned pos, bool exact) const
    {
        return CharSpanC(*this).Equals(s, slen, pos, exact);
    }
    bool Equals(const CharSpanC& s, unsigned pos = 0, bool exact = true) const
    {
        return CharSpanC(*this).Equals(s, pos, exact);
    }
    bool Equals(char c, unsigned pos = 0, bool exact = true) const
    {
        return CharSpanC(*this).Equals(c, pos, exact);
    }
    const char* Find(const char* s, unsigned slen, unsigned start, bool exact) const
    {
        return CharSpanC(*this).Find(s, slen, start, exact);
    }
    const char* Find(const CharSpanC& s, unsigned start = 0, bool exact = true) const
    {
        return CharSpanC(*this).Find(s, start, exact);
    }
    const char* Find(char c, unsigned start = 0, bool exact = true) const
    {
        return CharSpanC(*this).Find(c, start, exact);
    }
    const char* FindLast(const char* s, unsigned slen, unsigned start, bool exact) const
    {
        return CharSpanC(*this).FindLast(s, slen, start, exact);
    }
    const char* FindLast(const CharSpanC& s, unsigned start, bool exact = true) const
    {
        return CharSpanC(*this).FindLast(s, start, exact);
    }
    const char* FindLast(char c, unsigned start, bool exact = true) const
    {
        return CharSpanC(*this).FindLast(c, start, exact);
    }
    unsigned Count(const char* s, unsigned slen, unsigned start, bool exact) const
    {
        return CharSpanC(*this).Count(s, slen, start, exact);
    }
    unsigned Count(const CharSpanC& s, unsigned start = 0, bool exact = true) const
    {
        return CharSpanC(*this).Count(s, start, exact);
    }
    unsigned Count(char c, unsigned start = 0, bool exact = true) const
    {
        return CharSpanC(*this).Count(c, start, exact);
    }
    CharSpanC NextWord(unsigned pos, const char* delimiters) const
    {
        return CharSpanC(*this).NextWord(pos, delimiters);
    }
    CharSpanC NextWord(unsigned pos, char delimiter) const
    {
        return CharSpanC(*this).NextWord(pos, delimiter);
    }

    // Cuts the text at pos (nothing when pos >= length); 0 empties it.
    void Clear(unsigned pos = 0);
    // Remove the first / last n characters (all when n >= length).
    void CutHead(unsigned n);
    void CutTail(unsigned n);
    // Removes spaces, tabs and newlines (not carriage returns) at both ends.
    void Trim();
    // ASCII letters only, whatever the locale.
    void ToLower();
    void ToUpper();
    void StripHighBits();
    void ReplaceChar(char from, char to);
    // Replaces every exact occurrence of pattern present before the call;
    // inserted text is not searched again.  An empty pattern changes nothing.
    void ReplaceAll(const CharSpanC& pattern, const CharSpanC& replacement);

    // Appends the next line of fp without its newline; returns '\n', or EOF
    // when the stream ended (also after a last line without a newline).
    // With trim, leading and trailing spaces and tabs go.
    int ReadLine(FILE* fp, bool trim = false);
    // Replaces the text by the next word of fp (spaces, tabs and newlines
    // separate words); returns the character that ended it, or EOF.
    int ReadWord(FILE* fp);
    // Append n bytes of fp (-1: the rest of the stream); true when exactly
    // n were read.  False without reading when the text would not fit.
    bool AppendFile(FILE* fp, int n = -1);
    // A named file is opened with OpenRegularStream (RegularFile.h): only a
    // regular file is read or written, errno telling why not.
    bool AppendFile(const char* path);
    // The same, replacing the text.
    bool ReadFile(FILE* fp, int n = -1);
    bool ReadFile(const char* path);
    // fwrite and fflush; true when every byte was written and flushed.
    bool WriteFile(FILE* fp) const;
    // Creates or truncates path ("w+"), a regular file, and writes the text.
    bool WriteFile(const char* path) const;

    // The one place where buffers are allocated: makes room for n
    // characters, or moves the text into a smaller buffer when mayShrink
    // and it uses at most half of the present one.
    void Reserve(unsigned n, bool mayShrink);
    // Reserve (n, autoShrink); returns how many characters now fit.
    unsigned SetCapacity(unsigned n);
    void AutoShrink(bool on);
    // Takes s (allocated with new[]) as the buffer; null: no buffer.
    void Adopt(char* s);
    // Exchanges the texts with their buffers; each keeps its own growth
    // settings.  A text handed on without a copy.
    void Swap(StringC& other);

private:
    bool HoldsText(const char* p) const;
};

int Compare(const char* s, const StringC& text);

// The system's error text for errnum (strerror), as a new string;
// NotRegularFileError (RegularFile.h) gives "Not a regular file".
StringC SystemErrorText(int errnum);

StringC operator+(const StringC& a, const StringC& b);
StringC operator+(const StringC& a, const SubStringRefC& b);
StringC operator+(const StringC& a, const CharSpanC& b);
StringC operator+(const StringC& a, const char* b);
StringC operator+(const char* a, const StringC& b);
// Any byte is appended, NUL included.
StringC operator+(const StringC& a, char c);
// The character as a one-character NUL-terminated text: a NUL adds nothing.
StringC operator+(char c, const StringC& b);
StringC operator+(const StringC& a, int n);
StringC operator+(int n, const StringC& b);
StringC operator+(const StringC& a, unsigned n);
StringC operator+(unsigned n, const StringC& b);
StringC operator+(const StringC& a, long n);
StringC operator+(long n, const StringC& b);
StringC operator+(const StringC& a, unsigned long n);
StringC operator+(unsigned long n, const StringC& b);

#endif
