/*
 * Turns address lists into the text of a compose field, and ends a typed address with a comma.
 * FormatAddressList walks the chain once: it drops folder-like names, the user's own addresses on
 * request and repeats, and joins the rest with a separator chosen after the walk. The text of each
 * entry comes from AddressText, which goes through DisplayName when the name has to be decoded.
 * AutoComma works apart from this, on the raw field text alone.
 */
#include "compose/AddressFields.h"

#include "compose/ParamText.h"
#include "content/AddressC.h"
#include "content/CharsetText.h"
#include "content/HeaderValC.h"
#include "content/MailText.h"

#include <cctype>
#include <cstring>

namespace {

bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// RFC 5322, 3.2.3: a display name with one of these must be quoted.
bool NeedsQuotes(const CharSpanC& name)
{
    for (unsigned i = 0; i < name.length; ++i) {
        unsigned char c = static_cast<unsigned char>(name.data[i]);
        // The control character test comes first because strchr would also match a zero byte, at
        // the end of its set. Bytes above 127 need no quotes, so UTF-8 names pass as they are.
        if (c < ' ' || c == 127 || std::strchr("()<>[]:;@\\,.\"", c))
            return true;
    }
    return false;
}

bool HasEncodedWord(const HeaderValC* value)
{
    for (; value; value = value->next)
        if (value->charset.length)
            return true;
    return false;
}

// The field holds UTF-8, as the decoded name is: a name without encoded
// words keeps its text as written, 8-bit bytes that are not UTF-8 read
// as iso-8859-1.
StringC AddressText(const AddressC& a, const AddressFormatC& format)
{
    StringC bare(a.address);
    if (format.stripComments || !a.name)
        return bare;
    if (!HasEncodedWord(a.name)) {
        StringC text;
        AppendAsUtf8(OneLine(a.text), CharSpanC(), text);
        return text;
    }
    StringC name;
    a.name->GetTextForOutgoingHeader(name);
    name.Trim();
    StringC out = DisplayName(name);
    out += " <";
    out += bare;
    out += ">";
    return out;
}

// The bare address by which two list items are the same recipient.
StringC RecipientKey(const AddressC& a)
{
    StringC key(a.address);
    key.ToLower();
    return key;
}

}  // namespace

StringC DisplayName(const CharSpanC& name)
{
    if (!NeedsQuotes(name))
        return StringC(name);
    StringC out("\"");
    for (unsigned i = 0; i < name.length; ++i) {
        // Inside the quotes these two would end the string or start an escape, so each gets a
        // backslash.
        if (name.data[i] == '"' || name.data[i] == '\\')
            out += '\\';
        out += name.data[i];
    }
    out += '"';
    return out;
}

bool LooksLikeFolderName(const CharSpanC& item)
{
    bool prefixed = item.StartsWith('/') || item.StartsWith("./", 2, 0, true) ||
                    item.StartsWith("../", 3, 0, true) || item.StartsWith('+') ||
                    item.StartsWith('=');
    return prefixed && !item.Find(' ') && !item.Find('\t') && !item.Find('@');
}

FormattedAddressesC FormatAddressList(const AddressC* list, const AddressFormatC& format)
{
    FormattedAddressesC result;
    StringListC texts;
    StringListC taken;
    // Seeding the keys, but not the texts, drops an address held elsewhere even when its name
    // differs here.
    for (const AddressC* a = format.elsewhere; a; a = a->next)
        taken.Append(RecipientKey(*a));
    bool blanks = false;
    for (const AddressC* a = list; a; a = a->next) {
        if (LooksLikeFolderName(a->address)) {
            StringC status("Address ");
            status += VisibleText(a->address);
            status += " looks like a folder name and was left out";
            result.leftOut.Append(status);
            continue;
        }
        if (format.removeMe && IsMyAddress(a->address))
            continue;
        StringC text = AddressText(*a, format);
        text.Trim();
        StringC key = RecipientKey(*a);
        // An empty key would match every other entry without an address, so those are compared by
        // their text alone.
        if (!text.length || texts.Includes(text) || (key.length && taken.Includes(key)))
            continue;
        texts.Append(text);
        taken.Append(key);
        if (text.Find(' ') || text.Find('\t'))
            blanks = true;
    }
    result.oneLine = (!blanks && texts.count) || format.stripComments;
    const char* joiner = result.oneLine || format.oneRow ? ", " : "\n";
    for (unsigned i = 0; i < texts.count; ++i) {
        if (i)
            result.text += joiner;
        result.text += *texts[i];
    }
    return result;
}

bool AutoComma(const CharSpanC& text, StringC& result)
{
    if (!text.length || (text.data[text.length - 1] != ' ' && text.data[text.length - 1] != '\t'))
        return false;
    bool quoted = false;
    int parens = 0, angles = 0;
    long lastComma = -1;
    for (unsigned i = 0; i < text.length; ++i) {
        char c = text.data[i];
        // Skips the escaped character, so an escaped quote or bracket changes no state.
        if (c == '\\')
            ++i;
        else if (c == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == '(')
            ++parens;
        else if (c == ')' && parens)
            --parens;
        else if (c == '<')
            ++angles;
        else if (c == '>' && angles)
            --angles;
        else if (c == ',' && !parens && !angles)
            lastComma = i;
    }
    if (quoted || parens || angles)
        return false;
    unsigned end = text.length;
    while (end > 0 && IsSpace(text.data[end - 1]))
        --end;
    // In "a@b, " the comma is at 3 and end is 4, so nothing is added; in "a@b, c@d " end is 8 and
    // the result is "a@b, c@d, ".
    if (lastComma >= 0 && end <= static_cast<unsigned>(lastComma) + 1)
        return false;
    result = text(0, end);
    result += ',';
    result += text(end, text.length - end);
    return true;
}
