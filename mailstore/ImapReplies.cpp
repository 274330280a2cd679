/*
 * Takes apart the reply lines of an IMAP server: the items of a FETCH, the mailbox counts, flag
 * updates and alerts. The parsers move a cursor over the reply and leave strings, lists and
 * literals to the helpers of ImapText, so that blanks or parentheses inside a value do not end it.
 * Failure is reported as false or -1. ImapShownText stands apart and makes server text fit for
 * display.
 */
#include "mailstore/ImapReplies.h"

#include "foundation/SpanCursorC.h"
#include "foundation/Utf8Text.h"
#include "mailstore/ImapText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

static bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A literal's bytes as text: its CR LF line ends become LF.
static void SetLiteralText(const CharSpanC& bytes, StringC& text)
{
    text.Clear();
    text.Reserve(bytes.length, false);
    const char* from = bytes.data;
    const char* end = bytes.data + bytes.length;
    while (from < end) {
        const char* cr = static_cast<const char*>(std::memchr(from, '\r', end - from));
        // Stops before a CR that has an LF behind it, and the LF then opens the next round; a lone
        // CR is kept. "a\r\nb\rc" becomes "a\nb\rc".
        const char* stop = cr && cr + 1 < end && cr[1] == '\n' ? cr : cr ? cr + 1 : end;
        text.Append(from, static_cast<unsigned>(stop - from));
        from = stop == cr ? cr + 1 : stop;
    }
}

StringC ReplyItemName(const char* item)
{
    // The server answers a request for "BODY.PEEK[1]" under the name "BODY[1]", so the name to
    // look for is the one without ".PEEK".
    StringC name(item);
    const char* peek = name.Find(CharSpanC(".PEEK"), 0, false);
    if (peek)
        name(static_cast<unsigned>(peek - name.data), 5) = "";
    return name;
}

// An item's name runs to the first blank outside brackets ("BODY[1 2]").
static CharSpanC TakeItemName(SpanCursorC& at)
{
    int brackets = 0;
    return at.TakeWhile([&brackets](char c) {
        if (c == '[')
            brackets++;
        else if (c == ']')
            brackets--;
        // The closing bracket brings the count back to 0 but is no blank, so it still belongs to
        // the name.
        return brackets > 0 || c != ' ';
    });
}

// The value at the cursor, read through the IMAP string and list rules.
static bool ParseItemValue(const StringC& reply, SpanCursorC& at, StringC& value)
{
    unsigned pos = at.Position();
    unsigned start = pos;
    char c = at.Peek();
    bool parsed;
    if (c == '(') {
        parsed = SkipImapList(reply, pos);
        // A list keeps its parentheses, while a literal is reduced to its bytes and NIL to an
        // empty value.
        value = reply.Span(start, pos - start);
    } else if (c == '{') {
        CharSpanC bytes;
        parsed = TakeImapLiteral(reply, pos, bytes);
        SetLiteralText(bytes, value);
    } else {
        parsed = SkipImapString(reply, pos);
        value = reply.Span(start, pos - start);
        if (value.Equals(CharSpanC("NIL"), 0, false))
            value.Clear();
    }
    at.SetPosition(pos);
    return parsed;
}

bool ParseFetchItems(const StringC& reply, FetchItemC items[], unsigned& count, unsigned capacity,
                     unsigned from)
{
    SpanCursorC at(reply);
    at.SetPosition(from);
    count = 0;
    at.SkipWhile([](char c) { return c == ' '; });
    at.Skip('(');
    // Items beyond capacity are left unread and the result is still true. On false, count includes
    // the item whose value could not be read.
    while (count < capacity) {
        at.SkipWhile([](char c) { return c == ' '; });
        if (at.AtEnd() || at.Peek() == ')')
            return true;
        FetchItemC& item = items[count++];
        item.name = TakeItemName(at);
        at.SkipWhile([](char c) { return c == ' '; });
        if (at.AtEnd() || !ParseItemValue(reply, at, item.value))
            return false;
    }
    return true;
}

long ImapCountReply(const StringC& reply, const char* word)
{
    SpanCursorC at(reply);
    if (reply.length < 4 || !at.Skip(CharSpanC("* ")))
        return -1;
    long number = 0;
    unsigned digits = 0;
    // The limit keeps the number within nine digits, which a 32-bit long can hold. A tenth digit
    // is left at the cursor, where the blank is expected, and the reply is refused.
    while (IsDigit(at.Peek()) && number < 100000000) {
        number = number * 10 + (at.Peek() - '0');
        at.Skip();
        digits++;
    }
    if (!digits || !at.Skip(' '))
        return -1;
    at.SkipWhile([](char c) { return c == ' '; });
    CharSpanC rest = at.Rest();
    while (rest.length && (rest.data[rest.length - 1] == ' ' || rest.data[rest.length - 1] == '\t'))
        rest.length--;
    // The whole rest must match: "* 23 EXISTS" gives 23 for "EXISTS", and any further text gives
    // -1.
    return rest.Equals(CharSpanC(word), 0, false) ? number : -1;
}

