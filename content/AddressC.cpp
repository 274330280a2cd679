/*
 * Cuts an address list into a chain of AddressC elements and splits each into display name,
 * mailbox and site. The constructor first tries ParseSimple, a quick reading of a single plain
 * address; when that declines, Items cuts the list into ranges and Parse reads each range from its
 * tokens. Both ways end in SplitAt, whose spans point into the element's own text or proper
 * string, so these strings must stay unchanged afterwards. Rebuilt fills an element from parts
 * already known instead. The two checks at the end work on bare text and need no element.
 */
#include "content/AddressC.h"

#include "content/AddressLexerC.h"
#include "content/MailIdentityC.h"
#include "foundation/ProcessSwitches.h"
#include "foundation/SpanCursorC.h"

#include <cctype>
#include <cstring>
#include <ostream>

namespace {

using TokenListC = std::vector<AddressTokenC>;
constexpr size_t None = static_cast<size_t>(-1);

// The list's items as they are cut.  An item grows token by token and
// ends at a separator, or before the next word when its angle address
// has been closed.
struct ItemCutC {
    std::vector<AddressC::ItemC> items;
    bool open = false;
    unsigned start = 0, end = 0;
    // Finish clears these flags for the next item, all but inGroup, which lasts until the group's
    // ";".
    bool inAngle = false, angleClosed = false, addressSeen = false, inGroup = false;

