/*
 * Keeps a byte string in one heap buffer and carries out changes to it, including those made
 * through a part reference. Whole-text assignments end in Set, appends in Append and cuts in
 * Clear, and these turn to Reserve when the buffer must change. While data is non-null, length
 * stays below capacity and data[length] is NUL; null data goes with length and capacity 0. Growing
 * or shrinking moves the buffer, so pointers and spans into it do not survive such a call, and
 * source text lying in the buffer itself is copied first.
 */
#include "foundation/StringC.h"

#include "foundation/LengthLimit.h"
#include "foundation/RegularFile.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <sys/types.h>
#include <utility>

// Once a buffer holds this much, growing it adds at least half its size, so
// that a string built a byte at a time (a decoded body of many megabytes)
// is copied a logarithmic number of times, not once every 32 KB.
static const unsigned largeBuffer = 32768;

static inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// Whether p points into [begin, begin + len], the text and its NUL.
static inline bool Within(const char* p, const char* begin, unsigned len)
{
    if (!p || !begin)
        return false;
    // Compared as integers, because ordering pointers into different arrays has no defined result.
    // The end is inclusive: with len 3, offsets 0 to 3 are inside, 3 being the NUL.
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
    uintptr_t b = reinterpret_cast<uintptr_t>(begin);
    return a >= b && a <= b + len;
}

// Spans over a string or a part of one are made here, beside the string,
// so that the span needs nothing of the string's header.
CharSpanC::CharSpanC(const StringC& s) : data(s.data), length(s.length)
{
}

CharSpanC::CharSpanC(const SubStringRefC& s) : data(s.data), length(s.length)
{
}

StringC::StringC()
    : data(nullptr), length(0), capacity(0), autoShrink(true), adjustGrowth(true), increment(32),
      maximum(32768)
{
    // Unlike a string built from null, this one owns a buffer at once, and its step has already
    // doubled to 64 for the next growth.
    Reserve(0, false);
}

StringC::StringC(unsigned n)
    : data(nullptr), length(0), capacity(0), autoShrink(false), adjustGrowth(false), increment(n),
      maximum(n)
{
    // With n = 100 the 101 bytes needed round up to two steps, 200 bytes. With n = 0 Reserve falls
    // back to a step of 32.
    Reserve(n, false);
}

StringC::StringC(const char* s)
    : data(nullptr), length(0), capacity(0), autoShrink(true), adjustGrowth(true), increment(32),
      maximum(32768)
{
    if (s)
        Set(s, CheckedLength(std::strlen(s)));
}

// Only the text is copied. The new string has the default growth settings even when s was made
// with the capacity form.
StringC::StringC(const StringC& s) : StringC(CharSpanC(s))
{
}

StringC::StringC(const SubStringRefC& s) : StringC(CharSpanC(s))
{
}

StringC::StringC(const CharSpanC& s)
    : data(nullptr), length(0), capacity(0), autoShrink(true), adjustGrowth(true), increment(32),
      maximum(32768)
{
    if (s.data)
        Set(s.data, s.length);
}

StringC::~StringC()
{
    delete[] data;
}

bool StringC::HoldsText(const char* p) const
{
    return Within(p, data, length);
}