bool IsMailboxCount(const StringC& reply)
{
    // Zero is a valid count, as in "* 0 RECENT", hence the comparison with >= 0.
    return ImapCountReply(reply, "EXPUNGE") >= 0 || ImapCountReply(reply, "EXISTS") >= 0 ||
           ImapCountReply(reply, "RECENT") >= 0;
}

bool IsAnyFetch(const StringC& reply)
{
    SpanCursorC at(reply);
    if (!at.Skip(CharSpanC("* ")))
        return false;
    CharSpanC digits = at.TakeWhile(IsDigit);
    return digits.length > 0 && at.Skip(CharSpanC(" FETCH "), false);
}

long FetchFlagsReply(const StringC& reply, StringC& flags)
{
    if (!IsAnyFetch(reply))
        return -1;
    // IsAnyFetch has established that digits start at index 2, and that the first " FETCH ", 7
    // characters long, follows them.
    long number = std::strtol(reply.data + 2, nullptr, 10);
    const char* fetch = reply.Find(CharSpanC(" FETCH "), 0, false);
    SpanCursorC at(reply);
    at.SetPosition(static_cast<unsigned>(fetch - reply.data) + 7);
    auto blank = [](char c) { return c == ' '; };
    at.SkipWhile(blank);
    if (!at.Skip('('))
        return -1;
    // The values are skipped, not copied: a body's literal may be large.
    for (;;) {
        at.SkipWhile(blank);
        if (at.AtEnd() || at.Peek() == ')')
            return -1;
        CharSpanC name = TakeItemName(at);
        at.SkipWhile(blank);
        unsigned start = at.Position();
        unsigned pos = start;
        bool list = at.Peek() == '(';
        // Stepping over whole values keeps the word FLAGS inside a body text from being taken for
        // the item. When no flag list is found, flags stays unchanged.
        if (!(list ? SkipImapList(reply, pos) : SkipImapString(reply, pos)))
            return -1;
        if (list && name.Equals(CharSpanC("FLAGS"), 0, false)) {
            flags = reply.Span(start, pos - start);
            return number;
        }
        at.SetPosition(pos);
    }
}

bool ImapAlertText(const StringC& reply, StringC& text)
{
    SpanCursorC at(reply);
    if (!at.Skip(CharSpanC("* "))) {
        CharSpanC tag = at.TakeWhile([](char c) { return c != ' '; });
        // Without "* " the line has to start with a tag; a "+" continuation request is not a
        // status reply. Both "* OK [ALERT] Disk full" and "a1 NO [ALERT] Disk full" give "Disk
        // full".
        if (!tag.length || tag.data[0] == '+' || !at.Skip(' '))
            return false;
    }
    if (!(at.Skip(CharSpanC("OK "), false) || at.Skip(CharSpanC("NO "), false) ||
          at.Skip(CharSpanC("BAD "), false)))
        return false;
    at.SkipBlanks();
    if (!at.Skip(CharSpanC("[ALERT]"), false))
        return false;
    text = at.Rest();
    text.Trim();
    return true;
}

// Characters that reorder or break the text around them where it is
// shown: the C1 controls (U+0085, NEL, among them), the bidirectional
// marks, embeddings, overrides and isolates, and the line and paragraph
// separators.
static bool IsHiddenControl(unsigned code)
{
    return (code >= 0x80 && code <= 0x9f) || code == 0x061c || code == 0x200e || code == 0x200f ||
           (code >= 0x2028 && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069);
}

StringC ImapShownText(const CharSpanC& text)
{
    StringC shown;
    shown.Reserve(text.length, false);
    for (unsigned i = 0; i < text.length;) {
        unsigned char c = static_cast<unsigned char>(text.data[i]);
        if (c < 0x80) {
            if (c == '\t') {
                shown += ' ';
            } else if (c < 0x20 || c == 0x7f) {
                shown += '^';
                // Caret notation: flipping this bit turns a newline into "^J", ESC into "^[" and
                // DEL into "^?".
                shown += static_cast<char>(c ^ 0x40);
            } else {
                shown += static_cast<char>(c);
            }
            i++;
            continue;
        }
        Utf8CharC character = DecodeUtf8(text, i);
        if (IsHiddenControl(character.code)) {
            // The hidden codes have at most four hex digits, so a name such as "<U+202E>" takes 8
            // characters and fits.
            char name[16];
            std::snprintf(name, sizeof name, "<U+%04X>", character.code);
            shown += name;
        } else {
            shown.Append(text.data + i, character.length);
        }
        // The loop relies on a decoded length of at least 1, for malformed bytes too; a length of
        // 0 would never end it.
        i += character.length;
    }
    return shown;
}
