#include "content/MimeParamC.h"

#include "foundation/ProcessSwitches.h"

#include <ostream>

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
            return;
        param->next = new MimeParamC;
        param = param->next;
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
