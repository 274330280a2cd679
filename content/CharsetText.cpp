#include "content/CharsetText.h"

#include "content/CharsetTableC.h"
#include "content/MailText.h"
#include "foundation/StringC.h"
#include "foundation/Trace.h"
#include "foundation/Utf8Text.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <string>
#include <vector>

namespace {

const iconv_t noConverter = reinterpret_cast<iconv_t>(-1);

// Only a plain set name reaches iconv: its "//TRANSLIT" and "//IGNORE"
// suffixes would let a message change how its text is converted.
bool IsPlainName(const CharSpanC& name)
{
    if (name.length == 0 || name.length > 40)
        return false;
    for (unsigned i = 0; i < name.length; ++i) {
        unsigned char c = static_cast<unsigned char>(name.data[i]);
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.' && c != ':')
            return false;
    }
    return true;
}

bool Named(const CharSpanC& name, const char* what)
{
    return name.Equals(CharSpanC(what), 0, false);
}

CharsetKind KindOf(const CharSpanC& name)
{
    return CharsetTableC::Shared().KindOf(name);
}

// Names under which 8-bit bytes say nothing of their set.
bool IsUnlabelled(CharsetKind kind)
{
    return kind == CharsetKind::Unlabelled || kind == CharsetKind::Ascii;
}

// RFC 2781, 4.3: text labelled "utf-16" without a byte-order mark is
// big-endian (Unicode says the same of "utf-32" and "ucs-2"); iconv would
// read it in the machine's order.  A mark names the order and is dropped
// from text: iconv's own reading of it would stay with a kept converter
// after reset.
StringC SourceSetName(const CharSpanC& name, CharSpanC& text)
{
    auto dropMark = [&](const char* mark, unsigned length) {
        if (text.length < length || std::memcmp(text.data, mark, length) != 0)
            return false;
        text = text(length, text.length - length);
        return true;
    };
    bool ucs2 = Named(name, "ucs-2");
    if (ucs2 || Named(name, "utf-16")) {
        StringC set(ucs2 ? "UCS-2" : "UTF-16");
        if (dropMark("\xFF\xFE", 2))
            return set + "LE";
        dropMark("\xFE\xFF", 2);
        return set + "BE";
    }
    if (Named(name, "utf-32")) {
        if (dropMark("\xFF\xFE\0\0", 4))
            return StringC("UTF-32LE");
        dropMark("\0\0\xFE\xFF", 4);
        return StringC("UTF-32BE");
    }
    return StringC(name);
}

// One converter per direction and set, opened once: iconv_open reads the
// C library's module table.  The number kept is bounded, since the names
// come from mail.
struct ConverterC {
    std::string key;
    iconv_t cd;
};

struct ConvertersC {
    std::vector<ConverterC> kept;
    ~ConvertersC()
    {
        for (const ConverterC& c : kept)
            if (c.cd != noConverter)
                iconv_close(c.cd);
    }
};

iconv_t Converter(const char* to, const char* from)
{
    static ConvertersC converters;
    std::string key = std::string(to) + "<" + from;
    for (const ConverterC& c : converters.kept)
        if (c.key == key) {
            if (c.cd != noConverter)
                iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
            return c.cd;
        }
    if (converters.kept.size() >= 64) {
        if (converters.kept.back().cd != noConverter)
            iconv_close(converters.kept.back().cd);
        converters.kept.pop_back();
    }
    iconv_t cd = iconv_open(to, from);
    converters.kept.push_back({key, cd});
    return cd;
}

// The bytes at the end of UTF-8 text that begin a character and stop
// before its end.
unsigned Utf8UnfinishedTail(const CharSpanC& text)
{
    for (unsigned back = 1; back <= 3 && back <= text.length; ++back) {
        unsigned char c = static_cast<unsigned char>(text.data[text.length - back]);
        if (c < 0x80)
            return 0;
        if (c < 0xC0)
            continue;
        unsigned needed = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        return c >= 0xC2 && c <= 0xF4 && back < needed ? back : 0;
    }
    return 0;
}

// Runs cd over in into out; on a byte sequence the converter refuses, one
// input unit (skip(in, at) bytes) becomes mark.  With unfinished, a
// character that the end of in cuts short is not converted and the count
// of its bytes is stored there.  Returns true when nothing was refused or
// converted irreversibly.
template <typename SkipFn>
bool RunConverter(iconv_t cd, const CharSpanC& in, StringC& out, const char* mark, SkipFn skip,
                  unsigned* unfinished = nullptr)
{
    bool exact = true;
    char* from = const_cast<char*>(in.data);
    size_t left = in.length;
    char buffer[1024];
    for (;;) {
        // With the input used up, one more call writes what a stateful
        // set needs to return to its initial state.
        bool flushing = left == 0;
        char* to = buffer;
        size_t room = sizeof buffer;
        size_t done = iconv(cd, flushing ? nullptr : &from, &left, &to, &room);
        int error = errno;
        out.Append(buffer, static_cast<unsigned>(to - buffer));
        if (done != static_cast<size_t>(-1)) {
            exact = exact && done == 0;
            if (flushing)
                break;
            continue;
        }
        if (error == E2BIG)
            continue;
        if (flushing)
            break;
        if (error == EINVAL && unfinished) {
            *unfinished = static_cast<unsigned>(left);
            left = 0;
            continue;
        }
        exact = false;
        unsigned step = skip(in, static_cast<unsigned>(from - in.data));
        from += step;
        left -= step;
        out += mark;
    }
    return exact;
}

unsigned OneByte(const CharSpanC&, unsigned)
{
    return 1;
}

unsigned OneChar(const CharSpanC& text, unsigned at)
{
    return NextCharStart(text, at) - at;
}

}  // namespace