// On return data is non-null and has room for n characters and the NUL, even for n = 0. The text
// survives a move, except that shrinking below its length cuts it to n characters.
void StringC::Reserve(unsigned n, bool mayShrink)
{
    // Formed in 64 bits, so that the largest unsigned n does not wrap to 0.
    uint64_t need = static_cast<uint64_t>(n) + 1;
    if (need > UINT32_MAX)
        LengthOverflow();
    bool grow = capacity < need;
    bool shrink = mayShrink && capacity > 32 && need <= capacity / 2;
    if (shrink) {
        // The step must come down with the text, or rounding up to whole steps could give a buffer
        // as large as before. With capacity 4096, step 8192 and need 100, the step falls to 64 and
        // the new buffer takes two steps, 128 bytes.
        while (increment > need && increment > 32)
            increment /= 2;
    }
    if (!grow && !shrink)
        return;
    // Read before increment is doubled below: a default string growing by single characters gets
    // 32 bytes, then 64, then 128.
    uint64_t step = increment ? increment : 32;
    uint64_t blocks = (need + step - 1) / step;
    if (blocks == 0)
        blocks = 1;
    if (grow && data && capacity >= largeBuffer) {
        // At capacity 131072 with step 32768, one more byte would need 5 blocks (163840). Half as
        // much again is 196608, so 6 blocks are taken.
        uint64_t atLeast = static_cast<uint64_t>(capacity) + capacity / 2;
        if (step * blocks < atLeast)
            blocks = (atLeast + step - 1) / step;
    }
    if (adjustGrowth && increment < maximum) {
        uint64_t doubled = static_cast<uint64_t>(increment) * 2;
        increment = doubled < maximum ? static_cast<unsigned>(doubled) : maximum;
    }
    uint64_t size = step * blocks;
    // The clamped size still suffices, since need was held to the same limit above.
    if (size > UINT32_MAX)
        size = UINT32_MAX;
    char* buffer = new char[size];
    if (data) {
        // Reached only when shrinking below the text: 100 characters in a 128-byte buffer,
        // reserved for 10, keep their first 10.
        if (length >= need)
            length = n;
        std::memcpy(buffer, data, length);
        delete[] data;
    } else {
        length = 0;
    }
    buffer[length] = '\0';
    data = buffer;
    capacity = static_cast<unsigned>(size);
}

void StringC::Set(const char* text, unsigned len)
{
    if (!text) {
        delete[] data;
        data = nullptr;
        length = 0;
        capacity = 0;
        return;
    }
    // Text from the own buffer would be freed or overwritten while it is read, so it takes a
    // detour through a copy; self-assignment comes this way too. The count stops at the end of the
    // text: offset 4 of "abcdef" with len 10 gives "ef".
    if (HoldsText(text)) {
        unsigned available = static_cast<unsigned>(data + length - text);
        StringC copy(CharSpanC(text, len < available ? len : available));
        Set(copy.data, copy.length);
        return;
    }
    // Equality counts as too small because the NUL needs a byte as well. The old text is no longer
    // wanted, so the buffer goes before Reserve, which then has nothing to copy. The zeroed fields
    // keep the string valid if new throws.
    if (len >= capacity || (autoShrink && capacity > 32 && len <= capacity / 2)) {
        delete[] data;
        data = nullptr;
        length = 0;
        capacity = 0;
        Reserve(len, autoShrink);
    }
    std::memcpy(data, text, len);
    length = len;
    data[length] = '\0';
}

StringC& StringC::operator=(const StringC& s)
{
    Set(s.data, s.length);
    return *this;
}

StringC& StringC::operator=(const SubStringRefC& s)
{
    Set(s.data, s.length);
    return *this;
}

StringC& StringC::operator=(const CharSpanC& s)
{
    Set(s.data, s.length);
    return *this;
}

StringC& StringC::operator=(const char* s)
{
    Set(s, s ? CheckedLength(std::strlen(s)) : 0);
    return *this;
}

void StringC::Append(const char* text, unsigned len)
{
    if (!text || len == 0)
        return;
    // Reserve may free the buffer that text points into, so a part of the own text is copied
    // before growing; s += s relies on this.
    if (HoldsText(text)) {
        unsigned available = static_cast<unsigned>(data + length - text);
        StringC copy(CharSpanC(text, len < available ? len : available));
        Append(copy.data, copy.length);
        return;
    }
    // Added in 64 bits, so that the sum cannot wrap before CheckedLength sees it.
    unsigned total = CheckedLength(static_cast<uint64_t>(length) + len);
    Reserve(total, false);
    std::memcpy(data + length, text, len);
    length = total;
    data[length] = '\0';
}

StringC& StringC::operator+=(const StringC& s)
{
    Append(s.data, s.length);
    return *this;
}

StringC& StringC::operator+=(const SubStringRefC& s)
{
    Append(s.data, s.length);
    return *this;
}

StringC& StringC::operator+=(const CharSpanC& s)
{
    Append(s.data, s.length);
    return *this;
}

StringC& StringC::operator+=(const char* s)
{
    if (s)
        Append(s, CheckedLength(std::strlen(s)));
    return *this;
}

StringC& StringC::operator+=(char c)
{
    Append(&c, 1);
    return *this;
}

