// The value of a header line as a chain of pieces: plain text as it stood,
// and RFC 2047 encoded words decoded, each keeping the character set it
// named.  Every piece's text is UTF-8 (content/CharsetText.h): words are
// converted from their set, and 8-bit plain text that is not valid UTF-8
// is read as iso-8859-1.
#ifndef QRV_CONTENT_HEADERVALC_H
#define QRV_CONTENT_HEADERVALC_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

#include <iosfwd>

struct EncodedWordC;

class HeaderValC {
public:
    // Decodes text (trimmed first) into this piece and the ones after it.
    explicit HeaderValC(const CharSpanC& text);
    ~HeaderValC();
    HeaderValC(const HeaderValC&) = delete;
    HeaderValC& operator=(const HeaderValC&) = delete;

    // Appends the UTF-8 text of every piece in order.  Decoded words may
    // hold any character, line ends and NUL included: this is the text to
    // show, never to write into a header line.
    void GetText(StringC& out) const;
    // Appends what GetText of a HeaderValC of value would, without the
    // pieces made when value holds no encoded word (a list's plain names).
    static void AppendText(const CharSpanC& value, StringC& out);

    // Appends value as it stands with its encoded words decoded, the text
    // of each word with every CR, LF and NUL turned into a blank: a fold
    // between two words keeps its line end and blanks, as every other fold
    // does, so the text has the lines value has and no more.  8-bit text
    // that is not UTF-8 is read as iso-8859-1.
    static void AppendTextKeepingLines(const CharSpanC& value, StringC& out);

    // The same text with every CR, LF and NUL turned into a blank.  The
    // one form in which a received value may go into a header line that
    // we write (replies, forwards, folder names), so that a decoded word
    // cannot add a line of its own.
    void GetTextForOutgoingHeader(StringC& out) const;

    // For each piece, "(" charset ")" when it has one, then its text.
    void Print(std::ostream& out) const;

    // This piece's text in UTF-8: plain text as given, or a word's text.
    CharSpanC Text() const;

    // In the first piece only: the whole trimmed value as given.
    StringC raw{static_cast<const char*>(nullptr)};
    // The character set an encoded word named, as written (the text is
    // UTF-8 whatever it says); a string without a buffer (null data) for
    // plain pieces.
    StringC charset{static_cast<const char*>(nullptr)};
    HeaderValC* next = nullptr;

private:
    // What becomes of the blanks between two encoded words that hold a line
    // end: dropped, as RFC 2047 shows them, or kept with their lines.
    enum class FoldsBetweenWords { Dropped, Kept };

    HeaderValC(const CharSpanC& text, FoldsBetweenWords folds);
    HeaderValC() = default;
    HeaderValC* AddPiece(HeaderValC* last, const CharSpanC& text);
    static CharSpanC WordSet(const EncodedWordC& word);
    static void DecodeWord(const EncodedWordC& word, StringC& unfinished, bool continued,
                           StringC& out);

    StringC text{static_cast<const char*>(nullptr)};
    // A value without encoded words is one piece whose text is raw, unless
    // raw is not valid UTF-8.
    bool textIsRaw = false;
};

#endif
