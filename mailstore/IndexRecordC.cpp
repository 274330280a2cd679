#include "mailstore/IndexRecordC.h"

#include "mailstore/IndexHash.h"

#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

// "%08x %08x %08x ": the counts that open every line.
static const unsigned countsLength = 27;

// The width of the hash field.
static const int hashDigits = 16;

IndexRecordC::IndexRecordC()
{
    for (StringC* text : {&id, &subject, &dateText, &threadKey, &separator})
        text->autoShrink = false;
}

IndexRecordC::AddressPartsC::AddressPartsC()
{
    for (StringC* part : {&text, &address, &name})
        part->autoShrink = false;
}

// ---- Writing.

// Writes value in hexadecimal, at least width digits, at at; returns the
// end.
static char* PutHexAt(char* at, unsigned long long value, int width)
{
    char digits[16];
    int first = 16;
    do {
        digits[--first] = "0123456789abcdef"[value & 15];
        value >>= 4;
    } while (value != 0 || 16 - first < width);
    std::memcpy(at, digits + first, static_cast<size_t>(16 - first));
    return at + (16 - first);
}

static void PutHex(std::string& out, unsigned long long value, int width)
{
    char digits[16];
    out.append(digits, static_cast<size_t>(PutHexAt(digits, value, width) - digits));
}

namespace {

// The fields of a record written one after another at the end of a string:
// a save writes a record per message.  The room made at the start is a
// guess that spares growing the string; every write makes sure of its own
// room, so a guess that falls short costs a copy, never a byte past the end.
class FieldWriterC {
public:
    FieldWriterC(std::string& text, size_t room) : out(text), start(text.size()), used(start)
    {
        out.resize(start + room);
    }
    // The room not used goes again.
    ~FieldWriterC() { out.resize(used); }
    FieldWriterC(const FieldWriterC&) = delete;
    FieldWriterC& operator=(const FieldWriterC&) = delete;

    size_t Written() const { return used; }
    const char* Start() const { return out.data() + start; }

    void Char(char c)
    {
        *Room(1) = c;
        ++used;
    }
    void Hex(unsigned long long value, int width)
    {
        char* at = Room(16);
        used += static_cast<size_t>(PutHexAt(at, value, width) - at);
    }
    void Number(long long value)
    {
        Char('\t');
        if (value < 0) {
            Char('-');
            Hex(static_cast<unsigned long long>(-(value + 1)) + 1, 1);
        } else {
            Hex(static_cast<unsigned long long>(value), 1);
        }
    }
    void Text(const StringC& text, bool tabFirst = true)
    {
        if (tabFirst)
            Char('\t');
        if (text.length == 0)
            return;
        char* at = Room(2 * static_cast<size_t>(text.length));
        char* const from = at;
        // Most texts need no escape: three fast searches spare a test per
        // byte.
        if (!std::memchr(text.data, '\\', text.length) &&
            !std::memchr(text.data, '\t', text.length) &&
            !std::memchr(text.data, '\n', text.length)) {
            std::memcpy(at, text.data, text.length);
            at += text.length;
        } else {
            for (unsigned i = 0; i < text.length; ++i) {
                char c = text.data[i];
                if (c == '\\' || c == '\t' || c == '\n') {
                    *at++ = '\\';
                    c = c == '\t' ? 't' : c == '\n' ? 'n' : '\\';
                }
                *at++ = c;
            }
        }
        used += static_cast<size_t>(at - from);
    }
    // The room a text may take, escaped, with its tab.
    static size_t TextRoom(const StringC& text) { return 1 + 2 * static_cast<size_t>(text.length); }
    // The room a number may take: a tab, a sign and 16 digits.
    static constexpr size_t numberRoom = 18;

private:
    // Where n more bytes may go; the string grows when the guess fell short.
    char* Room(size_t n)
    {
        if (out.size() - used < n)
            out.resize(std::max(2 * out.size(), used + n));
        return &out[used];
    }

