#include "content/HeaderValC.h"

#include "content/Base64Coder.h"
#include "content/CharsetText.h"
#include "content/EncodedWordC.h"
#include "content/QpCoder.h"
#include "foundation/Utf8Text.h"

#include <ostream>

// RFC 2047, 6.2: the linear white space between two encoded words is not
// shown, however long, folds included.
static bool IsSpaceBetweenWords(const CharSpanC& gap)
{
    if (gap.length == 0)
        return false;
    for (unsigned i = 0; i < gap.length; ++i) {
        char c = gap.data[i];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

// A value without encoded words: true when it is valid UTF-8, to be shown
// as it stands; else false, with its text read as iso-8859-1 appended to
// out.
static bool PlainValueIsUtf8(const CharSpanC& plain, StringC& out)
{
    if (IsValidUtf8(plain))
        return true;
    AppendAsUtf8(plain, CharSpanC(), out);
    return false;
}

HeaderValC::HeaderValC(const CharSpanC& value) : HeaderValC(value, FoldsBetweenWords::Dropped) {}

HeaderValC::HeaderValC(const CharSpanC& value, FoldsBetweenWords folds) : raw(value)
{
    raw.Trim();
    CharSpanC whole(raw);
    EncodedWordC word;
    if (!word.Find(whole, 0)) {
        textIsRaw = PlainValueIsUtf8(whole, text);
        return;
    }

    // This object is the first piece; text is set in place for it.
    HeaderValC* last = nullptr;
    unsigned pos = 0;
    bool afterWord = false;
    StringC unfinished;
    for (bool more = true; more;) {
        CharSpanC gap = whole(pos, word.start - pos);
        bool shown = !(afterWord && IsSpaceBetweenWords(gap)) ||
                     (folds == FoldsBetweenWords::Kept && gap.Find('\n', 0, true));
        if (word.start > pos && shown)
            last = AddPiece(last, gap);
        last = AddPiece(last, CharSpanC());
        last->charset = word.charset;
        pos = word.start + word.length;
        EncodedWordC following;
        more = following.Find(whole, pos);
        bool continued = more && WordSet(following).Equals(WordSet(word), 0, false) &&
                         (following.start == pos ||
                          IsSpaceBetweenWords(whole(pos, following.start - pos)));
        DecodeWord(word, unfinished, continued, last->text);
        word = following;
        afterWord = true;
    }
    if (pos < whole.length)
        AddPiece(last, whole(pos, whole.length - pos));
}

// Fills the first piece, or appends a new one after last; returns it.
HeaderValC* HeaderValC::AddPiece(HeaderValC* last, const CharSpanC& pieceText)
{
    HeaderValC* piece = this;
    if (last) {
        piece = new HeaderValC;
        last->next = piece;
    }
    piece->text = "";
    AppendAsUtf8(pieceText, CharSpanC(), piece->text);
    return piece;
}

// RFC 2231, 5: a language may follow the set's name after a "*".
CharSpanC HeaderValC::WordSet(const EncodedWordC& word)
{
    CharSpanC charset = word.charset;
    if (const char* star = charset.Find('*'))
        charset.length = static_cast<unsigned>(star - charset.data);
    return charset;
}

// RFC 2047, 5 wants whole characters in every word, but mailers cut words
// by bytes: with continued (the next word follows in the same set), the
// bytes of a character this word leaves unfinished wait in unfinished for
// that word, which takes them first.
void HeaderValC::DecodeWord(const EncodedWordC& word, StringC& unfinished, bool continued,
                            StringC& out)
{
    StringC bytes = unfinished;
    unfinished.Clear();
    if (word.encoding == 'B' || word.encoding == 'b')
        Base64DecodeText(word.encoded, bytes, false);
    else
        QpDecodeHeaderWord(word.encoded, bytes);
    if (!continued) {
        AppendAsUtf8(bytes, WordSet(word), out);
        return;
    }
    unsigned tail = AppendAsUtf8Unfinished(bytes, WordSet(word), out);
    unfinished = bytes.Span(bytes.length - tail, tail);
}

HeaderValC::~HeaderValC()
{
    // Iterative, so that a value of a million pieces is no deeper a call.
    HeaderValC* piece = next;
    while (piece) {
        HeaderValC* following = piece->next;
        piece->next = nullptr;
        delete piece;
        piece = following;
    }
}

CharSpanC HeaderValC::Text() const
{
    return textIsRaw ? CharSpanC(raw) : CharSpanC(text);
}

void HeaderValC::GetText(StringC& out) const
{
    for (const HeaderValC* piece = this; piece; piece = piece->next)
        out += piece->Text();
}

void HeaderValC::AppendText(const CharSpanC& value, StringC& out)
{
    CharSpanC whole = value;
    whole.Trim();
    EncodedWordC word;
    if (word.Find(whole, 0)) {
        HeaderValC(value).GetText(out);
        return;
    }
    if (PlainValueIsUtf8(whole, out))
        out += whole;
}

// Every CR, LF and NUL of out from start on becomes a blank.
static void BlankLineEnds(StringC& out, unsigned start)
{
    for (unsigned i = start; i < out.length; i++) {
        char c = out.data[i];
        if (c == '\r' || c == '\n' || c == 0)
            out.data[i] = ' ';
    }
}

void HeaderValC::AppendTextKeepingLines(const CharSpanC& value, StringC& out)
{
    HeaderValC pieces(value, FoldsBetweenWords::Kept);
    for (const HeaderValC* piece = &pieces; piece; piece = piece->next) {
        unsigned start = out.length;
        out += piece->Text();
        if (piece->charset.data)
            BlankLineEnds(out, start);
    }
}

void HeaderValC::GetTextForOutgoingHeader(StringC& out) const
{
    unsigned start = out.length;
    GetText(out);
    BlankLineEnds(out, start);
}

void HeaderValC::Print(std::ostream& out) const
{
    for (const HeaderValC* piece = this; piece; piece = piece->next) {
        if (piece->charset.data)
            out << "(" << piece->charset.data << ")";
        CharSpanC pieceText = piece->Text();
        out.write(pieceText.data, pieceText.length);
    }
}
