/*
 * Cuts an address list into tokens from left to right, and turns a delimited token back into its
 * plain content. Next drops blanks and folds, picks the kind from the first bytes, and lets
 * SkipDelimited or SkipWord move the shared cursor on; the token's span is whatever the cursor
 * passed. Spans point into the caller's text, which must outlive them.
 */
#include "content/AddressLexerC.h"

#include <cstring>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// RFC 5322, 3.2.3: the specials that end a word.  The full stop is left
// in words, so that dot-atoms and obsolete phrases stay one token.
bool IsSpecial(char c)
{
    // strchr also finds the terminating NUL, so without the first test a NUL byte in the text
    // would count as a special.
    return c != '\0' && std::strchr("()<>@,;:\"", c) != nullptr;
}

bool IsFolding(const SpanCursorC& in)
{
    unsigned at = in.Peek() == '\r' ? 1 : 0;
    return in.Peek(at) == '\n' && IsBlank(in.Peek(at + 1));
}

bool IsLineBreak(const SpanCursorC& in)
{
    return in.Peek() == '\n' || (in.Peek() == '\r' && in.Peek(1) == '\n');
}

}  // namespace

StringC AddressTokenC::Content() const
{
    if (kind != AddressToken::Quoted && kind != AddressToken::Comment)
        return StringC(span);
    const char close = kind == AddressToken::Quoted ? '"' : ')';
    unsigned end = span.length;
    if (end > 1 && span.data[end - 1] == close && span.data[end - 2] != '\\')
        end--;
    StringC out;
    for (unsigned i = 1; i < end; i++) {
        if (span.data[i] == '\\' && i + 1 < end)
            i++;
        out += span.data[i];
    }
    return out;
}

AddressTokenC AddressLexerC::Next()
{
    AddressTokenC token;
    for (;;) {
        if (IsBlank(in.Peek()) || IsFolding(in)) {
            token.spaceBefore = true;
            // For a CR LF fold only the line end goes here; the blank after it goes on the next
            // turn.
            in.Skip(in.Peek() == '\r' ? 2u : 1u);
            continue;
        }
        break;
    }
    const unsigned start = in.Position();
    const char c = in.Peek();
    if (in.AtEnd()) {
        token.kind = AddressToken::End;
    } else if (IsLineBreak(in)) {
        token.kind = AddressToken::Special;
        in.Skip(c == '\r' ? 2u : 1u);
    } else if (c == '"') {
        token.kind = AddressToken::Quoted;
        SkipDelimited('"', '"');
    } else if (c == '(') {
        token.kind = AddressToken::Comment;
        SkipDelimited('(', ')');
    } else if (IsSpecial(c) || c == ')') {
        token.kind = AddressToken::Special;
        in.Skip();
    } else {
        token.kind = AddressToken::Word;
        SkipWord();
    }
    token.span = text(start, in.Position() - start);
    return token;
}

void AddressLexerC::SkipDelimited(char open, char close)
{
    // Comments nest (RFC 5322, 3.2.2); quoted strings do not.
    in.Skip();
    int depth = 1;
    while (!in.AtEnd()) {
        char c = in.Peek();
        in.Skip(c == '\\' ? 2u : 1u);
        if (c == '\\')
            continue;
        // In (a(b)c) depth runs 1, 2, 1, 0, so the inner parenthesis does not end the comment.
        if (c == close && --depth == 0)
            return;
        if (c == open && open != close)
            depth++;
    }
}

// Next has ruled out the bytes that stop a word, so at least one byte is passed.
void AddressLexerC::SkipWord()
{
    while (!in.AtEnd()) {
        char c = in.Peek();
        if (IsSpecial(c) || c == ')' || IsBlank(c) || c == '\n' || (c == '\r' && in.Peek(1) == '\n'))
            return;
        in.Skip(c == '\\' ? 2u : 1u);
    }
}
