#include "prefs/AliasText.h"

#include "foundation/RegexC.h"

static bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

static StringC Trimmed(const CharSpanC& text)
{
    StringC trimmed(text);
    trimmed.Trim();
    return trimmed;
}

bool NextAliasLine(const CharSpanC& file, unsigned& pos, AliasLineC& line)
{
    if (pos >= file.length)
        return false;
    line.raw = "";
    line.text = "";
    line.lineFeed = false;
    bool first = true;
    while (pos < file.length) {
        unsigned end = pos;
        while (end < file.length && file.data[end] != '\n')
            end++;
        CharSpanC physical = file(pos, end - pos);
        if (!first)
            line.raw += '\n';
        first = false;
        line.raw += physical;
        line.lineFeed = end < file.length;
        pos = end + 1;
        line.text += physical;
        line.text.Trim();
        if (!line.text.EndsWith(CharSpanC("\\"), line.text.length - 1))
            break;
        line.text.CutTail(1);
    }
    if (pos > file.length)
        pos = file.length;
    return true;
}

StringC AliasFileText(const std::vector<AliasLineC>& lines)
{
    StringC text("");
    for (size_t i = 0; i < lines.size(); i++) {
        text += lines[i].raw;
        if (lines[i].lineFeed || i + 1 < lines.size())
            text += '\n';
    }
    return text;
}

// Follows the quoting of an address list one character at a time.
class ItemScanC {
public:
    // Feeds c, which stands at the item's start when atStart; true when it
    // is a separating comma.
    bool Separates(char c, bool atStart)
    {
        if (escaped) {
            escaped = false;
            return false;
        }
        if (single) {
            single = c != '\'';
            return false;
        }
        if (c == '\\' && (dquote || parens > 0)) {
            escaped = true;
        } else if (c == '"' && parens == 0) {
            dquote = !dquote;
        } else if (!dquote) {
            if (c == '\'' && atStart)
                single = true;
            else if (c == '(')
                parens++;
            else if (c == ')' && parens > 0)
                parens--;
            else if (c == '<' && parens == 0)
                angles++;
            else if (c == '>' && parens == 0 && angles > 0)
                angles--;
            else if (c == ',' && parens == 0 && angles == 0)
                return true;
        }
        return false;
    }

private:
    bool dquote = false;
    bool single = false;
    bool escaped = false;
    unsigned parens = 0;
    unsigned angles = 0;
};

std::vector<AliasItemC> SplitAliasItems(const CharSpanC& value)
{
    std::vector<AliasItemC> items;
    unsigned pos = 0;
    while (pos < value.length) {
        unsigned start = pos;
        while (pos < value.length && IsBlank(value.data[pos]))
            pos++;
        unsigned itemStart = pos;
        ItemScanC scan;
        while (pos < value.length && !scan.Separates(value.data[pos], pos == itemStart))
            pos++;
        bool comma = pos < value.length;
        if (pos > itemStart)
            items.push_back(
                {value(start, itemStart - start), value(itemStart, pos - itemStart), comma});
        if (comma)
            pos++;
    }
    return items;
}

bool IsOneQuotedString(const CharSpanC& text)
{
    if (text.length < 2)
        return false;
    char quote = text.data[0];
    if (quote != '"' && quote != '\'')
        return false;
    for (unsigned i = 1; i < text.length; i++) {
        if (text.data[i] == '\\' && quote == '"')
            i++;
        else if (text.data[i] == quote)
            return i == text.length - 1;
    }
    return false;
}

// ---- Lines of the three forms.

// The name and raw value of an "alias" line.
bool ParseMailrcLine(const StringC& text, StringC& name, StringC& value)
{
    static RegexC mailrc("^alias[ \t]+\\([^ \t]+\\)[ \t]+\\(.*\\)");
    if (mailrc.Match(text, 0) < 0)
        return false;
    name = text.Span(mailrc[1]);
    value = text.Span(mailrc[2]);
    return true;
}

// "name = comment = address"; the comment follows the address in
// parentheses.
bool ParseElmLine(const StringC& text, StringC& name, StringC& value)
{
    static RegexC elm("^\\([^= \t]+\\)[ \t]*=[ \t]*\\([^=]*\\)[ \t]*=[ \t]*\\(.*\\)");
    if (elm.Match(text, 0) < 0)
        return false;
    name = text.Span(elm[1]);
    value = Trimmed(text.Span(elm[3]));
    StringC comment = Trimmed(text.Span(elm[2]));
    if (comment.length > 0)
        value += " (" + comment + ")";
    return true;
}

// Where the address field that starts at start ends: at the first tab
// outside a parenthesised list, or at the end; open tells whether a list
// is still open there.
static unsigned PineAddressEnd(const StringC& entry, unsigned start, bool& open)
{
    unsigned depth = 0;
    unsigned i = start;
    for (; i < entry.length; i++) {
        char c = entry.data[i];
        if (c == '(')
            depth++;
        else if (c == ')' && depth > 0)
            depth--;
        else if (c == '\t' && depth == 0)
            break;
    }
    open = depth > 0;
    return i;
}

