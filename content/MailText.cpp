/*
 * Small helpers for message text: splitting lists, testing bytes, markup, character sets and line
 * lengths, and rewriting text for display or unfolding. They keep no state between calls. Most
 * read a span and return an answer or append to the caller's object, while LowerCase changes its
 * argument in place.
 */
#include "content/MailText.h"

#include "foundation/StringC.h"
#include "foundation/StringListC.h"

#include <cctype>
#include <cstdio>
#include <cstring>

void ExtractList(const CharSpanC& text, StringListC& list, const char* separators)
{
    if (!separators)
        separators = " \t\n,";
    unsigned pos = 0;
    for (;;) {
        CharSpanC word = text.NextWord(pos, separators);
        if (word.length == 0)
            return;
        list.Append(StringC(word));
        // The word lies inside text, so its pointer gives the offset just past it, where the next
        // search starts.
        pos = static_cast<unsigned>(word.data - text.data) + word.length;
    }
}

// Only ASCII letters change, whatever the locale, so the bytes of UTF-8 characters stay intact.
void LowerCase(char* text)
{
    if (!text)
        return;
    for (; *text; text++)
        if (*text >= 'A' && *text <= 'Z')
            *text += 'a' - 'A';
}

bool Has8Bit(const CharSpanC& text)
{
    for (unsigned i = 0; i < text.length; i++)
        if (static_cast<unsigned char>(text.data[i]) >= 128)
            return true;
    return false;
}

bool IsEnrichedCommand(const CharSpanC& text)
{
    static const char* const commands[] = {"bold",        "italic",    "fixed",  "smaller",
                                           "bigger",      "underline", "center", "flushleft",
                                           "flushright",  "flushboth", "nofill", "indent",
                                           "indentright", "excerpt",   "param"};

    // Brackets and a leading slash are optional: "<bold>", "</bold>", "/bold" and "bold" all come
    // down to "bold".
    CharSpanC name = text;
    if (name.length >= 3 && name.data[0] == '<') {
        name.CutHead(1);
        name.CutTail(1);
    }
    if (name.length >= 2 && name.data[0] == '/')
        name.CutHead(1);
    if (name.length > 40)
        return false;
    for (unsigned i = 0; i < name.length; i++) {
        char c = name.data[i];
        bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-';
        if (!allowed)
            return false;
    }
    for (const char* command : commands)
        if (name.Equals(command, std::strlen(command), 0, false))
            return true;
    return false;
}

bool HasEnrichedCommands(const CharSpanC& text)
{
    // Each "<", at least one character that is not ">", then ">": the
    // inside is tested, and the search goes on from the "<" plus the
    // length of the inside.
    unsigned start = 0;
    while (start < text.length) {
        const char* open = text.Find('<', start);
        if (!open)
            return false;
        unsigned insideStart = static_cast<unsigned>(open - text.data) + 1;
        const char* close = text.Find('>', insideStart);
        if (!close)
            return false;
        unsigned insideLength = static_cast<unsigned>(close - text.data) - insideStart;
        if (insideLength == 0) {
            start = insideStart;
            continue;
        }
        if (IsEnrichedCommand(text(insideStart, insideLength)))
            return true;
        // This is the last character before the ">", at least one past the "<" just tried, so the
        // loop moves on even when nothing matched.
        start = insideStart - 1 + insideLength;
    }
    return false;
}

// The name without a leading "iso-" (or "iso"), its hyphens and its
// underscores: "ISO-8859-1", "iso8859-1" and "iso_8859-1" are one set, as
// are "utf-8" and "UTF8".
static StringC SetNameKey(const CharSpanC& name)
{
    CharSpanC rest = name;
    if (rest.StartsWith("iso-", 4, 0, false))
        rest.CutHead(4);
    else if (rest.StartsWith("iso", 3, 0, false))
        rest.CutHead(3);
    StringC key;
    for (unsigned i = 0; i < rest.length; ++i)
        if (rest.data[i] != '-' && rest.data[i] != '_')
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(rest.data[i])));
    return key;
}

// The order of the tests matters: text that is ASCII or names no set fits every display, and only
// then does an ASCII or unnamed display refuse the rest. Beyond that, a UTF-8 display takes any
// set, and others need the same key. Aliases are not known: "latin1" and "iso-8859-1" give the
// keys "latin1" and "88591" and do not match.
bool CharsetCompatible(const CharSpanC& textCharset, const CharSpanC& displayCharset)
{
    CharSpanC from = textCharset;
    CharSpanC to = displayCharset;
    from.Trim();
    to.Trim();
    static const char usAscii[] = "us-ascii";
    const unsigned usAsciiLength = sizeof usAscii - 1;
    if (from.length == 0 || from.Equals(usAscii, usAsciiLength, 0, false))
        return true;
    if (to.length == 0 || to.Equals(usAscii, usAsciiLength, 0, false))
        return false;
    StringC toKey = SetNameKey(to);
    return toKey.Equals(CharSpanC("utf8")) || SetNameKey(from).Equals(CharSpanC(toKey));
}

StringC VisibleText(const CharSpanC& text)
{
    StringC out;
    for (unsigned i = 0; i < text.length; i++) {
        // Unsigned, so that bytes from 128 up are not taken for control characters below and pass
        // through unchanged.
        const unsigned char c = static_cast<unsigned char>(text.data[i]);
        const char* named = c == '\r' ? "\\r" : c == '\n' ? "\\n" : c == '\t' ? "\\t" : nullptr;
        if (named) {
            out += named;
        } else if (c == '\\') {
            // Doubled, so that a backslash followed by "n" in the text can be told from a newline
            // shown as "\n".
            out += "\\\\";
        } else if (c < ' ' || c == 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool HasLongLine(const CharSpanC& text)
{
    unsigned length = 0;
    for (unsigned i = 0; i < text.length; i++) {
        char c = text.data[i];
        // A carriage return is not counted, wherever it stands, so CRLF and LF texts measure
        // alike. A line of 998 other bytes passes; one more makes the result true.
        length = c == '\n' ? 0 : c == '\r' ? length : length + 1;
        if (length > 998)
            return true;
    }
    return false;
}

// Only the newlines go; blanks that begin a continuation line stay and keep the words apart: "a\n
// b" becomes "a b", but "a\nb" becomes "ab".
void AppendJoinedLines(const CharSpanC& text, StringC& out)
{
    const char* piece = text.data;
    const char* end = text.data + text.length;
    while (const char* newline = static_cast<const char*>(
               std::memchr(piece, '\n', static_cast<size_t>(end - piece)))) {
        out.Append(piece, static_cast<unsigned>(newline - piece));
        piece = newline + 1;
    }
    // The rest after the last newline, or the whole text when it has none; empty when the text
    // ends in a newline.
    out.Append(piece, static_cast<unsigned>(end - piece));
}