    void Extend(unsigned from, unsigned to)
    {
        if (!open)
            start = from;
        open = true;
        end = to;
    }
    // next is where the rest of the list begins. With no token since the last cut nothing is
    // stored, so ",," gives no empty item.
    void Finish(unsigned next)
    {
        if (open)
            items.push_back({start, end, next});
        open = inAngle = angleClosed = addressSeen = false;
    }
};

// Just past the list's last ";": a colon before it may open a group.
unsigned GroupsEnd(const CharSpanC& text)
{
    AddressLexerC lexer(text);
    unsigned last = 0;
    for (AddressTokenC t = lexer.Next(); t.kind != AddressToken::End; t = lexer.Next())
        if (t.Is(';'))
            last = lexer.Position();
    return last;
}

TokenListC Tokens(const CharSpanC& text)
{
    TokenListC tokens;
    AddressLexerC lexer(text);
    for (AddressTokenC t = lexer.Next(); t.kind != AddressToken::End; t = lexer.Next())
        tokens.push_back(t);
    return tokens;
}

size_t FindSpecial(const TokenListC& tokens, char special, size_t from)
{
    for (size_t i = from; i < tokens.size(); i++)
        if (tokens[i].Is(special))
            return i;
    return None;
}

// The address proper from the tokens from to to: comments and folding left
// out, a blank kept only between two words that no full stop joins (which
// makes it no address),
// and an obsolete route ("@relay:") dropped (RFC 5322, 4.4).  at gets the
// offset of the first "@", or None.
StringC AddressText(const TokenListC& tokens, size_t from, size_t to, size_t& at)
{
    StringC out;
    at = None;
    size_t colon = FindSpecial(tokens, ':', from);
    // "<@relay:joe@site>" gives "joe@site"; a colon at or past to lies outside the address and
    // drops nothing.
    if (from < to && tokens[from].Is('@') && colon < to)
        from = colon + 1;
    bool lastWasWord = false;
    for (size_t i = from; i < to; i++) {
        const AddressTokenC& t = tokens[i];
        if (t.kind == AddressToken::Comment)
            continue;
        // "joe . smith" becomes "joe.smith", while "joe smith" keeps its blank and so stays
        // recognisable as no address.
        const bool dotBetween = t.span.data[0] == '.' || (out.length && out.data[out.length - 1] == '.');
        if (lastWasWord && t.IsWordLike() && t.spaceBefore && !dotBetween)
            out += ' ';
        // Taken before the append, so at is the offset of the sign itself in out, not in the
        // source text. Later ones stay in the text and fall to the site.
        if (t.Is('@') && at == None)
            at = out.length;
        out += t.span;
        lastWasWord = t.IsWordLike();
    }
    return out;
}

// A display name: words as written, quoted strings unquoted, comments
// kept in their parentheses, one blank where white space stood.
StringC PhraseText(const TokenListC& tokens, size_t from, size_t to)
{
    StringC out;
    for (size_t i = from; i < to; i++) {
        const AddressTokenC& t = tokens[i];
        if (out.length && t.spaceBefore)
            out += ' ';
        const bool comment = t.kind == AddressToken::Comment;
        if (comment)
            out += '(';
        out += t.Content();
        if (comment)
            out += ')';
    }
    return out;
}

StringC CommentText(const TokenListC& tokens, size_t from, size_t to)
{
    StringC out;
    for (size_t i = from; i < to; i++) {
        if (tokens[i].kind != AddressToken::Comment)
            continue;
        if (out.length)
            out += ' ';
        out += tokens[i].Content();
    }
    return out;
}

size_t NextNonComment(const TokenListC& tokens, size_t from)
{
    while (from < tokens.size() && tokens[from].kind == AddressToken::Comment)
        from++;
    return from;
}

// "\"Name\" user@site": a quoted string, then after white space a word
// that begins the address.
bool HasQuotedName(const TokenListC& tokens, size_t first)
{
    if (first >= tokens.size() || tokens[first].kind != AddressToken::Quoted)
        return false;
    size_t second = NextNonComment(tokens, first + 1);
    // White space or a comment must stand between the two: in "joe"@site and "joe".smith@site the
    // quoted string is part of the address.
    return second < tokens.size() && tokens[second].kind == AddressToken::Word &&
           (tokens[second].spaceBefore || second > first + 1) && tokens[second].span.data[0] != '.';
}

// RFC 5322, 3.2.3: atext, with 8-bit bytes allowed (RFC 6531).
bool IsAtext(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 128 || std::isalnum(u) || (c != '\0' && std::strchr("!#$%&'*+-/=?^_`{|}~", c));
}

// A dot-atom: atoms joined by single full stops.
bool TakeDotAtom(SpanCursorC& in)
{
    for (;;) {
        // Each round needs at least one character, which refuses an empty text, ".joe", "joe." and
        // "joe..smith".
        if (in.TakeWhile(IsAtext).length == 0)
            return false;
        if (in.Peek() != '.')
            return true;
        in.Skip();
    }
}

bool TakeQuotedString(SpanCursorC& in)
{
    in.Skip();
    while (!in.AtEnd()) {
        char c = in.Peek();
        if (static_cast<unsigned char>(c) < ' ' && c != '\t')
            return false;
        // A backslash takes the next character with it, so an escaped quote does not end the
        // string.
        in.Skip(c == '\\' ? 2u : 1u);
        if (c == '"')
            return true;
    }
    return false;
}

bool TakeDomainLiteral(SpanCursorC& in)
{
    in.Skip();
    in.SkipWhile([](char c) { return c != ']' && c != '[' && c != '\\' && c > ' '; });
    return in.Skip(']');
}

}  // namespace

AddressC::AddressC(const CharSpanC& list)
{
    if (ParseSimple(list))
        return;
    // Iterative, so that a list of a million addresses is no deeper a call.
    std::vector<ItemC> items = Items(list);
    // The first item goes into this object and the others are chained behind it; a list without
    // items leaves it unparsed.
    AddressC* element = this;
    for (size_t i = 0; i < items.size(); i++) {
        if (i > 0) {
            element->next = new AddressC;
            element = element->next;
        }
        element->Parse(list(items[i].start, items[i].end - items[i].start));
    }
}

// Bytes that are words to the lexer and nothing else to the parse.
static bool IsPlainWordByte(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 128 || (u > ' ' && u < 127 && !std::strchr("()<>@,;:\"\\[]", c));
}

