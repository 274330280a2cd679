#include "content/HeaderC.h"

#include "content/CharsetText.h"
#include "content/EncodedWordC.h"
#include "content/HeaderBlockLines.h"
#include "content/MailText.h"
#include "foundation/ProcessSwitches.h"
#include "foundation/SpanCursorC.h"
#include "foundation/Utf8Text.h"

#include <climits>
#include <cstring>
#include <ostream>

namespace {

bool IsBlankOrTab(char c)
{
    return c == ' ' || c == '\t';
}

// A numbered reply prefix at pos: "re", "[" or "(", digits, "]" or ")", and
// ":".  Returns its length and sets worth, or returns 0.
unsigned NumberedPrefix(const StringC& text, unsigned pos, long long& worth)
{
    const char* t = text.data + pos;
    unsigned n = text.length - pos;
    if (n < 6 || (t[0] | 0x20) != 'r' || (t[1] | 0x20) != 'e' || (t[2] != '[' && t[2] != '('))
        return 0;
    unsigned i = 3;
    long long number = 0;
    for (; i < n && t[i] >= '0' && t[i] <= '9'; i++)
        number = number * 10 + (t[i] - '0') > INT_MAX ? INT_MAX : number * 10 + (t[i] - '0');
    if (i == 3 || i + 1 >= n || (t[i] != ']' && t[i] != ')') || t[i + 1] != ':')
        return 0;
    worth = number;
    return i + 2;
}

// A reply prefix at pos, "re:" or a numbered one; its length, or 0.
unsigned ReplyPrefix(const StringC& text, unsigned pos, long long& worth)
{
    if (text.StartsWith("re:", 3, pos, false)) {
        worth = 1;
        return 3;
    }
    return NumberedPrefix(text, pos, worth);
}

// Two or more leading reply prefixes become one that counts them all.
void NormaliseSubject(StringC& subject)
{
    long long total = 0;
    int prefixes = 0;
    unsigned pos = 0;
    long long worth;
    while (unsigned length = ReplyPrefix(subject, pos, worth)) {
        prefixes++;
        total = total + worth > INT_MAX ? INT_MAX : total + worth;
        pos += length;
        while (pos < subject.length && IsBlankOrTab(subject.data[pos]))
            pos++;
    }
    if (prefixes < 2)
        return;

    while (unsigned length = ReplyPrefix(subject, 0, worth)) {
        subject.CutHead(length);
        subject.Trim();
    }
    StringC normalised;
    if (total < 2) {
        normalised = "Re:";
    } else {
        normalised = "Re[";
        normalised += static_cast<int>(total);
        normalised += "]:";
    }
    // Prefixes alone leave no blank at the end, as a value has none.
    if (subject.length) {
        normalised += ' ';
        normalised += subject;
    }
    subject = normalised;
}

// A newline ends a line unless a backslash stands before it.
bool EndsLine(const CharSpanC& text, unsigned pos)
{
    return text.data[pos] == '\n' && (pos == 0 || text.data[pos - 1] != '\\');
}

bool IsTrimmed(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

}  // namespace

CharSpanC HeaderC::NameOf(const CharSpanC& text)
{
    const char* colon = text.Find(':');
    if (!colon)
        return CharSpanC(text.data, 0);
    unsigned first = 0;
    unsigned last = static_cast<unsigned>(colon - text.data);
    while (first < last && IsTrimmed(text.data[first]))
        first++;
    while (last > first && IsTrimmed(text.data[last - 1]))
        last--;
    return text(first, last - first);
}

CharSpanC HeaderC::LineOf(const CharSpanC& text)
{
    unsigned end = text.length;
    while (end > 0 && text.data[end - 1] == '\n')
        end--;
    return CharSpanC(text.data, end);
}

void HeaderC::AppendWrittenValue(const CharSpanC& line, StringC& out)
{
    const char* colon = line.Find(':');
    unsigned start = colon ? static_cast<unsigned>(colon - line.data) + 1 : 0;
    CharSpanC rest = line(start, line.length - start);
    rest.Trim();
    if (rest.length == 0)
        return;
    AppendJoinedLines(rest, out);
}

// The value of line named key, its reply prefixes counted for a Subject.
static StringC UnfoldedValue(const CharSpanC& line, const CharSpanC& key)
{
    StringC valueText;
    HeaderC::AppendWrittenValue(line, valueText);
    if (key.Equals("Subject", 7, 0, false))
        NormaliseSubject(valueText);
    return valueText;
}

HeaderC::HeaderC(const CharSpanC& text) : raw(LineOf(text))
{
    key = NameOf(raw);
    value = new HeaderValC(UnfoldedValue(raw, key));
}

void HeaderC::ValueTextOf(const CharSpanC& line, const CharSpanC& key, StringC& out)
{
    unsigned start = out.length;
    if (key.Equals("Subject", 7, 0, false))
        out += UnfoldedValue(line, key);
    else
        AppendWrittenValue(line, out);
    // Most values hold no encoded word and are UTF-8 already: their text
    // is the value itself.  Others are read as the line's value is.
    CharSpanC value(out.data + start, out.length - start);
    EncodedWordC word;
    if (value.length > 0 && (word.Find(value, 0) || !IsValidUtf8(value))) {
        StringC encoded(value);
        out.Clear(start);
        HeaderValC(encoded).GetText(out);
    }
}

// A value is the text of its line from the colon on, unfolded: within the
// line's text unfolded, and each value of a block within the block's.
// Only a Subject's counted reply prefixes are text of the value alone.
bool HeaderC::AppendBlockValues(const CharSpanC& block, StringC& out)
{
    if (block.Find("=?", 2, 0, true) || !IsValidUtf8(block))
        return false;
    out.Reserve(out.length + block.length, false);
    StringC subjects(static_cast<const char*>(nullptr));
    ForEachGatheredLine(block, [&](const CharSpanC& line) {
        CharSpanC text = LineOf(line);
        AppendJoinedLines(text, out);
        out += '\n';
        CharSpanC key = NameOf(text);
        if (key.Equals("Subject", 7, 0, false)) {
            ValueTextOf(text, key, subjects);
            subjects += '\n';
        }
        return true;
    });
    out += subjects;
    return true;
}

HeaderC::~HeaderC()
{
    delete value;
    // Iterative, so that a list of a million lines is no deeper a call.
    HeaderC* line = next;
    while (line) {
        HeaderC* following = line->next;
        line->next = nullptr;
        delete line;
        line = following;
    }
}

void HeaderC::GetValueText(StringC& out) const
{
    value->GetText(out);
}

void HeaderC::AppendShown(StringC& out) const
{
    if (value && (value->charset.data || value->next)) {
        out += key;
        out += ": ";
        value->GetText(out);
    } else {
        AppendAsUtf8(raw, CharSpanC(), out);
    }
}

// The blanks around the value, and what stands before it, stay as written.
void HeaderC::AppendDecodedLine(StringC& out) const
{
    CharSpanC line(raw);
    const char* colon = line.Find(':', 0, true);
    unsigned start = colon ? static_cast<unsigned>(colon - line.data) + 1 : 0;
    CharSpanC value = line(start, line.length - start);
    value.Trim();
    if (value.length == 0) {
        out += line;
        return;
    }
    unsigned head = static_cast<unsigned>(value.data - line.data);
    unsigned tail = head + value.length;
    out += line(0, head);
    HeaderValC::AppendTextKeepingLines(value, out);
    out += line(tail, line.length - tail);
}

void HeaderC::Print(std::ostream& out) const
{
    out << "Header [";
    out.write(raw.data, raw.length);
    out << "]\n";
    if (DebugLevel() >= 3) {
        out << "   Key [";
        out.write(key.data, key.length);
        out << "]\n Value [";
        value->Print(out);
        out << "]\n";
    }
}

HeaderC* ParseHeaders(const CharSpanC& block)
{
    CharSpanC text = block;
    text.Trim();
    HeaderC* first = nullptr;
    HeaderC* last = nullptr;
    unsigned pos = 0;
    StringC line;
    while (pos < text.length) {
        // Empty lines between headers are skipped.
        if (text.data[pos] == '\n' || IsBlankOrTab(text.data[pos])) {
            pos++;
            continue;
        }
        line.Clear(0);
        do {
            unsigned start = pos;
            while (pos < text.length && !EndsLine(text, pos))
                pos++;
            line += text(start, pos - start);
            if (pos < text.length)
                pos++;
        } while (pos < text.length && IsBlankOrTab(text.data[pos]));
        HeaderC* header = new HeaderC(line);
        if (last)
            last->next = header;
        else
            first = header;
        last = header;
    }
    return first;
}
