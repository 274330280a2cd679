#include "prefs/AliasText.h"

static bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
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
            items.push_back({value(start, itemStart - start), value(itemStart, pos - itemStart),
                             comma});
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
