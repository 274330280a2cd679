#include "content/MimeParamC.h"

#include "content/CharsetText.h"
#include "foundation/HexDigit.h"
#include "foundation/ProcessSwitches.h"

#include <map>
#include <ostream>
#include <set>
#include <string>

// The first c at or after from that no backslash protects, or length.  A
// backslash protects the one character after it (RFC 822, 3.4.1), so the
// quote after an escaped backslash ends the value.
static unsigned FindUnescaped(const CharSpanC& text, char c, unsigned from)
{
    for (unsigned i = from; i < text.length; i++) {
        if (text.data[i] == '\\')
            i++;
        else if (text.data[i] == c)
            return i;
    }
    return text.length;
}

MimeParamC::MimeParamC(const CharSpanC& list)
{
    // Iterative, so that a list of a million parameters is no deeper a
    // call.
    CharSpanC rest = list;
    rest.Trim();
    MimeParamC* param = this;
    for (;;) {
        unsigned used = param->Parse(rest);
        if (used == 0)
            return;
        rest.CutHead(used);
        // Blanks and semicolons between parameters.
        while (rest.length > 0 && (rest.data[0] == ';' || rest.data[0] == ' ' ||
                                   rest.data[0] == '\t' || rest.data[0] == '\n'))
            rest.CutHead(1);
        rest.Trim();
        if (rest.length == 0)
            break;
        param->next = new MimeParamC;
        param = param->next;
    }
    AddExtendedValues();
}

namespace {

// The sections of one RFC 2231 value: number to text and whether that
// section is percent-encoded ("name*1*=").
using SectionsT = std::map<unsigned, std::pair<CharSpanC, bool>>;

// Sections beyond this are not read: nobody splits a name further.
const unsigned maxSections = 1000;

// RFC 2231, 4: "%" and two hexadecimal digits is a byte; any other "%"
// stands for itself.
void AppendPercentDecoded(const CharSpanC& text, StringC& out)
{
    for (unsigned i = 0; i < text.length; ++i) {
        int high = i + 2 < text.length && text.data[i] == '%' ? HexDigitValue(text.data[i + 1]) : -1;
        int low = high >= 0 ? HexDigitValue(text.data[i + 2]) : -1;
        if (low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text.data[i];
        }
    }
}

// Reads a key of the form base "*", base "*" n or base "*" n "*": the
// section number (0 for the first form) and whether it is encoded.
bool SectionOfKey(const CharSpanC& key, CharSpanC& base, unsigned& number, bool& encoded)
{
    const char* star = key.Find('*');
    if (!star || star == key.data)
        return false;
    base = CharSpanC(key.data, static_cast<unsigned>(star - key.data));
    CharSpanC rest(star + 1, key.length - base.length - 1);
    encoded = rest.length == 0 || rest.data[rest.length - 1] == '*';
    if (rest.length > 0 && rest.data[rest.length - 1] == '*')
        rest.length--;
    number = 0;
    if (rest.length == 0)
        return true;
    if (rest.length > 4 || (rest.length > 1 && rest.data[0] == '0'))
        return false;
    for (unsigned i = 0; i < rest.length; ++i) {
        if (rest.data[i] < '0' || rest.data[i] > '9')
            return false;
        number = number * 10 + static_cast<unsigned>(rest.data[i] - '0');
    }
    return number < maxSections;
}

// Takes "charset'language'" off the front of text; charset stays empty
// when text does not begin so.
void TakeCharset(CharSpanC& text, CharSpanC& charset)
{
    const char* first = text.Find('\'');
    if (!first)
        return;
    unsigned afterFirst = static_cast<unsigned>(first - text.data) + 1;
    const char* second = text(afterFirst, text.length - afterFirst).Find('\'');
    if (!second)
        return;
    charset = text(0, afterFirst - 1);
    text.CutHead(static_cast<unsigned>(second - text.data) + 1);
}

// The sections from 0 up to the first missing one, in UTF-8.  The first,
// when encoded, names the character set and the language.
StringC JoinSections(const SectionsT& sections)
{
    StringC bytes;
    CharSpanC charset;
    for (unsigned n = 0; n < maxSections; ++n) {
        auto found = sections.find(n);
        if (found == sections.end())
            break;
        CharSpanC text = found->second.first;
        if (!found->second.second) {
            bytes += text;
            continue;
        }
        if (n == 0)
            TakeCharset(text, charset);
        AppendPercentDecoded(text, bytes);
    }
    StringC value;
    AppendAsUtf8(bytes, charset, value);
    return value;
}

}  // namespace

