/*
 * Turns the parenthesized body structure of an IMAP server into a tree of message parts by
 * recursive descent. All readers share one position in the text: each moves it past what it took,
 * and the first syntax error makes every caller above return false. ReadPart looks at the
 * character after the opening parenthesis and hands on to ReadMultipart or ReadSinglePart, which
 * call ReadPart again for what is nested. Once the tree stands, NumberImapParts gives its parts
 * their section numbers, and ImapPartSection builds fetch items from those.
 */
#include "mailstore/ImapBodyReaderC.h"

#include "content/MimeCodes.h"
#include "content/MsgPartC.h"
#include "foundation/ProcessSwitches.h"
#include "foundation/Trace.h"
#include "mailstore/ImapText.h"

#include <climits>
#include <iostream>

namespace {

// The subtype a type stands for when the server sends none.
const struct {
    const char* type;
    const char* subtype;
} defaultSubtypes[] = {
    {"text", "plain"}, {"image", "gif"},      {"audio", "basic"},
    {"video", "mpeg"}, {"message", "rfc822"}, {"application", "octet-stream"},
};

// Counts larger than this are absurd; they are held here so that adding
// header counts to them cannot overflow.
const long maxCount = LONG_MAX / 4;

// How much of the unread text a syntax error shows.
const unsigned shownRest = 200;

// A value that becomes one header line: line breaks a literal may carry
// must not start another line.
StringC OneLine(const StringC& value)
{
    StringC line = value;
    for (unsigned i = 0; i < line.length; i++)
        if (line.data[i] == '\r' || line.data[i] == '\n')
            line.data[i] = ' ';
    return line;
}

// A parameter key that cannot change how the Content-Type text is split.
bool IsTokenKey(const StringC& key)
{
    if (key.length == 0)
        return false;
    // A key such as "a;b" would otherwise end one parameter and start another in the text that
    // ReadParams builds.
    for (unsigned i = 0; i < key.length; i++) {
        unsigned char c = static_cast<unsigned char>(key.data[i]);
        if (c <= ' ' || c >= 0x7f || c == ';' || c == '=' || c == '"' || c == '\\' || c == '(' ||
            c == ')')
            return false;
    }
    return true;
}

void AddContentHeader(MsgPartC* part, const char* name, const StringC& value)
{
    // A field the server left empty adds no header at all, rather than one with an empty value.
    if (value.length == 0)
        return;
    StringC line = name;
    line += OneLine(value);
    part->AddHeader(line);
}

}  // namespace

ImapBodyReaderC::ImapBodyReaderC(const StringC& structure) : text(structure)
{
}

unsigned ImapBodyReaderC::Read(MsgPartC* part)
{
    // Starting over at 0 lets the same reader be run again; after an error the returned position
    // is where the reading stopped.
    pos = 0;
    failed = !ReadPart(part, 0);
    return pos;
}

void ImapBodyReaderC::SkipBlanks()
{
    while (pos < text.length && (text.data[pos] == ' ' || text.data[pos] == '\t' ||
                                 text.data[pos] == '\r' || text.data[pos] == '\n'))
        pos++;
}

bool ImapBodyReaderC::At(char c)
{
    SkipBlanks();
    return pos < text.length && text.data[pos] == c;
}

bool ImapBodyReaderC::SyntaxError(const char* expecting)
{
    std::cerr << "Syntax error.  Expecting " << expecting << ": ";
    // The excerpt ends at a line break or after shownRest bytes, which keeps the error on one line
    // however long the rest is.
    unsigned end = pos;
    while (end < text.length && end - pos < shownRest && text.data[end] != '\r' &&
           text.data[end] != '\n')
        end++;
    std::cerr.write(text.data + pos, end - pos);
    std::cerr << std::endl;
    return false;
}

bool ImapBodyReaderC::ReadString(StringC& out)
{
    SkipBlanks();
    if (!ParseImapString(text, pos, out))
        return false;
    Trace(3, "Found text [%.*s]", static_cast<int>(out.length), out.data ? out.data : "");
    return true;
}