// Handles one address, bare or as "words <address>", without tokens. Whatever might need the full
// parse, such as a comma, a quote, a comment or a line break, gives false, and no member has been
// touched by then.
bool AddressC::ParseSimple(const CharSpanC& list)
{
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    unsigned start = 0, end = list.length;
    while (start < end && blank(list.data[start]))
        ++start;
    while (end > start && blank(list.data[end - 1]))
        --end;
    if (start == end)
        return false;
    const CharSpanC item = list(start, end - start);
    unsigned addressStart = 0, addressEnd = item.length;
    // The phrase as the parse gives it: its words, one blank between two.
    StringC phrase;
    // In "Joe <joe@site>" the "<" stands at 4, so the address runs from 5 up to 13 and its "@" is
    // counted from there, at 3.
    if (const char* open = static_cast<const char*>(std::memchr(item.data, '<', item.length))) {
        if (item.data[item.length - 1] != '>')
            return false;
        addressStart = static_cast<unsigned>(open - item.data) + 1;
        addressEnd = item.length - 1;
        bool space = false;
        for (unsigned i = 0; i + 1 < addressStart; ++i) {
            char c = item.data[i];
            if (blank(c)) {
                space = true;
                continue;
            }
            if (!IsPlainWordByte(c))
                return false;
            if (space && phrase.length)
                phrase += ' ';
            space = false;
            phrase += c;
        }
    }
    int at = -1;
    for (unsigned i = addressStart; i < addressEnd; ++i) {
        char c = item.data[i];
        if (c == '@' && at < 0)
            at = static_cast<int>(i - addressStart);
        else if (!IsPlainWordByte(c))
            return false;
    }
    if (addressEnd == addressStart)
        return false;
    // The copy comes first: the spans set by SplitAt must point into this object's text, not into
    // the caller's list. Offsets into item hold in it unchanged.
    text = item;
    SplitAt(CharSpanC(text)(addressStart, addressEnd - addressStart), at);
    if (phrase.length)
        name = new HeaderValC(phrase);
    return true;
}

AddressC::~AddressC()
{
    delete name;
    // The chain is taken apart in a loop. Each next is cleared before the delete, or the
    // destructors would nest once per address and could exhaust the stack on a long list.
    AddressC* element = next;
    while (element) {
        AddressC* following = element->next;
        element->next = nullptr;
        delete element;
        element = following;
    }
}

std::vector<AddressC::ItemC> AddressC::Items(const CharSpanC& text)
{
    const unsigned groupsEnd = GroupsEnd(text);
    AddressLexerC lexer(text);
    ItemCutC cut;
    for (AddressTokenC t = lexer.Next(); t.kind != AddressToken::End; t = lexer.Next()) {
        const unsigned at = lexer.Offset(t);
        // A comma inside angle brackets belongs to an old route, "<@a,@b:joe@site>", and cuts
        // nothing.
        if (t.IsSeparator() && !(cut.inAngle && t.Is(','))) {
            cut.Finish(lexer.Position());
            continue;
        }
        if (t.Is(';') && !cut.inAngle) {
            cut.Finish(lexer.Position());
            cut.inGroup = false;
            continue;
        }
        // RFC 5322, 3.4: "name:" opens a group, which gives its members.
        if (t.Is(':') && !cut.inAngle && !cut.inGroup && !cut.addressSeen && at < groupsEnd) {
            // The group's name is dropped with what was collected so far: "friends: joe@a, ann@b;"
            // gives joe@a and ann@b.
            cut.open = false;
            cut.inGroup = true;
            continue;
        }
        // In "<joe@a> Ann <ann@b>" the word after ">" starts a new item even without a comma; a
        // comment there still belongs to the old one. This must come before the flags are set for
        // t, because Finish clears them.
        if (cut.angleClosed && t.kind != AddressToken::Comment)
            cut.Finish(at);
        if (t.Is('<') && !cut.inAngle) {
            cut.inAngle = cut.addressSeen = true;
        } else if (t.Is('>') && cut.inAngle) {
            cut.inAngle = false;
            cut.angleClosed = true;
        } else if (t.Is('@')) {
            cut.addressSeen = true;
        }
        cut.Extend(at, at + t.span.length);
    }
    cut.Finish(text.length);
    return cut.items;
}

