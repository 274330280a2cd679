// The tokens of an address list (RFC 5322, 3.2.2 to 3.4): words, quoted
// strings, comments and the specials that give a list its shape.  White
// space, folding included, only separates tokens; a line break that does
// not fold the line (no blank or tab after it) separates addresses like a
// comma: it comes as a special of its own (IsSeparator).  An unclosed quoted string or
// comment runs to the end of the text.  A backslash outside quotes keeps
// the byte after it in the word.
#ifndef QRV_CONTENT_ADDRESSLEXERC_H
#define QRV_CONTENT_ADDRESSLEXERC_H

#include "foundation/CharSpanC.h"
#include "foundation/SpanCursorC.h"
#include "foundation/StringC.h"

enum class AddressToken { End, Word, Quoted, Comment, Special };

struct AddressTokenC {
    AddressToken kind = AddressToken::End;
    // The token as written: quotes and parentheses included.
    CharSpanC span;
    // White space stood before it.
    bool spaceBefore = false;

    bool Is(char special) const
    {
        return kind == AddressToken::Special && span.length && span.data[0] == special;
    }
    // A comma, or a line break that does not fold the line.
    bool IsSeparator() const
    {
        return kind == AddressToken::Special && (span.data[0] == ',' || span.data[0] == '\n' ||
                                                 span.data[0] == '\r');
    }
    bool IsWordLike() const { return kind == AddressToken::Word || kind == AddressToken::Quoted; }
    // A quoted string or comment without its delimiters, backslash
    // escapes undone; any other token as written.
    StringC Content() const;
};

class AddressLexerC {
public:
    explicit AddressLexerC(const CharSpanC& text) : text(text), in(text) {}

    // The next token; End at the end of the text, and from then on.
    AddressTokenC Next();
    // Offset of a token's first byte in the text.
    unsigned Offset(const AddressTokenC& token) const
    {
        return static_cast<unsigned>(token.span.data - text.data);
    }
    unsigned Position() const { return in.Position(); }

private:
    // Past a quoted string or comment that begins here.
    void SkipDelimited(char open, char close);
    void SkipWord();

    CharSpanC text;
    SpanCursorC in;
};

#endif
