#include "compose/HeaderLines.h"

#include "compose/OutgoingText.h"
#include "compose/ParamText.h"
#include "compose/SendSettingsC.h"
#include "content/Base64Coder.h"
#include "content/MailText.h"
#include "content/QpCoder.h"

#include <algorithm>

namespace {

// Encoded words are joined so that a line stays within this many octets
// (RFC 2047, 2: lines of encoded words should not pass 76 characters).
constexpr unsigned FOLD_COLUMN = 76;

bool IsWhite(char c)
{
    return c == ' ' || c == '\t';
}

unsigned Column(const StringC& text)
{
    unsigned col = 0;
    for (unsigned i = text.length; i > 0 && text.data[i - 1] != '\n'; --i)
        ++col;
    return col;
}

// Appends one piece that may stand on a line of its own: after a blank
// when it fits the line, else on a continuation line.  Nothing folds
// before the first piece of a value.
void AppendFolded(StringC& out, const CharSpanC& piece, unsigned valueStart)
{
    bool first = out.length <= valueStart;
    if (!first && Column(out) + 1 + piece.length > FOLD_COLUMN)
        out += "\n ";
    else if (!first && out.data[out.length - 1] != ' ')
        out += ' ';
    out += piece;
}

// Appends text as encoded words, one folding point between two words.
// The words name the set their bytes are in, as a body part's label does.
void AppendEncoded(StringC& out, const CharSpanC& text, unsigned valueStart)
{
    OutgoingTextC outgoing = OutgoingText(text);
    if (!outgoing.charset.length)
        outgoing.charset = "us-ascii";
    StringC words;
    if (TheSendSettings().HeaderEncodingB())
        Base64EncodeHeaderWords(outgoing.bytes, outgoing.charset, words);
    else
        QpEncodeHeaderWords(outgoing.bytes, outgoing.charset, words);
    unsigned start = 0;
    for (unsigned i = 0; i <= words.length; ++i) {
        if (i == words.length || words.data[i] == ' ') {
            if (i > start)
                AppendFolded(out, words.Span(start, i - start), valueStart);
            start = i + 1;
        }
    }
}

bool IsAddressHeader(CharSpanC name)
{
    if (name.StartsWith("Resent-", 7, 0, false))
        name.CutHead(7);
    for (const char* known : {"To", "Cc", "Bcc", "From", "Reply-To", "Sender"})
        if (name.Equals(known, 0, false) && name.length == CharSpanC(known).length)
            return true;
    return false;
}

// The end of the comment that opens at start, nesting and quoted pairs
// followed; the text's length when it is not closed.
unsigned CommentEnd(const CharSpanC& text, unsigned start)
{
    int depth = 0;
    for (unsigned i = start; i < text.length; ++i) {
        char c = text.data[i];
        if (c == '\\')
            ++i;
        else if (c == '(')
            ++depth;
        else if (c == ')' && --depth == 0)
            return i;
    }
    return text.length;
}

// Copies an address item, encoding the comments that hold 8-bit bytes.
void AppendWithComments(StringC& out, const CharSpanC& text)
{
    bool quoted = false;
    for (unsigned i = 0; i < text.length; ++i) {
        char c = text.data[i];
        if (c == '\\' && i + 1 < text.length) {
            out += c;
            out += text.data[++i];
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        if (c == '(' && !quoted) {
            unsigned end = CommentEnd(text, i);
            CharSpanC inner = text(i + 1, end - i - 1);
            if (end < text.length && Has8Bit(inner)) {
                out += "(";
                AppendEncoded(out, inner, out.length);
                out += ")";
                i = end;
                continue;
            }
        }
        out += c;
    }
}

// The phrase with its quotes and quoted pairs taken away: the words
// themselves, which the encoded words then carry.
StringC Unquoted(const CharSpanC& phrase)
{
    StringC out;
    for (unsigned i = 0; i < phrase.length; ++i) {
        char c = phrase.data[i];
        if (c == '"')
            continue;
        if (c == '\\' && i + 1 < phrase.length)
            c = phrase.data[++i];
        out += c;
    }
    return out;
}

// The position of the "<" of an angle address outside quotes and
// comments; the text's length when there is none.
unsigned AngleStart(const CharSpanC& item)
{
    bool quoted = false;
    for (unsigned i = 0; i < item.length; ++i) {
        char c = item.data[i];
        if (c == '\\')
            ++i;
        else if (c == '"')
            quoted = !quoted;
        else if (c == '(' && !quoted)
            i = CommentEnd(item, i);
        else if (c == '<' && !quoted)
            return i;
    }
    return item.length;
}

// Appends one address, on a continuation line when it does not fit.
void AppendAddressItem(StringC& out, CharSpanC item, unsigned valueStart)
{
    item.Trim();
    unsigned lt = AngleStart(item);
    StringC text;
    if (lt < item.length) {
        CharSpanC phrase = item(0, lt);
        phrase.Trim();
        if (Has8Bit(phrase)) {
            AppendEncoded(text, Unquoted(phrase), 0);
            text += ' ';
        } else if (phrase.length) {
            text += phrase;
            text += ' ';
        }
        AppendWithComments(text, item(lt, item.length - lt));
    } else {
        AppendWithComments(text, item);
    }
    AppendFolded(out, text, valueStart);
}

// Cuts the value at the commas between addresses and appends each.
void AppendAddressValue(StringC& out, const CharSpanC& value)
{
    unsigned valueStart = out.length;
    bool quoted = false;
    int angle = 0;
    unsigned start = 0;
    for (unsigned i = 0; i <= value.length; ++i) {
        char c = i < value.length ? value.data[i] : ',';
        if (c == '\\') {
            ++i;
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        else if (c == '(' && !quoted) {
            i = CommentEnd(value, i);
            continue;
        } else if (c == '<' && !quoted)
            ++angle;
        else if (c == '>' && !quoted && angle)
            --angle;
        if (c != ',' || (quoted && i < value.length) || (angle && i < value.length))
            continue;
        CharSpanC item = value(start, i - start);
        item.Trim();
        if (item.length) {
            if (out.length > valueStart)
                out += ",";
            AppendAddressItem(out, item, valueStart);
        }
        start = i + 1;
    }
}

StringC Unfolded(const CharSpanC& value)
{
    StringC out;
    for (unsigned i = 0; i < value.length; ++i)
        if (value.data[i] != '\n')
            out += value.data[i];
    return out;
}

// RFC 5322, 2.1.1: a line should stay within 78 characters and must not
// pass 998.
constexpr unsigned SHORT_LINE = 78;
constexpr unsigned LONGEST_LINE = 998;

bool FitsLines(const StringC& line)
{
    unsigned column = 0;
    for (unsigned i = 0; i < line.length; ++i) {
        column = line.data[i] == '\n' ? 0 : column + 1;
        if (column > SHORT_LINE)
            return false;
    }
    return true;
}

// Where the next piece to fold at ends: its white space, then its text up
// to the next white space; in an address header the text runs on to a
// blank after a comma, so that an address stays on one line.
unsigned PieceEnd(const StringC& value, unsigned start, bool betweenAddresses)
{
    unsigned i = start;
    while (i < value.length && IsWhite(value.data[i]))
        ++i;
    while (i < value.length) {
        if (IsWhite(value.data[i]) && (!betweenAddresses || value.data[i - 1] == ','))
            break;
        ++i;
    }
    return i;
}

// Appends a piece, on a continuation line when it does not fit; a piece
// too long for any line is cut where it must be.
void AppendPiece(StringC& out, unsigned& column, CharSpanC piece)
{
    if (column + piece.length > SHORT_LINE && column > 0 && IsWhite(piece.data[0])) {
        out += '\n';
        column = 0;
    }
    while (column + piece.length > LONGEST_LINE) {
        unsigned room = LONGEST_LINE - column;
        out += piece(0, room);
        out += "\n ";
        column = 1;
        piece.CutHead(room);
    }
    out += piece;
    column += piece.length;
}

// Folds a guarded line whose lines run past 78 characters at its white
// space; the value unfolds to what it was.
void FoldHeaderLine(StringC& line)
{
    if (FitsLines(line))
        return;
    bool betweenAddresses = line.Find(':') && IsAddressHeader(HeaderLineName(line));
    line.CutTail(1);
    StringC value = Unfolded(line);
    StringC out;
    unsigned column = 0;
    for (unsigned start = 0; start < value.length;) {
        unsigned end = PieceEnd(value, start, betweenAddresses);
        // The name keeps its first word: a value begins on the name's line.
        if (start == 0 && end > 0 && value.data[end - 1] == ':')
            end = PieceEnd(value, end, betweenAddresses);
        CharSpanC piece = value.Span(start, end - start);
        // An address too long for a line of its own folds at its blanks.
        if (betweenAddresses && piece.length > SHORT_LINE)
            for (unsigned word = start; word < end;) {
                unsigned wordEnd = PieceEnd(value, word, false);
                AppendPiece(out, column, value.Span(word, std::min(wordEnd, end) - word));
                word = wordEnd;
            }
        else
            AppendPiece(out, column, piece);
        start = end;
    }
    out += '\n';
    line = out;
}

}  // namespace

CharSpanC HeaderLineName(const CharSpanC& line)
{
    unsigned start = 0;
    while (start < line.length && line.data[start] == ':')
        ++start;
    unsigned end = start;
    while (end < line.length && line.data[end] != ':')
        ++end;
    return line(start, end - start);
}

bool HeaderLineIs(const CharSpanC& line, const char* name)
{
    CharSpanC lineName = HeaderLineName(line);
    return lineName.length == CharSpanC(name).length && lineName.Equals(name, 0, false);
}

void GuardHeaderLine(StringC& line)
{
    StringC out;
    for (unsigned i = 0; i < line.length; ++i) {
        char c = line.data[i];
        if (c == '\r' || c == '\0')
            continue;
        if (c == '\n') {
            // Drop a continuation line that holds nothing but white space.
            while (out.length && IsWhite(out.data[out.length - 1]))
                out.CutTail(1);
            if (out.length && out.data[out.length - 1] != '\n')
                out += '\n';
            continue;
        }
        if (out.length && out.data[out.length - 1] == '\n' && !IsWhite(c))
            out += ' ';
        out += c;
    }
    while (out.length && (out.data[out.length - 1] == '\n' || IsWhite(out.data[out.length - 1])))
        out.CutTail(1);
    out += '\n';
    line = out;
}

namespace {

// Content-Type and Content-Disposition are structured (RFC 2047, 5: no
// encoded word there): a parameter whose value holds 8-bit bytes is
// written again in RFC 2231 form, every other piece stays as it stood.
bool HasParameters(const CharSpanC& name)
{
    for (const char* known : {"Content-Type", "Content-Disposition"})
        if (name.length == CharSpanC(known).length && name.Equals(known, 0, false))
            return true;
    return false;
}

// The value of a parameter piece (after its "="), quotes and their
// escapes undone.
StringC ParamValueText(CharSpanC value)
{
    value.Trim();
    if (value.length < 2 || value.data[0] != '"' || value.data[value.length - 1] != '"')
        return StringC(value);
    StringC out;
    for (unsigned i = 1; i + 1 < value.length; ++i) {
        if (value.data[i] == '\\' && i + 2 < value.length)
            ++i;
        out += value.data[i];
    }
    return out;
}

void AppendParamPiece(StringC& out, CharSpanC piece, bool first)
{
    piece.Trim();
    if (!first)
        out += "; ";
    const char* equals = piece.Find('=');
    if (first || !Has8Bit(piece) || !equals) {
        out += piece;
        return;
    }
    CharSpanC key = piece(0, static_cast<unsigned>(equals - piece.data));
    key.Trim();
    unsigned after = static_cast<unsigned>(equals - piece.data) + 1;
    out += ParamAssignment(key, ParamValueText(piece(after, piece.length - after)),
                           TokenValue::Bare);
}

void AppendWithExtendedParams(StringC& out, const CharSpanC& value)
{
    bool quoted = false, first = true;
    unsigned start = 0;
    for (unsigned i = 0; i <= value.length; ++i) {
        char c = i < value.length ? value.data[i] : ';';
        if (quoted && c == '\\' && i + 1 < value.length) {
            ++i;
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        if (c != ';' || (quoted && i < value.length))
            continue;
        AppendParamPiece(out, value(start, i - start), first);
        first = false;
        start = i + 1;
    }
}

}  // namespace

bool EncodeHeaderLine(StringC& line)
{
    if (line.length && line.data[line.length - 1] == '\n')
        line.CutTail(1);
    const char* colon = line.Find(':');
    unsigned valueStart = 0;
    if (colon) {
        valueStart = static_cast<unsigned>(colon - line.data) + 1;
        if (valueStart < line.length && IsWhite(line.data[valueStart]))
            ++valueStart;
    }
    StringC value = Unfolded(line.Span(valueStart, line.length - valueStart));
    StringC encoded(line.Span(0, valueStart));
    if (colon && IsAddressHeader(HeaderLineName(line)))
        AppendAddressValue(encoded, value);
    else if (colon && HasParameters(HeaderLineName(line)))
        AppendWithExtendedParams(encoded, value);
    else
        AppendEncoded(encoded, value, valueStart);
    encoded += '\n';
    line = encoded;
    return true;
}

bool AddHeaderLine(StringC line, StringListC& list, bool allowDuplicates)
{
    GuardHeaderLine(line);
    if (!allowDuplicates) {
        CharSpanC name = HeaderLineName(line);
        StringC wanted(name);
        for (unsigned i = list.count; i > 0; --i) {
            CharSpanC other = HeaderLineName(*list[i - 1]);
            if (other.length == wanted.length && other.Equals(wanted, 0, false))
                list.Remove(i - 1);
        }
    }
    if (Has8Bit(line) && TheSendSettings().HeaderEncodingOn() && !EncodeHeaderLine(line))
        return false;
    FoldHeaderLine(line);
    if (!list.Includes(line))
        list.Append(line);
    return true;
}

void FoldHeaderValue(StringC& text)
{
    text.Trim();
    StringC out;
    for (unsigned i = 0; i < text.length; ++i) {
        char c = text.data[i];
        if (c == '\n' && out.length && out.data[out.length - 1] == '\n')
            continue;
        if (out.length && out.data[out.length - 1] == '\n' && !IsWhite(c) && c != '\n')
            out += ' ';
        out += c;
    }
    text = out;
}

std::vector<StringC> SplitHeaderText(const CharSpanC& text)
{
    std::vector<StringC> lines;
    unsigned start = 0;
    while (start < text.length) {
        unsigned end = start;
        while (end < text.length && text.data[end] != '\n')
            ++end;
        CharSpanC line = text(start, end - start);
        if (line.length && line.data[line.length - 1] == '\r')
            line.CutTail(1);
        if (line.length) {
            if (IsWhite(line.data[0]) && !lines.empty())
                lines.back() += line;
            else
                lines.push_back(StringC(line));
        }
        start = end + 1;
    }
    return lines;
}