void AddressC::Parse(const CharSpanC& item)
{
    text = item;
    const TokenListC tokens = Tokens(CharSpanC(text));
    StringC nameText;
    size_t at = None;
    const size_t angle = FindSpecial(tokens, '<', 0);
    if (angle != None) {
        size_t close = FindSpecial(tokens, '>', angle + 1);
        if (close == None)
            close = tokens.size();
        proper = AddressText(tokens, angle + 1, close, at);
        nameText = PhraseText(tokens, 0, angle);
        // "<joe@site> (Joe)" takes its name from the comment, but only when no phrase stands
        // before the bracket.
        if (!nameText.length && close < tokens.size())
            nameText = CommentText(tokens, close + 1, tokens.size());
    } else {
        const size_t first = NextNonComment(tokens, 0);
        const bool quotedName = HasQuotedName(tokens, first);
        proper = AddressText(tokens, quotedName ? first + 1 : 0, tokens.size(), at);
        nameText = quotedName ? tokens[first].Content() : CommentText(tokens, 0, tokens.size());
    }
    SplitAt(CharSpanC(proper), at != None ? static_cast<int>(at) : -1);

    nameText.Trim();
    // A name that is one comment, "(Name) <a@b>", loses its parentheses.
    if (nameText.length >= 2 && nameText.data[0] == '(' &&
        nameText.data[nameText.length - 1] == ')' && !nameText.Find('(', 1)) {
        // A second "(" rules this out: "(Joe) (work)" would become "Joe) (work".
        nameText.CutTail(1);
        nameText.CutHead(1);
        nameText.Trim();
    }
    if (nameText.length > 0)
        name = new HeaderValC(nameText);
}

// whole must lie in memory this object keeps, since the three spans point into it. For "joe@site"
// with at 3 the mailbox is the first 3 bytes and the site the 4 from offset 4; a negative at makes
// the whole the mailbox.
void AddressC::SplitAt(const CharSpanC& whole, int at)
{
    address = whole;
    if (at >= 0) {
        mailbox = address(0, static_cast<unsigned>(at));
        site = address(static_cast<unsigned>(at) + 1, address.length - static_cast<unsigned>(at) - 1);
    } else {
        mailbox = address;
        site = CharSpanC(address.data + address.length, 0);
    }
}

AddressC* AddressC::Rebuilt(const CharSpanC& text, const CharSpanC& address, int at,
                            const CharSpanC& nameText)
{
    AddressC* element = new AddressC;
    element->text = text;
    // The address is nearly always the text itself or the part of it in
    // angle brackets at its end: then it points there and needs no copy of
    // its own.
    const CharSpanC whole(element->text);
    // For "Joe <joe@site>" and an address of 8 bytes, the second compare starts at 14 - 1 - 8 = 5.
    const char* within = nullptr;
    if (address.length > 0 && address.length == whole.length &&
        std::memcmp(whole.data, address.data, address.length) == 0)
        within = whole.data;
    else if (address.length > 0 && address.length + 2 <= whole.length &&
             whole.data[whole.length - 1] == '>' &&
             std::memcmp(whole.data + whole.length - 1 - address.length, address.data,
                         address.length) == 0)
        within = whole.data + whole.length - 1 - address.length;
    if (!within)
        element->proper = address;
    // An at outside the address counts as no "@", so SplitAt does not cut beyond the end.
    element->SplitAt(within ? CharSpanC(within, address.length) : CharSpanC(element->proper),
                     at >= 0 && static_cast<unsigned>(at) < address.length ? at : -1);
    if (nameText.length > 0)
        element->name = new HeaderValC(nameText);
    return element;
}

// The inverse of SplitAt: the mailbox is shorter than the address exactly when an "@" follows it.
int AddressC::SiteAt() const
{
    return mailbox.length < address.length ? static_cast<int>(mailbox.length) : -1;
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
        // An identity that is not set must match nothing, not even an empty text.
        if (mine->length > 0 && text.length == mine->length &&
            text.Equals(CharSpanC(*mine), 0, false))
            return true;
    }
    return false;
}

// Strict form check of one bare address, without comments or blanks between its parts. A local
// part alone passes, "joe" as well as "joe@site", but anything left over after the domain fails.
bool IsMailAddress(const CharSpanC& address)
{
    SpanCursorC in(address);
    bool local = in.Peek() == '"' ? TakeQuotedString(in) : TakeDotAtom(in);
    if (!local)
        return false;
    if (in.AtEnd())
        return true;
    if (!in.Skip('@'))
        return false;
    bool domain = in.Peek() == '[' ? TakeDomainLiteral(in) : TakeDotAtom(in);
    return domain && in.AtEnd();
}