bool ImapBodyReaderC::ReadNumber(long& out)
{
    SkipBlanks();
    unsigned start = pos;
    long value = 0;
    while (pos < text.length && text.data[pos] >= '0' && text.data[pos] <= '9') {
        // The test comes before the multiplication, so the product stays within a few units of
        // maxCount and cannot overflow. Once value has reached maxCount, further digits leave it
        // there, but they are still consumed.
        value = value <= maxCount / 10 ? value * 10 + (text.data[pos] - '0') : maxCount;
        pos++;
    }
    if (pos > start) {
        out = value < maxCount ? value : maxCount;
        if (Tracing(3)) {
            StringC digits = text.Span(start, pos - start);
            Trace(3, "Found number [%.*s]", static_cast<int>(digits.length),
                  digits.data ? digits.data : "");
        }
        return true;
    }
    StringC ignored;
    // With no digits, -1 tells the caller that the count is unknown. The token in its place, such
    // as NIL, is still consumed so that the next field lines up.
    out = -1;
    return ReadString(ignored);
}

bool ImapBodyReaderC::ReadPart(MsgPartC* part, int depth)
{
    // The depth test bounds the recursion, as the nesting is chosen by the server.
    if (!At('(') || depth > MsgPartC::MAX_DEPTH)
        return SyntaxError("body part");
    pos++;
    // "((" opens a multipart, whose first child starts at once; in "(\"text\" ..." the type string
    // of a single part follows.
    if (At('('))
        return ReadMultipart(part, depth);
    return ReadSinglePart(part, depth);
}

bool ImapBodyReaderC::ReadMultipart(MsgPartC* part, int depth)
{
    // The subtype stands after the children in the text, so a provisional type makes the part a
    // multipart while they are read. If a child fails, this type remains.
    if (part->group != GROUP_MULTIPART)
        part->SetContentType(CharSpanC("multipart/mixed"));
    // Children the part already has are kept; new ones go after the last.
    MsgPartC* last = part->child;
    while (last && last->next)
        last = last->next;
    while (At('(')) {
        Trace(2, "%s",
              last ? "Creating another child in multipart" : "Creating first child in multipart");
        MsgPartC* child = new MsgPartC(part);
        child->msg = part->msg;
        // The child is linked before it is read, so one that fails halfway still hangs in the tree
        // with what it got.
        if (last) {
            last->next = child;
            child->prev = last;
        } else {
            part->child = child;
        }
        last = child;
        if (!ReadPart(child, depth + 1))
            return false;
    }
    StringC subtype;
    if (!ReadString(subtype))
        return SyntaxError("body part");
    // RFC 2046, 5.1.3: an unknown or missing subtype is read as mixed.
    StringC type = "multipart/";
    type += subtype.length ? subtype : StringC("mixed");
    part->SetContentType(type);
    return SkipToPartEnd("body part");
}