// Lines that begin with blanks continue a pine entry; a list still open
// after them goes on in the lines that follow, up to its ")".
static void JoinPineLines(const CharSpanC& file, unsigned& pos, StringC& entry,
                          unsigned addressStart)
{
    AliasLineC next;
    for (;;) {
        unsigned peek = pos;
        if (!NextAliasLine(file, peek, next) || !IsBlank(next.raw.length ? next.raw.data[0] : 'x'))
            break;
        entry += ' ';
        entry += next.text;
        pos = peek;
    }
    bool open = false;
    PineAddressEnd(entry, addressStart, open);
    while (open && NextAliasLine(file, pos, next)) {
        entry += next.text;
        PineAddressEnd(entry, addressStart, open);
    }
}

// "nickname<TAB>full name<TAB>address" with the Fcc and comment fields
// after the address; a list of addresses stands in parentheses.
bool ParsePineEntry(const CharSpanC& file, unsigned& pos, StringC entry, StringC& name,
                    StringC& value)
{
    const char* tab1 = entry.Find('\t');
    if (!tab1 || tab1 == entry.data)
        return false;
    unsigned fullStart = static_cast<unsigned>(tab1 - entry.data) + 1;
    const char* tab2 = entry.Find('\t', fullStart);
    if (!tab2)
        return false;
    unsigned fullEnd = static_cast<unsigned>(tab2 - entry.data);
    unsigned addressStart = fullEnd + 1;
    JoinPineLines(file, pos, entry, addressStart);
    bool open = false;
    unsigned addressEnd = PineAddressEnd(entry, addressStart, open);
    name = entry.Span(0, fullStart - 1);
    value = Trimmed(entry.Span(addressStart, addressEnd - addressStart));
    if (value.StartsWith('(') && value.EndsWith(CharSpanC(")"), value.length - 1)) {
        value.CutHead(1);
        value.CutTail(1);
        value.Trim();
    }
    StringC full = Trimmed(entry.Span(fullStart, fullEnd - fullStart));
    if (full.length > 0)
        value += " (" + full + ")";
    return true;
}

// ---- Mailrc values.

// Blank-separated words become items separated by ", ".  Blanks inside
// quotes and parentheses stay; a single quote opens a quote only where a
// word begins, so an apostrophe in a name is a letter.
StringC SeparateAliasWords(const StringC& value)
{
    StringC out("");
    unsigned depth = 0;
    char quote = '\0';
    bool pending = false;
    for (unsigned i = 0; i < value.length; i++) {
        char c = value.data[i];
        if (quote) {
            out += c;
            if (c == '\\' && quote == '"' && i + 1 < value.length)
                out += value.data[++i];
            else if (c == quote)
                quote = '\0';
            continue;
        }
        if (IsBlank(c) && depth > 0) {
            out += c;
        } else if (IsBlank(c)) {
            pending = true;
        } else if (c == '(') {
            depth++;
            if (pending)
                out += ' ';
            pending = false;
            out += c;
        } else if (c == ')') {
            if (depth > 0) {
                out += c;
                depth--;
            }
            pending = false;
        } else {
            bool wordStart = out.length == 0 || pending;
            if (pending && out.length > 0)
                out += out.data[out.length - 1] == ',' ? " " : ", ";
            pending = false;
            if (depth == 0 && (c == '"' || (c == '\'' && wordStart)))
                quote = c;
            out += c;
        }
    }
    if (pending)
        out += ' ';
    return out;
}

// Quotes around an item go when what they hold is one item still.
CharSpanC UnquotedAliasItem(const CharSpanC& item)
{
    if (!IsOneQuotedString(item))
        return item;
    CharSpanC inner = item(1, item.length - 2);
    return SplitAliasItems(inner).size() == 1 ? inner : item;
}

// Whether the word, read back as a mailrc word, would not stand for
// itself: blanks would split it, and a quote that does not close would
// take in the rest of the line.
static bool NeedsQuotes(const CharSpanC& item)
{
    if (IsOneQuotedString(item))
        return false;
    if (item.length > 0 && item.data[0] == '\'')
        return true;
    bool quoted = false;
    for (unsigned i = 0; i < item.length; i++) {
        char c = item.data[i];
        if (IsBlank(c))
            return true;
        if (c == '\\' && quoted)
            i++;
        else if (c == '"')
            quoted = !quoted;
    }
    return quoted;
}

// One item as a mailrc word, quoted where it needs it, in quotes it does not
// hold itself.  One holding both kinds loses the blanks outside its double
// quotes, which an address does not need.
StringC MailrcWord(const CharSpanC& item)
{
    if (!NeedsQuotes(item))
        return StringC(item);
    if (!item.Find('"') && !item.Find('\\'))
        return "\"" + StringC(item) + "\"";
    if (!item.Find('\''))
        return "'" + StringC(item) + "'";
    StringC word;
    bool quoted = false;
    for (unsigned i = 0; i < item.length; i++) {
        char c = item.data[i];
        quoted = c == '"' ? !quoted : quoted;
        if (quoted || !IsBlank(c))
            word += c;
    }
    return word;
}