bool IsUtf8Name(const CharSpanC& charset)
{
    return KindOf(charset) == CharsetKind::Utf8;
}

bool ReadsAsStored(const CharSpanC& text, const CharSpanC& charset)
{
    CharSpanC name = charset;
    name.Trim();
    CharsetKind kind = KindOf(name);
    return IsUnlabelled(kind) || kind == CharsetKind::Utf8 ||
           (kind != CharsetKind::NotAscii && !Has8Bit(text));
}

// AppendAsUtf8, and with unfinished AppendAsUtf8Unfinished.
static bool ConvertToUtf8(const CharSpanC& text, const CharSpanC& charset, StringC& out,
                          unsigned* unfinished)
{
    CharSpanC name = charset;
    name.Trim();
    CharsetKind kind = KindOf(name);
    if (!Has8Bit(text) && kind != CharsetKind::NotAscii) {
        out += text;
        return true;
    }
    if (IsUnlabelled(kind)) {
        AppendUnlabelledAsUtf8(text, out);
        return true;
    }
    if (kind == CharsetKind::Utf8) {
        unsigned tail = unfinished ? Utf8UnfinishedTail(text) : 0;
        if (unfinished)
            *unfinished = tail;
        AppendValidUtf8(CharSpanC(text.data, text.length - tail), out);
        return true;
    }
    CharSpanC bytes = text;
    iconv_t cd =
        IsPlainName(name) ? Converter("UTF-8", SourceSetName(name, bytes).data) : noConverter;
    if (cd == noConverter) {
        Trace(1, "Unknown character set: %.*s", static_cast<int>(name.length), name.data);
        AppendLatin1AsUtf8(text, out);
        return false;
    }
    RunConverter(cd, bytes, out, "\xEF\xBF\xBD", OneByte, unfinished);
    return true;
}

bool AppendAsUtf8(const CharSpanC& text, const CharSpanC& charset, StringC& out)
{
    return ConvertToUtf8(text, charset, out, nullptr);
}

unsigned AppendAsUtf8Unfinished(const CharSpanC& text, const CharSpanC& charset, StringC& out)
{
    unsigned unfinished = 0;
    ConvertToUtf8(text, charset, out, &unfinished);
    return unfinished;
}

bool AppendInCharset(const CharSpanC& utf8, const CharSpanC& charset, StringC& out)
{
    CharSpanC name = charset;
    name.Trim();
    CharsetKind kind = KindOf(name);
    if (kind == CharsetKind::Utf8) {
        AppendValidUtf8(utf8, out);
        return IsValidUtf8(utf8);
    }
    if (kind == CharsetKind::Ascii) {
        for (unsigned at = 0; at < utf8.length; at = NextCharStart(utf8, at))
            out += static_cast<unsigned char>(utf8.data[at]) < 0x80 ? utf8.data[at] : '?';
        return !Has8Bit(utf8);
    }
    iconv_t cd = IsPlainName(name) ? Converter(StringC(name).data, "UTF-8") : noConverter;
    if (cd == noConverter) {
        out += utf8;
        return false;
    }
    return RunConverter(cd, utf8, out, "?", OneChar);
}

bool FitsCharset(const CharSpanC& utf8, const CharSpanC& charset)
{
    StringC ignored;
    return AppendInCharset(utf8, charset, ignored);
}