    std::string& out;
    size_t start;
    size_t used;
};

}  // namespace

// The status word and the body's counts, eight digits and a blank each.
static void PutCounts(FieldWriterC& fields, uint32_t status, long bodyBytes, long bodyLines)
{
    for (uint32_t count :
         {status, static_cast<uint32_t>(bodyBytes), static_cast<uint32_t>(bodyLines)}) {
        fields.Hex(count, 8);
        fields.Char(' ');
    }
}

void IndexRecordC::FormatCounts(std::string& out) const
{
    FieldWriterC fields(out, countsLength);
    PutCounts(fields, status, bodyBytes, bodyLines);
}

void IndexRecordC::Format(std::string& out) const
{
    // What the fields take at most, so that the string grows once.
    size_t room = countsLength + 1 + 2 * static_cast<size_t>(id.length) +
                  FieldWriterC::TextRoom(subject) + FieldWriterC::TextRoom(dateText) +
                  FieldWriterC::TextRoom(threadKey) + FieldWriterC::TextRoom(separator) +
                  (9 + fromCount) * FieldWriterC::numberRoom + 1 + hashDigits + 1;
    for (unsigned i = 0; i < fromCount; ++i)
        room += FieldWriterC::TextRoom(from[i].text) + FieldWriterC::TextRoom(from[i].address) +
                FieldWriterC::TextRoom(from[i].name);
    FieldWriterC fields(out, room);
    PutCounts(fields, status, bodyBytes, bodyLines);
    fields.Text(id, false);
    for (long long number : {static_cast<long long>(headerOffset),
                             static_cast<long long>(headerBytes),
                             static_cast<long long>(headerLines),
                             static_cast<long long>(bodyOffset), static_cast<long long>(flags),
                             date})
        fields.Number(number);
    for (const StringC* text : {&subject, &dateText, &threadKey, &separator})
        fields.Text(*text);
    fields.Number(static_cast<long long>(headerSample >> 32));
    fields.Number(static_cast<long long>(headerSample & 0xffffffffULL));
    fields.Number(fromCount);
    for (unsigned i = 0; i < fromCount; ++i) {
        fields.Text(from[i].text);
        fields.Text(from[i].address);
        fields.Number(from[i].at);
        fields.Text(from[i].name);
    }
    fields.Char('\t');
    const char* line = fields.Start();
    fields.Hex(IndexWordHash(line, fields.Written() - (line - out.data())), hashDigits);
    fields.Char('\n');
}

unsigned IndexRecordC::SampleLength(long headerBytes)
{
    return headerBytes <= 0                                 ? 0
           : headerBytes < static_cast<long>(sampleBytes) ? static_cast<unsigned>(headerBytes)
                                                            : sampleBytes;
}

uint64_t IndexRecordC::HeaderSample(const char* block, long headerBytes)
{
    return IndexWordHash(block, SampleLength(headerBytes));
}

bool IndexRecordC::Recount(const CharSpanC& line, std::string& out) const
{
    // Read in place: only whether the line is a whole record matters.
    IndexRecordC stored;
    if (!stored.Parse(line, Reading::InPlace) || stored.older)
        return false;
    size_t start = out.size();
    FormatCounts(out);
    unsigned hashed = line.length - hashDigits;
    out.append(line.data + countsLength, hashed - countsLength);
    PutHex(out, IndexWordHash(out.data() + start, out.size() - start), hashDigits);
    return true;
}

// ---- Reading.

namespace {

// The value of each byte as a lower-case hexadecimal digit, -1 for none:
// a reopen reads some forty digits per record.
struct HexDigitsC {
    constexpr HexDigitsC() : value()
    {
        for (int c = 0; c < 256; ++c)
            value[c] = c >= '0' && c <= '9'   ? static_cast<signed char>(c - '0')
                       : c >= 'a' && c <= 'f' ? static_cast<signed char>(c - 'a' + 10)
                                              : -1;
    }
    signed char value[256];
};

constexpr HexDigitsC hexDigits;

}  // namespace

