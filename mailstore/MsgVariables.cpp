// What a message gives the header rules and the attribution and forward
// texts.
#include "mailstore/MsgC.h"

#include "content/AddressC.h"
#include "content/HeaderC.h"
#include "content/HeaderValC.h"
#include "foundation/RuleDictC.h"
#include "mailstore/StoreSettingsC.h"

#include <vector>

static bool LineMatches(RuleDictCEntry& rule, const StringC& line)
{
    return rule.key.Search(CharSpanC(line), 0) >= 0 ||
           (rule.key.data && line.data && FindCaseless(line.data, rule.key.data));
}

// A line whose value holds encoded words is tried as it reads decoded too
// ("Subject: Réunion"), so that a rule can name what the user sees.  That
// form keeps the lines of the raw one (HeaderC::AppendDecodedLine): "."
// and "$" stop at a fold in both, whether a line holds a word or not.
// Null data for a line without encoded words.
static StringC DecodedLine(const HeaderC& header)
{
    StringC line(static_cast<const char*>(nullptr));
    for (const HeaderValC* piece = header.value; piece; piece = piece->next)
        if (piece->charset.data) {
            header.AppendDecodedLine(line);
            break;
        }
    return line;
}

const StringC* MsgC::MatchRule(RuleDictC& rules) const
{
    // Each line is decoded once for all the rules.
    std::vector<StringC> decoded;
    for (HeaderC* header = Headers(); header; header = header->next)
        decoded.push_back(DecodedLine(*header));
    for (unsigned i = 0; i < rules.Size(); ++i) {
        RuleDictCEntry* rule = rules[i];
        size_t n = 0;
        for (HeaderC* header = Headers(); header; header = header->next, ++n) {
            if (LineMatches(*rule, header->raw) ||
                (decoded[n].data && LineMatches(*rule, decoded[n])))
                return &rule->value;
        }
    }
    return nullptr;
}

static bool IsVariableChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

void MsgC::ReplaceVars(StringC& text, bool enriched) const
{
    unsigned pos = 0;
    while (pos < text.length) {
        const char* percent = text.Find('%', pos);
        if (!percent)
            break;
        unsigned start = static_cast<unsigned>(percent - text.data);
        if (start + 1 < text.length && text.data[start + 1] == '%') {
            text(start, 2) = "%";
            pos = start + 1;
            continue;
        }
        unsigned end = start + 1;
        while (end < text.length && IsVariableChar(text.data[end]))
            ++end;
        if (end == start + 1) {
            pos = start + 1;
            continue;
        }
        CharSpanC name = text.Span(start + 1, end - start - 1);
        StringC value;
        const AddressC* fromList = From();
        if (name.Equals(CharSpanC("fromname"), 0, false)) {
            if (fromList && fromList->name)
                fromList->name->GetText(value);
            else if (fromList)
                value = fromList->address;
        } else if (name.Equals(CharSpanC("fromaddr"), 0, false)) {
            if (fromList)
                value = fromList->address;
        } else if (HeaderValC* header = HeaderValue(name)) {
            header->GetText(value);
        }
        if (enriched)
            value.ReplaceAll(CharSpanC("<"), CharSpanC("<<"));
        if (value.length == 0)
            value = "Unknown";
        text(start, end - start) = value;
        pos = start + value.length;
    }
}

StringC MsgC::Attribution() const
{
    StringC text = StoreSettings().AttributionString();
    ReplaceVars(text);
    return text;
}

StringC MsgC::BeginForward() const
{
    StringC text = StoreSettings().BeginForwardString();
    ReplaceVars(text);
    return text;
}

StringC MsgC::EndForward() const
{
    StringC text = StoreSettings().EndForwardString();
    ReplaceVars(text, false);
    return text;
}