bool ImapBodyReaderC::ReadSinglePart(MsgPartC* part, int depth)
{
    StringC type, subtype;
    if (!ReadString(type) || !ReadString(subtype))
        return SyntaxError("body part");
    type.ToLower();
    subtype.ToLower();
    if (type.length == 0)
        type = "text";
    // An "image" without a subtype becomes "image/gif"; a type that is not in the table, say
    // "font", becomes "font/x-unknown".
    if (subtype.length == 0) {
        subtype = "x-unknown";
        for (const auto& entry : defaultSubtypes)
            if (type.Equals(CharSpanC(entry.type)))
                subtype = entry.subtype;
    }
    StringC typeText = type + "/" + subtype;
    // The parameters are added to the text first, so the type and its parameters reach the part in
    // one call.
    if (!ReadParams(typeText))
        return false;
    part->SetContentType(typeText);

    StringC id, description, encoding;
    long size;
    // These four fields come in a fixed order without names, so each must be consumed even when it
    // is NIL.
    if (!ReadString(id) || !ReadString(description) || !ReadString(encoding) || !ReadNumber(size))
        return SyntaxError("body part");
    AddContentHeader(part, "Content-Id: ", id);
    AddContentHeader(part, "Content-Description: ", description);
    AddContentHeader(part, "Content-Transfer-Encoding: ", encoding);
    // An unknown size (-1) leaves the part's counts as they were. The total needs a known header
    // count too: 500 body bytes and 120 header bytes give 621.
    if (size >= 0) {
        part->bodyBytes = size;
        if (part->headerBytes >= 0)
            part->totalBytes = size + part->headerBytes + 1;
    }

    bool enclosed = type.Equals(CharSpanC("message")) && subtype.Equals(CharSpanC("rfc822"));
    if (enclosed) {
        if (!ReadEnvelope(part))
            return false;
        Trace(2, "Creating child in message/rfc822");
        // The enclosed structure goes into a local part that is not linked under part->child.
        // Reading it serves to move the position past it and to find syntax errors; only the
        // subject from the envelope stays.
        MsgPartC inner(part);
        inner.msg = part->msg;
        if (!ReadPart(&inner, depth + 1))
            return false;
    }
    SkipBlanks();
    // The line count is recognized by its digit, not by the type: servers send it for text and
    // enclosed messages, while other types may have extension data or the closing parenthesis
    // here.
    if (pos < text.length && text.data[pos] >= '0' && text.data[pos] <= '9') {
        long lines;
        ReadNumber(lines);
        part->bodyLines = lines;
        if (part->headerLines >= 0)
            part->totalLines = lines + part->headerLines + 1;
    }
    return SkipToPartEnd("body part");
}

bool ImapBodyReaderC::ReadParams(StringC& typeText)
{
    SkipBlanks();
    if (!At('(')) {
        StringC nil;
        unsigned start = pos;
        // Only the bare word NIL may stand for an empty list. It takes three characters, whereas
        // an empty quoted string takes two and an empty literal more; start lies after the blanks,
        // so they do not count.
        if (ReadString(nil) && nil.length == 0 && pos - start == 3)
            return true;
        // Going back to the start of the token makes the error show the text that was refused.
        pos = start;
        return SyntaxError("parameter list");
    }
    pos++;
    Trace(3, "Scanning parameters");
    while (!At(')')) {
        StringC key, value;
        if (!ReadString(key) || !ReadString(value))
            return SyntaxError("parameter list");
        if (Tracing(3)) {
            StringC pair = key + "=" + value;
            Trace(3, "Found param [%.*s]", static_cast<int>(pair.length),
                  pair.data ? pair.data : "");
        }
        // A pair whose key could split the text differently is dropped; a
        // value is quoted with its quotes and backslashes escaped, as a
        // header of a local folder would hold it.
        if (!IsTokenKey(key))
            continue;
        typeText += "; ";
        typeText += key;
        typeText += "=\"";
        // The value a"b of the key name is added as ; name="a\"b", so a quote inside it cannot end
        // the value early.
        for (unsigned i = 0; i < value.length; i++) {
            if (value.data[i] == '"' || value.data[i] == '\\')
                typeText += '\\';
            typeText += value.data[i];
        }
        typeText += '"';
    }
    pos++;
    return true;
}

bool ImapBodyReaderC::ReadEnvelope(MsgPartC* part)
{
    Trace(3, "Scanning envelope");
    if (!At('(')) {
        // As in ReadParams, NIL is accepted by its length of three characters; the part then gets
        // no subject.
        StringC nil;
        unsigned start = pos;
        if (ReadString(nil) && nil.length == 0 && pos - start == 3)
            return true;
        pos = start;
        return SyntaxError("envelope");
    }
    pos++;
    StringC date, subject;
    if (!ReadString(date) || !ReadString(subject))
        return SyntaxError("envelope");
    // The subject of the enclosed message is set on the part that encloses it, since the inner
    // part is not kept.
    if (subject.length)
        part->SetSubjectHeader(StringC("Subject: ") + OneLine(subject));
    // From, sender, reply-to, to, cc and bcc: read and dropped.
    for (int list = 0; list < 6; list++)
        if (!ReadAddressList())
            return false;
    // Neither value is used, but both must be present for the envelope to count as complete.
    StringC inReplyTo, messageId;
    if (!ReadString(inReplyTo) || !ReadString(messageId))
        return SyntaxError("envelope");
    return SkipToPartEnd("envelope");
}