static int HexDigit(char c)
{
    return hexDigits.value[static_cast<unsigned char>(c)];
}

// Reads the eight lower-case hexadecimal digits at text, the first the
// highest; false when any of the bytes is none.  A record opens with three
// such counts and ends with a hash of sixteen digits: a word at a time spares
// a test and a look-up per digit.
static inline bool HexDigits8(const char* text, uint32_t& value)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    const uint64_t ones = 0x0101010101010101ULL, high = 0x8080808080808080ULL;
    uint64_t word;
    std::memcpy(&word, text, 8);
    if (word & high)
        return false;
    // With no byte's top bit set, adding 0x80 - n to every byte sets the top
    // bit of those at least n, without a carry into the next.
    auto atLeast = [&](unsigned n) { return (word + ones * (0x80 - n)) & high; };
    const uint64_t digit = atLeast('0') & ~atLeast('9' + 1);
    const uint64_t letter = atLeast('a') & ~atLeast('f' + 1);
    if ((digit | letter) != high)
        return false;
    // Each byte's value, then pairs, fours and all eight put together, the
    // first byte (the lowest in the word) the highest digit.
    uint64_t v = (word & ones * 0x0f) + (letter >> 7) * 9;
    v = (v & 0x000f000f000f000fULL) << 4 | (v >> 8 & 0x000f000f000f000fULL);
    v = (v & 0x000000ff000000ffULL) << 8 | (v >> 16 & 0x000000ff000000ffULL);
    value = static_cast<uint32_t>((v & 0xffff) << 16 | (v >> 32 & 0xffff));
    return true;
#else
    uint32_t sum = 0;
    for (int i = 0; i < 8; ++i) {
        int digit = HexDigit(text[i]);
        if (digit < 0)
            return false;
        sum = sum << 4 | static_cast<unsigned>(digit);
    }
    value = sum;
    return true;
#endif
}

namespace {

// The fields of a record line one after another.
class FieldReaderC {
public:
    // A line without a backslash has no escapes to check or undo, which
    // one search tells for all its fields.  slack: how many bytes past the
    // line's end may be read (never used): a record's fields are followed
    // by its hash, which lets the search for a tab look at 16 bytes at a
    // time without a call.
    FieldReaderC(const CharSpanC& line, unsigned start, unsigned slack = 0)
        : line(line), at(start), plain(!line.length || !std::memchr(line.data, '\\', line.length)),
          wide(slack >= wideSlack)
    {
    }

    // The bytes past the end that a wide search may read.
    static constexpr unsigned wideSlack = 15;

    // The next field as stored; false past the line's end.
    bool Next(CharSpanC& field)
    {
        if (at > line.length)
            return false;
        unsigned end = at < line.length ? TabFrom(at) : line.length;
        field = CharSpanC(line.data + at, end - at);
        at = end + 1;
        return true;
    }
    // Read in place, without looking for the tab first: a record holds a
    // dozen numbers.
    bool Number(long long& value)
    {
        if (at > line.length)
            return false;
        unsigned i = at;
        bool negative = i < line.length && line.data[i] == '-';
        if (negative)
            ++i;
        unsigned first = i;
        // At most 16 digits, the loop bound for both tests; the field must
        // end at the tab or the line's end.
        unsigned last = std::min(line.length, first + 16);
        unsigned long long magnitude = 0;
        for (int digit; i < last && (digit = HexDigit(line.data[i])) >= 0; ++i)
            magnitude = magnitude * 16 + static_cast<unsigned>(digit);
        if (i == first || (i < line.length && line.data[i] != '\t') ||
            magnitude > 0x7fffffffffffffffULL)
            return false;
        value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
        at = i + 1;
        return true;
    }
    bool Number(long& value)
    {
        long long wide;
        if (!Number(wide))
            return false;
        value = static_cast<long>(wide);
        return true;
    }
    bool Text(StringC& out)
    {
        CharSpanC field;
        return Next(field) && Unescape(field, &out, plain);
    }
    // The text into read: where the line holds it when it needs no
    // unescaping and no copy, else from out, which then holds it.
    bool Text(StringC& out, CharSpanC& read, bool copy)
    {
        if (!plain || copy) {
            if (!Text(out))
                return false;
            read = out.data ? CharSpanC(out) : CharSpanC("");
            return true;
        }
        return Next(read);
    }

