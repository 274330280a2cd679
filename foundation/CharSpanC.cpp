/*
 * Cuts, writes, compares and searches text given as a pointer and a length, without copying it.
 * The matching and searching methods check their bounds first and then mostly rest on SameText or
 * SameChar, where exact false ignores ASCII case. Positions are unsigned, so a bound is tested
 * before it is subtracted, or the result could wrap. For EndsWith and FindLast the position is the
 * last character a match may cover; for the other searches it is the first.
 */
#include "foundation/CharSpanC.h"

#include "foundation/IndexRangeC.h"
#include "foundation/LengthLimit.h"
#include "foundation/RegularFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <unistd.h>

// ASCII only, whatever the locale: mail header names and keywords are ASCII,
// and a locale must not change what matches.
static inline unsigned char FoldCase(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

static inline bool SameChar(char a, char b, bool exact)
{
    if (exact)
        return a == b;
    return FoldCase(static_cast<unsigned char>(a)) == FoldCase(static_cast<unsigned char>(b));
}

// The first n characters of a and b compare equal, strncmp-style: a NUL met
// in both ends the comparison.
static bool SameText(const char* a, const char* b, unsigned n, bool exact)
{
    for (unsigned i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (!exact) {
            x = FoldCase(x);
            y = FoldCase(y);
        }
        if (x != y)
            return false;
        // "ab", NUL, "x" and "ab", NUL, "y" therefore match with n = 4.
        if (x == 0)
            return true;
    }
    return true;
}

// A CR is not a blank, so Trim takes only the LF from a text that ends in CR LF.
static inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

CharSpanC::CharSpanC(const char* s) : data(s), length(s ? CheckedLength(std::strlen(s)) : 0)
{
}

CharSpanC CharSpanC::operator()(unsigned offset, unsigned count) const
{
    if (length == 0)
        return CharSpanC(data, 0);
    // An offset past the end gives an empty span whose pointer still lies within the text, at its
    // last character.
    if (offset >= length)
        return CharSpanC(data + length - 1, 0);
    unsigned rest = length - offset;
    // Comparing count with rest avoids the sum offset + count, which could wrap. In 10 characters,
    // offset 7 and count 5 give the last 3.
    return CharSpanC(data + offset, count < rest ? count : rest);
}

CharSpanC CharSpanC::operator()(const IndexRangeC& range) const
{
    // A negative start (an unset register) lies past every text.
    return (*this)(static_cast<unsigned>(range.firstIndex),
                   range.length > 0 ? static_cast<unsigned>(range.length) : 0u);
}

// Returns the number really cut, at most length; without data, n comes back unchanged.
unsigned CharSpanC::CutHead(unsigned n)
{
    if (!data)
        return n;
    if (n > length)
        n = length;
    data += n;
    length -= n;
    return n;
}

unsigned CharSpanC::CutTail(unsigned n)
{
    if (!data)
        return n;
    if (n > length)
        n = length;
    length -= n;
    return n;
}

void CharSpanC::Trim()
{
    if (!data || length == 0)
        return;
    while (length > 0 && IsBlank(*data)) {
        ++data;
        --length;
    }
    while (length > 0 && IsBlank(data[length - 1]))
        --length;
}

bool CharSpanC::Write(int fd) const
{
    if (!data || length == 0)
        return true;
    ssize_t written;
    // Only an interrupted write is repeated. One that takes fewer bytes than length returns false,
    // with those bytes already written.
    do
        written = ::write(fd, data, length);
    while (written < 0 && errno == EINTR);
    return written == static_cast<ssize_t>(length);
}

bool CharSpanC::WriteFile(FILE* fp) const
{
    if (!data || length == 0)
        return true;
    if (!fp)
        return false;
    bool ok = std::fwrite(data, 1, length, fp) == length;
    // The flush stands first so that it runs even after a short fwrite; an error that shows only
    // when the buffer is written out counts as well.
    return std::fflush(fp) == 0 && ok;
}

bool CharSpanC::WriteFile(const char* path) const
{
    if (!path)
        return false;
    FILE* fp = OpenRegularStream(path, "w+");
    if (!fp)
        return false;
    bool ok = WriteFile(fp);
    return std::fclose(fp) == 0 && ok;
}

bool CharSpanC::IsNulTerminated() const
{
    static const uintptr_t pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    if (!data)
        return false;
    const char* after = data + length;
    // The byte after the text is not part of it. Where it begins a page, that page may not be
    // mapped and reading it could crash, so the answer is false even if a NUL is there: with pages
    // of 4096 bytes, a text that ends just before address 8192.
    if (reinterpret_cast<uintptr_t>(after) % pageSize == 0)
        return false;
    return *after == '\0';
}

// Orders by unsigned byte value and, unlike SameText, goes on past a NUL. Null and empty are equal
// and come before other text. Callers can rely on the sign only: "a" against "c" gives -2, "ab"
// against "abc" gives -1.
int CharSpanC::Compare(const CharSpanC& other) const
{
    if ((!data && !other.data) || (length == 0 && other.length == 0))
        return 0;
    if (!data || length == 0)
        return -1;
    if (!other.data || other.length == 0)
        return 1;
    unsigned n = length < other.length ? length : other.length;
    const unsigned char* a = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(other.data);
    for (unsigned i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return static_cast<int>(a[i]) - static_cast<int>(b[i]);
    }
    if (length == other.length)
        return 0;
    return length < other.length ? -1 : 1;
}

int Compare(const char* s, const CharSpanC& text)
{
    return CharSpanC(s).Compare(text);
}

bool CharSpanC::StartsWith(const char* s, unsigned slen, unsigned pos, bool exact) const
{
    // pos may equal length, where only an empty s matches.
    if (!data || !s || pos > length || slen > length - pos)
        return false;
    return SameText(data + pos, s, slen, exact);
}

bool CharSpanC::StartsWith(const CharSpanC& s, unsigned pos, bool exact) const
{
    return StartsWith(s.data, s.length, pos, exact);
}

bool CharSpanC::StartsWith(char c, unsigned pos, bool exact) const
{
    return data && pos < length && SameChar(data[pos], c, exact);
}

bool CharSpanC::EndsWith(const char* s, unsigned slen, unsigned pos, bool exact) const
{
    // The text up to pos has pos + 1 characters: with pos 4, an s of 3 is compared from index 2.
    if (!data || !s || pos >= length || slen > pos + 1)
        return false;
    return SameText(data + pos + 1 - slen, s, slen, exact);
}

bool CharSpanC::EndsWith(const CharSpanC& s, unsigned pos, bool exact) const
{
    return EndsWith(s.data, s.length, pos, exact);
}

bool CharSpanC::Equals(const char* s, unsigned slen, unsigned pos, bool exact) const
{
    if (!data || !s || pos > length || slen != length - pos)
        return false;
    return SameText(data + pos, s, slen, exact);
}

bool CharSpanC::Equals(const CharSpanC& s, unsigned pos, bool exact) const
{
    return Equals(s.data, s.length, pos, exact);
}

bool CharSpanC::Equals(char c, unsigned pos, bool exact) const
{
    return data && pos < length && length - pos == 1 && SameChar(data[pos], c, exact);
}

const char* CharSpanC::Find(const char* s, unsigned slen, unsigned start, bool exact) const
{
    if (!data || !s || length == 0 || start > length || slen > length - start)
        return nullptr;
    if (slen == 0)
        return data + start;
    // The last place where s still fits: index 7 for 10 characters and an slen of 3.
    const char* last = data + (length - slen);
    // Most places fail on their first character, tested here in line.
    unsigned char first = FoldCase(static_cast<unsigned char>(s[0]));
    for (const char* p = data + start; p <= last; ++p) {
        if (exact) {
            // Jumps to the next place with the right first character; the + 1 includes last
            // itself.
            p = static_cast<const char*>(std::memchr(p, s[0], static_cast<size_t>(last - p) + 1));
            if (!p)
                return nullptr;
        } else if (FoldCase(static_cast<unsigned char>(*p)) != first) {
            continue;
        }
        if (SameText(p, s, slen, exact))
            return p;
    }
    return nullptr;
}

const char* CharSpanC::Find(const CharSpanC& s, unsigned start, bool exact) const
{
    return Find(s.data, s.length, start, exact);
}

const char* CharSpanC::Find(char c, unsigned start, bool exact) const
{
    if (!data || start >= length)
        return nullptr;
    if (exact)
        return static_cast<const char*>(std::memchr(data + start, c, length - start));
    for (unsigned i = start; i < length; ++i) {
        if (SameChar(data[i], c, false))
            return data + i;
    }
    return nullptr;
}

const char* CharSpanC::FindLast(const char* s, unsigned slen, unsigned start, bool exact) const
{
    if (!data || !s || length == 0 || start >= length || slen > start + 1)
        return nullptr;
    // Starts where a match would end at start (start 9, slen 3: index 7) and goes left. The test
    // for 0 must end the loop, since an unsigned p cannot drop below it.
    for (unsigned p = start + 1 - slen;; --p) {
        if (SameText(data + p, s, slen, exact))
            return data + p;
        if (p == 0)
            return nullptr;
    }
}

const char* CharSpanC::FindLast(const CharSpanC& s, unsigned start, bool exact) const
{
    return FindLast(s.data, s.length, start, exact);
}

const char* CharSpanC::FindLast(char c, unsigned start, bool exact) const
{
    if (!data || start >= length)
        return nullptr;
    for (unsigned i = start;; --i) {
        if (SameChar(data[i], c, exact))
            return data + i;
        if (i == 0)
            return nullptr;
    }
}

unsigned CharSpanC::Count(const char* s, unsigned slen, unsigned start, bool exact) const
{
    // An empty s would match without moving i, and the loop would not end.
    if (!data || !s || slen == 0 || start > length)
        return 0;
    unsigned count = 0;
    unsigned i = start;
    // i stays within length, so the subtraction cannot wrap. Matches do not overlap: "aa" is
    // counted twice in "aaaa", not three times.
    while (length - i >= slen) {
        if (SameText(data + i, s, slen, exact)) {
            ++count;
            i += slen;
        } else {
            ++i;
        }
    }
    return count;
}

unsigned CharSpanC::Count(const CharSpanC& s, unsigned start, bool exact) const
{
    return Count(s.data, s.length, start, exact);
}

unsigned CharSpanC::Count(char c, unsigned start, bool exact) const
{
    if (!data || start >= length)
        return 0;
    unsigned count = 0;
    for (unsigned i = start; i < length; ++i) {
        if (SameChar(data[i], c, exact))
            ++count;
    }
    return count;
}

// The word scan shared by both NextWord forms; isDelimiter decides what
// separates words.
template <class IsDelimiter>
static CharSpanC ScanWord(const CharSpanC& text, unsigned pos, IsDelimiter isDelimiter)
{
    if (!text.data)
        return CharSpanC();
    char before = '\0';
    bool haveBefore = false;
    // Leading delimiters are skipped, but the one after a skipped backslash starts the word; that
    // happens only where the backslash is itself a delimiter.
    while (pos < text.length && isDelimiter(text.data[pos]) && !(haveBefore && before == '\\')) {
        before = text.data[pos];
        haveBefore = true;
        ++pos;
    }
    unsigned i = pos;
    while (i < text.length && (!isDelimiter(text.data[i]) || (i > 0 && text.data[i - 1] == '\\')))
        ++i;
    return text(pos, i - pos);
}

CharSpanC CharSpanC::NextWord(unsigned pos, const char* delimiters) const
{
    const char* set = delimiters ? delimiters : "";
    // strchr also finds the NUL that ends set, so a NUL in the text separates words even when no
    // delimiters are given.
    return ScanWord(*this, pos, [set](char c) { return std::strchr(set, c) != nullptr; });
}

CharSpanC CharSpanC::NextWord(unsigned pos, char delimiter) const
{
    return ScanWord(*this, pos, [delimiter](char c) { return c == delimiter; });
}
