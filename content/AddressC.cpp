#include "content/AddressC.h"

#include "content/MailIdentityC.h"
#include "foundation/ProcessSwitches.h"
#include "foundation/SpanCursorC.h"

#include <ostream>

namespace {

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == ',';
}

bool EscapedAt(const CharSpanC& text, unsigned pos)
{
    return pos > 0 && text.data[pos - 1] == '\\';
}

// The first "(" of a line that has a ")" after it, and the last ")" of
// that line: a comment, as far as one line reaches.
bool FindComment(const CharSpanC& text, unsigned& open, unsigned& close)
{
    SpanCursorC in(text);
    while (!in.AtEnd()) {
        const CharSpanC line = in.TakeUntil('\n');
        in.Skip('\n');
        const char* first = line.Find('(');
        const char* last = line.length ? line.FindLast(')', line.length - 1) : nullptr;
        if (first && last && last > first) {
            open = static_cast<unsigned>(first - text.data);
            close = static_cast<unsigned>(last - text.data);
            return true;
        }
    }
    return false;
}

// A pair of delimiters: the first opening one and the first closing one
// after it.
bool FindPair(const CharSpanC& text, char opening, char closing, unsigned& open, unsigned& close)
{
    const char* first = text.Find(opening);
    if (!first)
        return false;
    open = static_cast<unsigned>(first - text.data);
    const char* second = text.Find(closing, open + 1);
    if (!second)
        return false;
    close = static_cast<unsigned>(second - text.data);
    return true;
}

// text without the characters open to close, both included.
StringC Without(const CharSpanC& text, unsigned open, unsigned close)
{
    StringC rest(text(0, open));
    if (close + 1 < text.length)
        rest += text(close + 1, text.length - close - 1);
    return rest;
}

}  // namespace

AddressC::AddressC(const CharSpanC& list)
{
    // Iterative, so that a list of a million addresses is no deeper a call.
    CharSpanC rest = list;
    AddressC* element = this;
    for (;;) {
        unsigned used = element->Parse(rest);
        if (used == 0)
            return;
        rest.CutHead(used);
        rest.Trim();
        if (rest.length == 0)
            return;
        element->next = new AddressC;
        element = element->next;
    }
}

AddressC::~AddressC()
{
    delete name;
    AddressC* element = next;
    while (element) {
        AddressC* following = element->next;
        element->next = nullptr;
        delete element;
        element = following;
    }
}

unsigned AddressC::Parse(const CharSpanC& text)
{
    unsigned start = 0;
    while (start < text.length && IsSeparator(text.data[start]))
        start++;

    // The address ends at the first comma or newline outside double
    // quotes and parentheses that no backslash protects.  Quotes and
    // parentheses are counted independently.
    bool inQuotes = false;
    int depth = 0;
    unsigned end = start;
    for (; end < text.length; end++) {
        char c = text.data[end];
        bool escaped = EscapedAt(text, end);
        if ((c == ',' || c == '\n') && !escaped && !inQuotes && depth <= 0)
            break;
        if (escaped)
            continue;
        if (c == '"')
            inQuotes = !inQuotes;
        else if (c == '(')
            depth++;
        else if (c == ')' && depth > 0)
            depth--;
    }

    CharSpanC cut = text(start, end - start);
    cut.Trim();
    if (cut.length == 0)
        return 0;
    SplitAddress(cut);
    return end < text.length ? end + 1 : end;
}

void AddressC::SplitAddress(const CharSpanC& cut)
{
    text = cut;
    const CharSpanC whole(text);
    address = whole;
    StringC nameText;
    unsigned open, close;
    bool elsewhere = false;
    if (FindPair(whole, '<', '>', open, close)) {
        address = whole(open + 1, close - open - 1);
        nameText = Without(whole, open, close);
    } else if (FindComment(whole, open, close) || FindPair(whole, '"', '"', open, close)) {
        nameText = whole(open + 1, close - open - 1);
        elsewhere = true;
    }
    if (elsewhere) {
        // The address is what remains without the name, where it occurs
        // in the text; else the whole text.
        StringC remaining = Without(whole, open, close);
        remaining.Trim();
        const char* found = whole.Find(CharSpanC(remaining), 0, false);
        if (found)
            address = CharSpanC(found, remaining.length);
    }
    address.Trim();

    const char* at = address.Find('@');
    if (at) {
        unsigned atIndex = static_cast<unsigned>(at - address.data);
        mailbox = address(0, atIndex);
        site = address(atIndex + 1, address.length - atIndex - 1);
    } else {
        mailbox = address;
        site = CharSpanC(address.data + address.length, 0);
    }

    nameText.Trim();
    unsigned kept = 0;
    for (unsigned i = 0; i < nameText.length; i++)
        if (nameText.data[i] != '"')
            nameText.data[kept++] = nameText.data[i];
    nameText.Clear(kept);
    nameText.Trim();
    if (nameText.length >= 2 && nameText.data[0] == '(' &&
        nameText.data[nameText.length - 1] == ')' && !nameText.Find('(', 1)) {
        nameText.CutTail(1);
        nameText.CutHead(1);
        nameText.Trim();
    }
    if (nameText.length > 0)
        name = new HeaderValC(nameText);
}

void AddressC::Print(std::ostream& out) const
{
    for (const AddressC* element = this; element; element = element->next) {
        out << "[";
        out.write(element->text.data, element->text.length);
        out << "]\n";
        if (DebugLevel() < 3)
            continue;
        const struct {
            const char* label;
            CharSpanC span;
        } parts[] = {{"        Addr [", element->address},
                     {"     Mailbox [", element->mailbox},
                     {"        Site [", element->site}};
        for (const auto& part : parts) {
            out << part.label;
            out.write(part.span.data, part.span.length);
            out << "]\n";
        }
        out << "        Name [";
        if (element->name)
            element->name->Print(out);
        out << "]\n";
    }
}

bool IsMyAddress(const CharSpanC& text)
{
    const MailIdentityC& me = TheMailIdentity();
    for (const StringC* mine :
         {&me.userName, &me.userAtHost, &me.userAtDomain, &me.userAtHostDomain}) {
        if (mine->length > 0 && text.length == mine->length &&
            text.Equals(CharSpanC(*mine), 0, false))
            return true;
    }
    return false;
}