    // Checks the escapes of a text field without keeping it.
    bool SkipText()
    {
        CharSpanC field;
        return Next(field) && Unescape(field, nullptr, plain);
    }
    bool AtEnd() const { return at > line.length; }
    unsigned Position() const { return at; }

    // The field's text, into out unless it is null; false when an escape
    // is none of the three.  plain: the field is known to hold no escape.
    static bool Unescape(const CharSpanC& field, StringC* out, bool plain = false)
    {
        if (out) {
            // A record read again and again keeps its strings' room.
            out->autoShrink = false;
            out->Clear();
        }
        if (plain || field.length == 0 || !std::memchr(field.data, '\\', field.length)) {
            if (out)
                out->Append(field.data, field.length);
            return true;
        }
        if (out)
            out->Reserve(field.length, false);
        for (unsigned i = 0; i < field.length; ++i) {
            char c = field.data[i];
            if (c == '\\') {
                if (++i == field.length)
                    return false;
                c = field.data[i];
                if (c == 't')
                    c = '\t';
                else if (c == 'n')
                    c = '\n';
                else if (c != '\\')
                    return false;
            }
            if (out)
                *out += c;
        }
        return true;
    }

private:
    // Where the first tab from start (before the line's end) lies, else the
    // line's end.
    unsigned TabFrom(unsigned start) const
    {
#ifdef __SSE2__
        if (wide) {
            // Each load begins before the line's end and so reads at most
            // wideSlack bytes past it; a tab found there counts as none.
            const __m128i tab = _mm_set1_epi8('\t');
            const unsigned left = line.length - start;
            for (unsigned off = 0;; off += 16) {
                const __m128i bytes =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data + start + off));
                unsigned mask =
                    static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, tab)));
                if (mask) {
                    unsigned found = off + static_cast<unsigned>(__builtin_ctz(mask));
                    return found < left ? start + found : line.length;
                }
                if (off + 16 >= left)
                    return line.length;
            }
        }
#endif
        const void* tab = std::memchr(line.data + start, '\t', line.length - start);
        return tab ? static_cast<unsigned>(static_cast<const char*>(tab) - line.data)
                   : line.length;
    }

    CharSpanC line;
    unsigned at;
    bool plain;
    bool wide;
};

}  // namespace

// Reads the From list stored in fields, its count and each address's four
// fields, into record unless it is null; count becomes the number of
// addresses.  False when they are no whole list.
static bool ReadAddresses(const CharSpanC& stored, IndexRecordC* record, unsigned& count,
                          unsigned slack = 0)
{
    FieldReaderC fields(stored, 0, slack);
    long long stated = 0;
    count = 0;
    if (!fields.Number(stated) || stated < 0 || stated > stored.length)
        return false;
    auto addresses = static_cast<unsigned>(stated);
    if (record && record->from.size() < addresses)
        record->from.resize(addresses);
    bool ok = true;
    for (unsigned i = 0; ok && i < addresses; ++i) {
        if (!record) {
            long at;
            ok = fields.SkipText() && fields.SkipText() && fields.Number(at) && fields.SkipText();
            continue;
        }
        IndexRecordC::AddressPartsC& parts = record->from[i];
        ok = fields.Text(parts.text) && fields.Text(parts.address) && fields.Number(parts.at) &&
             fields.Text(parts.name);
    }
    if (!ok || !fields.AtEnd())
        return false;
    count = addresses;
    return true;
}

bool IndexRecordC::ReadFrom(const CharSpanC& fields)
{
    return ReadAddresses(fields, this, fromCount);
}