// The attribute lets the compiler check the arguments from the fourth on against the format in the
// third.
static CharSpanC Decimal(char* digits, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The span points into the caller's digits and must be used while that array lives. 24 bytes are
// enough for a 64-bit long: the lowest value takes 20 characters and the NUL.
static CharSpanC Decimal(char* digits, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(digits, size, format, args);
    va_end(args);
    return CharSpanC(digits, static_cast<unsigned>(n));
}

StringC& StringC::operator+=(int n)
{
    char digits[24];
    return *this += Decimal(digits, sizeof digits, "%d", n);
}

StringC& StringC::operator+=(unsigned n)
{
    char digits[24];
    return *this += Decimal(digits, sizeof digits, "%u", n);
}

StringC& StringC::operator+=(long n)
{
    char digits[24];
    return *this += Decimal(digits, sizeof digits, "%ld", n);
}

StringC& StringC::operator+=(unsigned long n)
{
    char digits[24];
    return *this += Decimal(digits, sizeof digits, "%lu", n);
}

SubStringRefC StringC::operator()(unsigned offset, unsigned count)
{
    // The parent is passed even without a buffer, so that assigning to the part can still create
    // the text.
    if (!data)
        return SubStringRefC(nullptr, 0, this);
    // Assigning to such a part inserts at the front, not at the end: "abc"(5, 1) = "X" gives
    // "Xabc".
    if (offset >= length)
        return SubStringRefC(data, 0, this);
    unsigned rest = length - offset;
    return SubStringRefC(data + offset, count < rest ? count : rest, this);
}

SubStringRefC StringC::operator()(const IndexRangeC& range)
{
    // A firstIndex of -1 becomes the largest unsigned, which lies past the end and so gives the
    // empty part at offset 0. A negative length counts as 0.
    return (*this)(static_cast<unsigned>(range.firstIndex),
                   range.length > 0 ? static_cast<unsigned>(range.length) : 0u);
}

const SubStringRefC StringC::operator()(unsigned offset, unsigned count) const
{
    // The cast is needed because the reference holds a non-const parent. The const result bars
    // direct assignment to it, as the assignment operators of SubStringRefC are non-const.
    return (*const_cast<StringC*>(this))(offset, count);
}

const SubStringRefC StringC::operator()(const IndexRangeC& range) const
{
    return (*const_cast<StringC*>(this))(range);
}

void StringC::Clear(unsigned pos)
{
    // Also covers a string without a buffer, whose length is 0.
    if (pos >= length)
        return;
    data[pos] = '\0';
    length = pos;
    if (autoShrink)
        Reserve(pos, true);
}

// Goes through SubStringRefC::Replace, which copies the remaining text and appends it again after
// the cut.
void StringC::CutHead(unsigned n)
{
    (*this)(0, n) = "";
}

void StringC::CutTail(unsigned n)
{
    if (!data)
        return;
    // The test keeps length - n from wrapping below 0.
    Clear(n >= length ? 0 : length - n);
}

void StringC::Trim()
{
    if (!data || length == 0)
        return;
    unsigned start = 0;
    while (start < length && IsBlank(data[start]))
        ++start;
    unsigned end = length;
    // Stopping at start leaves length 0 for a text of blanks only. For "  ab \n" start is 2 and
    // end is 4, so two characters remain.
    while (end > start && IsBlank(data[end - 1]))
        --end;
    length = end - start;
    // The two ranges can overlap, which memcpy does not allow.
    std::memmove(data, data + start, length);
    data[length] = '\0';
    if (autoShrink)
        Reserve(length, true);
}

void StringC::ToLower()
{
    for (unsigned i = 0; i < length; ++i) {
        if (data[i] >= 'A' && data[i] <= 'Z')
            data[i] = static_cast<char>(data[i] + 32);
    }
}

void StringC::ToUpper()
{
    for (unsigned i = 0; i < length; ++i) {
        if (data[i] >= 'a' && data[i] <= 'z')
            data[i] = static_cast<char>(data[i] - 32);
    }
}

void StringC::StripHighBits()
{
    // A byte 0x80 becomes NUL but still counts in length.
    for (unsigned i = 0; i < length; ++i)
        data[i] = static_cast<char>(data[i] & 0x7f);
}

void StringC::ReplaceChar(char from, char to)
{
    for (unsigned i = 0; i < length; ++i) {
        if (data[i] == from)
            data[i] = to;
    }
}

void StringC::ReplaceAll(const CharSpanC& pattern, const CharSpanC& replacement)
{
    if (!data || !pattern.data || pattern.length == 0)
        return;
    // One pass over the old text gives what replacing occurrence after
    // occurrence, each search starting after the inserted text, gives.
    const char* hit = Find(pattern, 0, true);
    if (!hit)
        return;
    // The result is built apart and this string stays unchanged until the final Set, so pattern
    // and replacement may be parts of it.
    StringC result(static_cast<const char*>(nullptr));
    unsigned from = 0;
    while (hit) {
        // For "a-b-c" with "-" replaced by "--", the hits at 1 and 3 add "a--" and "b--", and the
        // rest adds "c".
        unsigned at = static_cast<unsigned>(hit - data);
        result.Append(data + from, at - from);
        result.Append(replacement.data, replacement.length);
        from = at + pattern.length;
        hit = Find(pattern, from, true);
    }
    result.Append(data + from, length - from);
    // Nothing was appended when the matches cover the whole text and the replacement is empty.
    // Passing null to Set would free the buffer, so an empty text with a buffer is made instead.
    if (!result.data)
        result = "";
    Set(result.data, result.length);
}

int StringC::ReadLine(FILE* fp, bool trim)
{
    if (!fp)
        return EOF;
    // getc_unlocked takes no lock on the stream, so no other thread may use fp during the call.
    int c = getc_unlocked(fp);
    if (trim) {
        while (c == ' ' || c == '\t')
            c = getc_unlocked(fp);
    }
    char chunk[1024];
    unsigned used = 0;
    while (c != '\n' && c != EOF) {
        chunk[used++] = static_cast<char>(c);
        // Keeps one byte free for the NUL: a long line is appended in pieces of 1023 characters.
        if (used == sizeof chunk - 1) {
            chunk[used] = '\0';
            *this += chunk;
            used = 0;
        }
        c = getc_unlocked(fp);
    }
    chunk[used] = '\0';
    *this += chunk;
    // Appending an empty chunk allocates nothing. This gives a blank line a non-null empty text,
    // while a stream that ends at once leaves data null.
    if (c == '\n' && !data) {
        *this = "";
    } else if (trim && length > 0) {
        // Trailing blanks can straddle two chunks, so they are cut from the joined text.
        unsigned end = length;
        while (end > 0 && (data[end - 1] == ' ' || data[end - 1] == '\t'))
            --end;
        Clear(end);
    }
    return c == '\n' ? '\n' : EOF;
}

int StringC::ReadWord(FILE* fp)
{
    *this = "";
    if (!fp)
        return EOF;
    int c = getc_unlocked(fp);
    // Newlines are skipped too, so the word may come from a later line. The character that ends
    // the word is consumed from the stream.
    while (c == ' ' || c == '\t' || c == '\n')
        c = getc_unlocked(fp);
    while (c != EOF && c != ' ' && c != '\t' && c != '\n') {
        *this += static_cast<char>(c);
        c = getc_unlocked(fp);
    }
    return c;
}

// How many bytes a read of n (-1: the rest of the stream) asks for; false
// when that cannot be told.
static bool BytesWanted(FILE* fp, int n, uint64_t& wanted)
{
    if (!fp || n < -1)
        return false;
    if (n >= 0) {
        wanted = static_cast<uint64_t>(n);
        return true;
    }
    // Measures by seeking to the end and back to the old position. A pipe cannot seek, so -1 fails
    // there, while an explicit count works.
    off_t here = ftello(fp);
    if (here < 0 || fseeko(fp, 0, SEEK_END) != 0)
        return false;
    off_t end = ftello(fp);
    if (end < 0 || fseeko(fp, here, SEEK_SET) != 0)
        return false;
    // A position beyond the end of the file gives 0 rather than a wrapped difference.
    wanted = end > here ? static_cast<uint64_t>(end - here) : 0;
    return true;
}

bool StringC::AppendFile(FILE* fp, int n)
{
    uint64_t wanted;
    // BytesWanted must come first, as wanted is set only when it returns true.
    if (!BytesWanted(fp, n, wanted) || length + wanted > maxTextLength)
        return false;
    Reserve(static_cast<unsigned>(length + wanted), false);
    size_t got = std::fread(data + length, 1, static_cast<size_t>(wanted), fp);
    // A short read keeps the bytes that arrived, though the call returns false.
    length += static_cast<unsigned>(got);
    data[length] = '\0';
    return got == wanted;
}

bool StringC::AppendFile(const char* path)
{
    FILE* fp = path ? OpenRegularStream(path, "r") : nullptr;
    if (!fp)
        return false;
    bool ok = AppendFile(fp, -1);
    std::fclose(fp);
    return ok;
}

// The old text stays when the size cannot be told or is too large. Once reading starts it is lost,
// even if the read falls short.
bool StringC::ReadFile(FILE* fp, int n)
{
    uint64_t wanted;
    if (!BytesWanted(fp, n, wanted) || wanted > maxTextLength)
        return false;
    Reserve(static_cast<unsigned>(wanted), autoShrink);
    size_t got = std::fread(data, 1, static_cast<size_t>(wanted), fp);
    length = static_cast<unsigned>(got);
    data[length] = '\0';
    return got == wanted;
}

bool StringC::ReadFile(const char* path)
{
    FILE* fp = path ? OpenRegularStream(path, "r") : nullptr;
    if (!fp)
        return false;
    bool ok = ReadFile(fp, -1);
    std::fclose(fp);
    return ok;
}

bool StringC::WriteFile(FILE* fp) const
{
    if (!fp)
        return false;
    bool ok = std::fwrite(data ? data : "", 1, length, fp) == length;
    // The flush comes before ok in the condition, so that it also runs after a failed write.
    return std::fflush(fp) == 0 && ok;
}

bool StringC::WriteFile(const char* path) const
{
    FILE* fp = path ? OpenRegularStream(path, "w+") : nullptr;
    if (!fp)
        return false;
    bool ok = WriteFile(fp);
    // fclose is called first for the same reason: the stream must be closed whatever ok says.
    return std::fclose(fp) == 0 && ok;
}

// Can cut the text when autoShrink is on and n is below length. One byte of the capacity belongs
// to the NUL.
unsigned StringC::SetCapacity(unsigned n)
{
    Reserve(n, autoShrink);
    return capacity - 1;
}

void StringC::AutoShrink(bool on)
{
    if (on == autoShrink)
        return;
    autoShrink = on;
    if (on)
        Reserve(length, true);
}

// The string now owns s and will free it with delete[]. s must not be the present buffer, which is
// freed first. Its real size is unknown, so capacity covers just the text and the next append
// reallocates.
void StringC::Adopt(char* s)
{
    delete[] data;
    data = s;
    length = s ? CheckedLength(std::strlen(s)) : 0;
    capacity = s ? length + 1 : 0;
}

// A SubStringRefC made earlier keeps its parent but points into the buffer that moved away;
// assigning to it then appends at the end.
void StringC::Swap(StringC& other)
{
    std::swap(data, other.data);
    std::swap(length, other.length);
    std::swap(capacity, other.capacity);
}

int Compare(const char* s, const StringC& text)
{
    return CharSpanC(s).Compare(CharSpanC(text));
}

StringC SystemErrorText(int errnum)
{
    if (errnum == NotRegularFileError)
        return StringC("Not a regular file");
    // strerror may reuse its buffer on a later call, so the text is copied at once.
    return StringC(std::strerror(errnum));
}

// The concatenation result: default settings and the smallest buffer of
// 32-byte blocks that holds both texts.
static StringC Joined(const CharSpanC& a, const CharSpanC& b)
{
    // Starting from null keeps the step at 32, where the default constructor would have moved it
    // to 64. Lengths 40 and 30 need 71 bytes and get 96, and both appends then fit without another
    // allocation.
    StringC result(static_cast<const char*>(nullptr));
    result.Reserve(CheckedLength(static_cast<uint64_t>(a.length) + b.length), false);
    result.Append(a.data, a.length);
    result.Append(b.data, b.length);
    return result;
}

StringC operator+(const StringC& a, const StringC& b)
{
    return Joined(a, b);
}
StringC operator+(const StringC& a, const SubStringRefC& b)
{
    return Joined(a, b);
}
StringC operator+(const StringC& a, const CharSpanC& b)
{
    return Joined(a, b);
}
StringC operator+(const StringC& a, const char* b)
{
    return Joined(a, CharSpanC(b));
}
StringC operator+(const char* a, const StringC& b)
{
    return Joined(CharSpanC(a), b);
}
StringC operator+(const StringC& a, char c)
{
    return Joined(a, CharSpanC(&c, 1));
}

StringC operator+(char c, const StringC& b)
{
    return Joined(CharSpanC(&c, c ? 1 : 0), b);
}

StringC operator+(const StringC& a, int n)
{
    char d[24];
    return Joined(a, Decimal(d, sizeof d, "%d", n));
}

StringC operator+(int n, const StringC& b)
{
    char d[24];
    return Joined(Decimal(d, sizeof d, "%d", n), b);
}

StringC operator+(const StringC& a, unsigned n)
{
    char d[24];
    return Joined(a, Decimal(d, sizeof d, "%u", n));
}

StringC operator+(unsigned n, const StringC& b)
{
    char d[24];
    return Joined(Decimal(d, sizeof d, "%u", n), b);
}

StringC operator+(const StringC& a, long n)
{
    char d[24];
    return Joined(a, Decimal(d, sizeof d, "%ld", n));
}

StringC operator+(long n, const StringC& b)
{
    char d[24];
    return Joined(Decimal(d, sizeof d, "%ld", n), b);
}

StringC operator+(const StringC& a, unsigned long n)
{
    char d[24];
    return Joined(a, Decimal(d, sizeof d, "%lu", n));
}

StringC operator+(unsigned long n, const StringC& b)
{
    char d[24];
    return Joined(Decimal(d, sizeof d, "%lu", n), b);
}

SubStringRefC& SubStringRefC::operator=(const StringC& s)
{
    Replace(s.data, s.length);
    return *this;
}

SubStringRefC& SubStringRefC::operator=(const CharSpanC& s)
{
    Replace(s.data, s.length);
    return *this;
}

SubStringRefC& SubStringRefC::operator=(const char* s)
{
    Replace(s, s ? CheckedLength(std::strlen(s)) : 0);
    return *this;
}

SubStringRefC& SubStringRefC::operator=(const SubStringRefC& s)
{
    Replace(s.data, s.length);
    return *this;
}

// Rebuilds the parent as head, new text and tail: for "hello"(1, 3) = "XY" the tail "o" is saved,
// the text is cut to "h", and "XY" and "o" follow, giving "hXYo".
void SubStringRefC::Replace(const char* text, unsigned len)
{
    if (!parent)
        return;
    StringC& whole = *parent;
    // A reference made before the parent changed may no longer lie inside
    // it; it then stands for an empty part at the end.
    unsigned offset = 0;
    unsigned partLength = 0;
    if (data && whole.data) {
        if (Within(data, whole.data, whole.length)) {
            offset = static_cast<unsigned>(data - whole.data);
            unsigned rest = whole.length - offset;
            partLength = length < rest ? length : rest;
        } else {
            offset = whole.length;
        }
    }
    if (!text)
        len = 0;
    // Saved before the cut, since Clear overwrites the byte at offset and may move the text to a
    // smaller buffer.
    StringC tail(CharSpanC(whole.data ? whole.data + offset + partLength : nullptr,
                           whole.length - offset - partLength));
    if (!Within(text, whole.data, whole.length)) {
        whole.Clear(offset);
        whole.Append(text, len);
        whole.Append(tail.data, tail.length);
        return;
    }
    // The new text lies in the parent, so head, new text and tail are all copied before the parent
    // changes. With "abcd", assigning part (2, 2) to part (0, 1) gives "cdbcd".
    unsigned available = static_cast<unsigned>(whole.data + whole.length - text);
    StringC head(CharSpanC(whole.data, offset));
    StringC inserted(CharSpanC(text, len < available ? len : available));
    whole = head;
    whole += inserted;
    whole += tail;
}

// The operands stand the other way round than in the overload for StringC, so the sign of the
// result is reversed.
int Compare(const char* s, const SubStringRefC& part)
{
    return CharSpanC(part).Compare(CharSpanC(s));
}

StringC operator+(const SubStringRefC& a, const StringC& b)
{
    return Joined(a, b);
}
StringC operator+(const SubStringRefC& a, const SubStringRefC& b)
{
    return Joined(a, b);
}
StringC operator+(const SubStringRefC& a, const char* b)
{
    return Joined(a, CharSpanC(b));
}
StringC operator+(const char* a, const SubStringRefC& b)
{
    return Joined(CharSpanC(a), b);
}
