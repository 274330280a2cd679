#include "mailstore/IndexRecordC.h"

#include "mailstore/IndexHash.h"
#include "mailstore/IndexLine.h"

#include <cstring>

// "%08x %08x %08x ": the counts that open every line.
static const unsigned countsLength = 27;

// The width of the hash field.
static const int hashDigits = 16;

// ---- Writing.

static void PutHex(std::string& out, unsigned long long value, int width)
{
    char digits[16];
    int at = 16;
    do {
        digits[--at] = "0123456789abcdef"[value & 15];
        value >>= 4;
    } while (value != 0 || 16 - at < width);
    out.append(digits + at, static_cast<size_t>(16 - at));
}

static void PutNumber(std::string& out, long long value)
{
    out += '\t';
    if (value < 0) {
        out += '-';
        PutHex(out, static_cast<unsigned long long>(-(value + 1)) + 1, 1);
    } else {
        PutHex(out, static_cast<unsigned long long>(value), 1);
    }
}

static void PutText(std::string& out, const StringC& text, bool tabFirst = true)
{
    if (tabFirst)
        out += '\t';
    // Most texts need no escape: three fast searches spare a test per byte.
    if (text.length == 0 || (!std::memchr(text.data, '\\', text.length) &&
                             !std::memchr(text.data, '\t', text.length) &&
                             !std::memchr(text.data, '\n', text.length))) {
        out.append(text.data ? text.data : "", text.length);
        return;
    }
    unsigned start = 0;
    for (unsigned i = 0; i < text.length; ++i) {
        char c = text.data[i];
        if (c != '\\' && c != '\t' && c != '\n')
            continue;
        out.append(text.data + start, i - start);
        out += '\\';
        out += c == '\t' ? 't' : c == '\n' ? 'n' : '\\';
        start = i + 1;
    }
    if (text.length > start)
        out.append(text.data + start, text.length - start);
}

void IndexRecordC::FormatCounts(std::string& out) const
{
    PutHex(out, status, 8);
    out += ' ';
    PutHex(out, static_cast<uint32_t>(bodyBytes), 8);
    out += ' ';
    PutHex(out, static_cast<uint32_t>(bodyLines), 8);
    out += ' ';
}

void IndexRecordC::Format(std::string& out) const
{
    size_t start = out.size();
    FormatCounts(out);
    PutText(out, id, false);
    PutNumber(out, headerOffset);
    PutNumber(out, headerBytes);
    PutNumber(out, headerLines);
    PutNumber(out, bodyOffset);
    PutNumber(out, flags);
    PutNumber(out, date);
    PutText(out, subject);
    PutText(out, dateText);
    PutText(out, threadKey);
    PutText(out, separator);
    PutText(out, fromItems);
    out += '\t';
    PutHex(out, IndexHash(indexHashStart, out.data() + start, out.size() - start), hashDigits);
    out += '\n';
}

bool IndexRecordC::Recount(const CharSpanC& line, std::string& out) const
{
    IndexRecordC stored;
    if (!stored.Parse(line))
        return false;
    size_t start = out.size();
    FormatCounts(out);
    unsigned hashed = line.length - hashDigits;
    out.append(line.data + countsLength, hashed - countsLength);
    PutHex(out, IndexHash(indexHashStart, out.data() + start, out.size() - start), hashDigits);
    return true;
}

// ---- Reading.

namespace {

// The fields of a record line one after another.
class FieldReaderC {
public:
    FieldReaderC(const CharSpanC& line, unsigned start) : line(line), at(start) {}

    // The next field as stored; false past the line's end.
    bool Next(CharSpanC& field)
    {
        if (at > line.length)
            return false;
        const void* tab =
            at < line.length ? std::memchr(line.data + at, '\t', line.length - at) : nullptr;
        unsigned end = tab ? static_cast<unsigned>(static_cast<const char*>(tab) - line.data)
                           : line.length;
        field = CharSpanC(line.data + at, end - at);
        at = end + 1;
        return true;
    }
    bool Number(long long& value)
    {
        CharSpanC field;
        if (!Next(field) || field.length == 0 || field.length > 17)
            return false;
        unsigned i = field.data[0] == '-' ? 1 : 0;
        if (i == field.length)
            return false;
        unsigned long long magnitude = 0;
        for (; i < field.length; ++i) {
            char c = field.data[i];
            int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (digit < 0)
                return false;
            magnitude = magnitude * 16 + static_cast<unsigned>(digit);
        }
        if (magnitude > 0x7fffffffffffffffULL)
            return false;
        value = field.data[0] == '-' ? -static_cast<long long>(magnitude)
                                     : static_cast<long long>(magnitude);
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
        return Next(field) && Unescape(field, out);
    }
    bool AtEnd() const { return at > line.length; }

    static bool Unescape(const CharSpanC& field, StringC& out)
    {
        out.Clear();
        if (field.length == 0 || !std::memchr(field.data, '\\', field.length)) {
            out.Append(field.data, field.length);
            return true;
        }
        out.Reserve(field.length, false);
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
            out += c;
        }
        return true;
    }

private:
    CharSpanC line;
    unsigned at;
};

}  // namespace

bool IndexRecordC::Parse(const CharSpanC& line)
{
    IndexLineT counts;
    // The counts as the record writes them, eight digits and a blank each;
    // an id may begin with white space.
    if (line.length < countsLength || ParseIndexLine(line(0, countsLength), counts) != 3 ||
        line.data[8] != ' ' || line.data[17] != ' ' || line.data[countsLength - 1] != ' ')
        return false;
    status = counts.status;
    bodyBytes = counts.bytes;
    bodyLines = counts.lines;
    // A record whose line was changed or cut is none.  The hash covers the
    // whole line; that of an older record, all but its counts.
    if (line.length < countsLength + hashDigits + 1 ||
        line.data[line.length - hashDigits - 1] != '\t')
        return false;
    unsigned hashed = line.length - hashDigits;
    auto hashIs = [&](unsigned from) {
        std::string stored;
        PutHex(stored, IndexHash(indexHashStart, line.data + from, hashed - from), hashDigits);
        return std::memcmp(stored.data(), line.data + hashed, hashDigits) == 0;
    };
    countsProven = hashIs(0);
    if (!countsProven && !hashIs(countsLength))
        return false;
    FieldReaderC fields(line(0, hashed - 1), countsLength);
    long long flagWord = 0;
    bool ok = fields.Text(id) && fields.Number(headerOffset) && fields.Number(headerBytes) &&
              fields.Number(headerLines) && fields.Number(bodyOffset) &&
              fields.Number(flagWord) && fields.Number(date) && fields.Text(subject) &&
              fields.Text(dateText) && fields.Text(threadKey) && fields.Text(separator) &&
              fields.Text(fromItems);
    flags = static_cast<unsigned>(flagWord);
    return ok && fields.AtEnd() && flagWord >= 0 && flagWord <= 0xff && headerOffset >= 0 &&
           bodyOffset >= headerOffset;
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
    return FieldReaderC::Unescape(stored, text) && CharSpanC(text).Compare(id) == 0;
}