bool ImapBodyReaderC::ReadAddressList()
{
    Trace(3, "Scanning address list");
    unsigned start = pos;
    if (!At('(')) {
        StringC nil;
        // This is looser than for parameters: any empty string will do, an empty quoted one as
        // well as NIL.
        if (ReadString(nil) && nil.length == 0)
            return true;
        pos = start;
        SkipBlanks();
        return SyntaxError("address list");
    }
    pos++;
    for (;;) {
        if (At(')')) {
            pos++;
            return true;
        }
        if (pos >= text.length)
            return SyntaxError("address list");
        if (text.data[pos] == '(') {
            if (!ReadAddress())
                return false;
            continue;
        }
        // A NIL address, or a word that has no business here: passed over
        // as one token, so the reader always moves on.
        Trace(3, "Scanning address");
        StringC ignored;
        if (!ReadString(ignored))
            return SyntaxError("address list");
    }
}

bool ImapBodyReaderC::ReadAddress()
{
    Trace(3, "Scanning address");
    // ReadAddressList has already seen the opening parenthesis here, so it is stepped over without
    // a test.
    pos++;
    StringC name, route, mailbox, host;
    if (!ReadString(name) || !ReadString(route) || !ReadString(mailbox) || !ReadString(host))
        return SyntaxError("address");
    return SkipToPartEnd("address");
}

bool ImapBodyReaderC::SkipToPartEnd(const char* expecting)
{
    for (;;) {
        if (At(')')) {
            pos++;
            return true;
        }
        StringC ignored;
        // A nested list is skipped as a whole and a string as one token, so a parenthesis inside
        // either is not taken for the end of this part.
        if (pos >= text.length || (text.data[pos] == '(' ? !SkipImapList(text, pos)
                                                         : !ParseImapString(text, pos, ignored)))
            return SyntaxError(expecting);
    }
}

namespace {

// Walks down the tree and builds each number from the parent's. A root multipart holding a text
// and a multipart of two gives "1", "2", "2.1" and "2.2".
void NumberPart(MsgPartC* part, const StringC& number, int depth)
{
    // The number is set before the depth test, so a part just past the limit still has one, though
    // its children get none.
    part->partNumber = number;
    if (depth > MsgPartC::MAX_DEPTH)
        return;
    if (part->group == GROUP_MULTIPART) {
        int index = 1;
        for (MsgPartC* c = part->child; c; c = c->next, index++) {
            StringC childNumber = number;
            // Children of an unnumbered root get "1", not ".1".
            if (childNumber.length)
                childNumber += '.';
            childNumber += index;
            NumberPart(c, childNumber, depth + 1);
        }
    } else if (part->child) {
        // An enclosed message: a multipart body stands for the message and
        // numbers its children under it; a single body is its part 1.
        if (part->child->group == GROUP_MULTIPART)
            NumberPart(part->child, number, depth + 1);
        else
            NumberPart(part->child, number + ".1", depth + 1);
    }
}

}  // namespace

void NumberImapParts(MsgPartC* root)
{
    NumberPart(root, root->group == GROUP_MULTIPART ? StringC() : StringC("1"), 0);
}

StringC ImapPartSection(const MsgPartC* part, bool header, bool rev1)
{
    StringC section = "BODY[";
    if (part->partNumber.length == 0) {
        // Without a number the results are "BODY[HEADER]", "BODY[0]" or "BODY[TEXT]"; part 2.1
        // gives "BODY[2.1.MIME]", "BODY[2.1.0]" or "BODY[2.1]".
        section += header ? (rev1 ? "HEADER" : "0") : "TEXT";
    } else {
        section += part->partNumber;
        if (header)
            section += rev1 ? ".MIME" : ".0";
    }
    section += ']';
    return section;
}
