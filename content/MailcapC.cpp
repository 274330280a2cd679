/*
 * Parses one mailcap line into an entry and names temporary files for it. The constructor cuts the
 * line at semicolons, takes the first two nonempty pieces as content type and view command, and
 * matches the rest against a table of named fields and two flags. MakeTempFile relies on NameForm
 * to split the entry's name template into what goes before and after the generated part.
 */
#include "content/MailcapC.h"

#include "foundation/TempFile.h"

#include <cctype>
#include <cstring>

// One pair of enclosing double quotes goes.
static void Unquote(StringC& text)
{
    // The length test keeps a lone quote from counting as both ends.
    if (text.length >= 2 && text.data[0] == '"' && text.data[text.length - 1] == '"') {
        text.CutTail(1);
        text.CutHead(1);
    }
}

MailcapC::MailcapC(const CharSpanC& line)
{
    struct NamedFieldT {
        const char* name;
        StringC MailcapC::*field;
    };
    // The "=" belongs to each name, so "compose=" cannot match a "composetyped=" field.
    static const NamedFieldT named[] = {
        {"compose=", &MailcapC::compose},
        {"composetyped=", &MailcapC::composeTyped},
        {"print=", &MailcapC::print},
        {"edit=", &MailcapC::edit},
        {"test=", &MailcapC::test},
        {"x11-bitmap=", &MailcapC::x11Bitmap},
        {"description=", &MailcapC::description},
        {"nametemplate=", &MailcapC::nameTemplate},
    };

    int fieldNumber = 0;
    unsigned start = 0;
    // Runs one step past the last character, so the final piece is taken without a closing
    // semicolon.
    for (unsigned i = 0; i <= line.length; i++) {
        // A semicolon after a backslash stays in its piece, and so does the backslash.
        if (i < line.length && (line.data[i] != ';' || (i > 0 && line.data[i - 1] == '\\')))
            continue;
        CharSpanC piece = line(start, i - start);
        start = i + 1;
        piece.Trim();
        if (piece.length == 0)
            continue;
        StringC field(piece);
        if (fieldNumber == 0) {
            typeText = field;
        } else if (fieldNumber == 1) {
            viewCommand = field;
            Unquote(viewCommand);
        } else {
            bool matched = false;
            for (const NamedFieldT& entry : named) {
                unsigned nameLength = static_cast<unsigned>(std::strlen(entry.name));
                if (!field.StartsWith(entry.name, nameLength, 0, false))
                    continue;
                StringC& value = this->*entry.field;
                value = field.Span(nameLength, field.length);
                value.Trim();
                Unquote(value);
                matched = true;
                break;
            }
            if (!matched) {
                if (field.StartsWith("needsterminal", 13, 0, false))
                    needsTerminal = true;
                else if (field.StartsWith("copiousoutput", 13, 0, false))
                    copiousOutput = true;
            }
        }
        fieldNumber++;
    }

    // "text/plain" splits at 4 into "text" and "plain"; a bare "text" covers every subtype.
    if (const char* slash = typeText.Find('/')) {
        unsigned at = static_cast<unsigned>(slash - typeText.data);
        type = typeText.Span(0, at);
        subtype = typeText.Span(at + 1, typeText.length);
    } else {
        type = typeText;
        subtype = "*";
    }
    // Trimming after the split also drops blanks around the slash.
    typeText.Trim();
    type.Trim();
    subtype.Trim();
    if (type.length == 0)
        type = "*";
    if (subtype.length == 0)
        subtype = "*";
    isText = type.Equals("text", 4, 0, false);
}

// An empty piece passes, so "%s" may begin or end a template. A slash fails, which keeps the name
// in its directory, and so does "%", which rules out a second "%s".
static bool IsNamePiece(const CharSpanC& piece)
{
    for (unsigned i = 0; i < piece.length; i++) {
        unsigned char c = static_cast<unsigned char>(piece.data[i]);
        if (!std::isalnum(c) && !std::strchr("+-._", c))
            return false;
    }
    return true;
}

// "mail%s.gif" gives "mail" and ".gif". On false both outputs are empty, whatever they held
// before.
bool MailcapC::NameForm(StringC& before, StringC& after) const
{
    before = "";
    after = "";
    const char* mark = nameTemplate.Find("%s", 2, 0, true);
    if (!mark)
        return false;
    unsigned at = static_cast<unsigned>(mark - nameTemplate.data);
    CharSpanC head = nameTemplate.Span(0, at);
    CharSpanC tail = nameTemplate.Span(at + 2, nameTemplate.length - at - 2);
    if (!IsNamePiece(head) || !IsNamePiece(tail))
        return false;
    before = head;
    after = tail;
    return true;
}

int MailcapC::MakeTempFile(const char* prefix, StringC& path) const
{
    StringC before, after;
    // The result can be ignored: without a usable template both parts are empty and the prefix
    // stands alone.
    NameForm(before, after);
    StringC start(prefix);
    start += before;
    return ::MakeTempFile(path, start.data, nullptr, after.data);
}