void MimeParamC::AddExtendedValues()
{
    // Most lists have no section: they are passed over without a copy.
    bool sections = false;
    for (MimeParamC* p = this; p && !sections; p = p->next)
        sections = p->text.data && p->key.Find('*');
    if (!sections)
        return;
    std::set<std::string> plainKeys;
    std::map<std::string, SectionsT> extended;
    MimeParamC* last = this;
    for (MimeParamC* p = this; p; p = p->next) {
        last = p;
        CharSpanC base;
        unsigned number;
        bool encoded;
        if (!p->text.data)
            continue;
        if (!SectionOfKey(p->key, base, number, encoded))
            plainKeys.insert(std::string(p->key.data, p->key.length));
        else
            extended[std::string(base.data, base.length)].emplace(number,
                                                                  std::make_pair(p->value, encoded));
    }
    for (const auto& value : extended) {
        if (plainKeys.count(value.first) || !value.second.count(0))
            continue;
        StringC joined = JoinSections(value.second);
        last->next = new MimeParamC(CharSpanC(value.first.data(),
                                              static_cast<unsigned>(value.first.size())),
                                    joined);
        last = last->next;
        last->derived = true;
    }
}

MimeParamC::MimeParamC(const CharSpanC& keyText, const CharSpanC& valueText)
{
    text = keyText;
    text += '=';
    text += valueText;
    key = text.Span(0, keyText.length);
    value = text.Span(keyText.length + 1, valueText.length);
}

MimeParamC::~MimeParamC()
{
    MimeParamC* param = next;
    while (param) {
        MimeParamC* following = param->next;
        param->next = nullptr;
        delete param;
        param = following;
    }
}

unsigned MimeParamC::Parse(const CharSpanC& list)
{
    const char* found = list.Find('=');
    unsigned equals = found ? static_cast<unsigned>(found - list.data) : 0;
    // A word before the first ";" without "=" is no parameter.
    if (equals == 0 || FindUnescaped(list, ';', 0) < equals)
        return 0;

    unsigned end = list.length;
    bool quoted = false;
    if (equals + 1 < list.length && list.data[equals + 1] == '"') {
        unsigned closing = FindUnescaped(list, '"', equals + 2);
        if (closing < list.length) {
            end = closing + 1;
            quoted = true;
        }
    }
    if (!quoted)
        end = FindUnescaped(list, ';', equals + 1);

    CharSpanC param = list(0, end);
    param.Trim();
    text = param;
    Split();
    return end;
}

void MimeParamC::Split()
{
    const char* equals = text.Find('=');
    unsigned keyLength = static_cast<unsigned>(equals - text.data);
    for (unsigned i = 0; i < keyLength; i++)
        if (text.data[i] >= 'A' && text.data[i] <= 'Z')
            text.data[i] += 'a' - 'A';
    key = text.Span(0, keyLength);
    key.Trim();
    value = text.Span(keyLength + 1, text.length);
    if (value.length > 0 && value.data[0] == '"') {
        value.CutHead(1);
        // A quoted string keeps its blanks: boundary=" ab" is a boundary
        // of three characters (RFC 2046, 5.1.1).
        if (value.length > 0 && value.data[value.length - 1] == '"') {
            value.CutTail(1);
            return;
        }
    }
    value.Trim();
}

void MimeParamC::SetValue(const CharSpanC& newValue)
{
    StringC rebuilt(key);
    rebuilt += '=';
    unsigned valueStart = rebuilt.length;
    rebuilt += newValue;
    text = rebuilt;
    key = text.Span(0, valueStart - 1);
    value = text.Span(valueStart, newValue.length);
}

void MimeParamC::Print(std::ostream& out) const
{
    out << "Parameter [";
    out.write(text.data, text.length);
    out << "]\n";
    if (DebugLevel() >= 3) {
        out << "      Key [";
        out.write(key.data, key.length);
        out << "]\n    Value [";
        out.write(value.data, value.length);
        out << "]\n";
    }
}