bool IndexRecordC::Parse(const CharSpanC& line, Reading reading)
{
    // The counts as the record writes them, eight digits and a blank each;
    // an id may begin with white space.
    uint32_t counts[3];
    if (line.length < countsLength)
        return false;
    for (int n = 0; n < 3; ++n) {
        const char* field = line.data + 9 * n;
        if (!HexDigits8(field, counts[n]) || field[8] != ' ')
            return false;
    }
    status = counts[0];
    bodyBytes = counts[1];
    bodyLines = counts[2];
    // A record whose line was changed or cut is none.  The hash covers the
    // whole line; that of an older record, all but its counts.
    if (line.length < countsLength + hashDigits + 1 ||
        line.data[line.length - hashDigits - 1] != '\t')
        return false;
    unsigned hashed = line.length - hashDigits;
    uint32_t hashHigh, hashLow;
    if (!HexDigits8(line.data + hashed, hashHigh) || !HexDigits8(line.data + hashed + 8, hashLow))
        return false;
    const uint64_t storedHash = static_cast<uint64_t>(hashHigh) << 32 | hashLow;
    older = false;
    countsProven = IndexWordHash(line.data, hashed) == storedHash;
    if (!countsProven) {
        older = true;
        countsProven = IndexHash(indexHashStart, line.data, hashed) == storedHash;
        return countsProven ||
               IndexHash(indexHashStart, line.data + countsLength, hashed - countsLength) ==
                   storedHash;
    }
    const CharSpanC hashedFields = line(0, hashed - 1);
    // The hash field, a tab and 16 digits, follows the fields.
    FieldReaderC fields(hashedFields, countsLength, hashDigits + 1);
    long long flagWord = 0, sampleHigh = 0, sampleLow = 0;
    const bool whole = reading == Reading::Whole;
    bool ok = fields.Text(id, read.id, whole) && fields.Number(headerOffset) &&
              fields.Number(headerBytes) && fields.Number(headerLines) &&
              fields.Number(bodyOffset) && fields.Number(flagWord) && fields.Number(date) &&
              fields.Text(subject, read.subject, whole) &&
              fields.Text(dateText, read.dateText, whole) &&
              fields.Text(threadKey, read.threadKey, whole) &&
              fields.Text(separator, read.separator, whole) && fields.Number(sampleHigh) &&
              fields.Number(sampleLow);
    headerSample = static_cast<uint64_t>(sampleHigh) << 32 | static_cast<uint64_t>(sampleLow);
    flags = static_cast<unsigned>(flagWord);
    fromCount = 0;
    ok = ok && fields.Position() <= hashedFields.length;
    fromFields = ok ? hashedFields(fields.Position(), hashedFields.length - fields.Position())
                    : CharSpanC();
    unsigned addresses = 0;
    ok = ok && ReadAddresses(fromFields, whole ? this : nullptr, whole ? fromCount : addresses,
                             hashDigits + 1);
    return ok && flagWord >= 0 && flagWord <= 0xff && headerOffset >= 0 &&
           bodyOffset >= headerOffset && sampleHigh >= 0 && sampleHigh <= 0xffffffffLL &&
           sampleLow >= 0 && sampleLow <= 0xffffffffLL;
}

CharSpanC IndexRecordC::StoredId(const CharSpanC& line)
{
    if (line.length < countsLength)
        return CharSpanC();
    CharSpanC rest = line(countsLength, line.length - countsLength);
    const char* tab = rest.Find('\t');
    return tab ? CharSpanC(rest.data, static_cast<unsigned>(tab - rest.data)) : rest;
}

bool IndexRecordC::SameText(const CharSpanC& stored, const CharSpanC& id)
{
    if (stored.length == 0 || !std::memchr(stored.data, '\\', stored.length))
        return stored.Compare(id) == 0;
    StringC text;
    return FieldReaderC::Unescape(stored, &text) && CharSpanC(text).Compare(id) == 0;
}
