#include "content/ContentFactsC.h"

#include "content/HeaderBlockLines.h"
#include "content/MimeCodes.h"
#include "foundation/MimeLineReaderC.h"

// Calls each with every content header line of text as the header scan
// gathers it, for as long as each returns true.
template <typename Fn>
static void ForEachContentLine(const CharSpanC& text, Fn each)
{
    ForEachGatheredLine(text, [&each](const CharSpanC& line) {
        return !MsgPartC::IsContentHeaderLine(line) || each(line);
    });
}

ContentFactsC::ContentFactsC(const CharSpanC& block)
{
    ForEachContentLine(block, [this](const CharSpanC& line) {
        part.ParseContentLine(line);
        return true;
    });
    part.TakeDefaultType();
}

bool ContentFactsC::IsMultipart() const
{
    return part.group == GROUP_MULTIPART;
}

bool ContentFactsC::TextConverts(const CharSpanC& stored) const
{
    return part.StoredTextConverts(stored);
}

namespace {

// Whether line, a whole line of a multipart's text, may stand inside a
// header block: neither an empty line nor a delimiter (each begins with
// "--"), nor a line that begins the text after a block (a body part's
// block takes as such every line a message's block does), nor one long
// enough for the header scan to take it in pieces.  A block begins after
// a line of none of these kinds or at one, and ends before one.
bool StaysInBlock(const CharSpanC& line)
{
    return !LineEndsHeaderBlock(line) && line.length < MimeLineReaderC::PIECE_SIZE &&
           !line.StartsWith("--", 2, 0, true) &&
           !StartsText(line, HeaderBlockOf::BodyPart, LinePiece::Whole);
}

unsigned LineStartBefore(const CharSpanC& text, unsigned start)
{
    unsigned at = start - 1;
    while (at > 0 && text.data[at - 1] != '\n')
        --at;
    return at;
}

// Whether stored, a header line of text as stored, heads a part whose type
// is no text: the run of lines around it that may stand in one block is
// ended by an empty line, which ends the block that holds them, and the
// last content type line of the run, the block's last, names no text.  A
// run ended otherwise may be followed by more of its block.
bool HeadsNoText(const CharSpanC& text, const CharSpanC& stored)
{
    unsigned first = static_cast<unsigned>(stored.data - text.data);
    unsigned end = first;
    while (end < text.length) {
        unsigned next = NextLineStart(text, end);
        CharSpanC line = text(end, next - end);
        if (!StaysInBlock(line)) {
            if (end == first || !LineEndsHeaderBlock(line))
                return false;
            break;
        }
        end = next;
    }
    if (end == text.length)
        return false;
    while (first > 0) {
        unsigned before = LineStartBefore(text, first);
        if (!StaysInBlock(text(before, first - before)))
            break;
        first = before;
    }
    ContentFactsC facts(text(first, end - first));
    return !facts.IsText();
}

}  // namespace

bool ContentFactsC::IsText() const
{
    return part.group == GROUP_TEXT;
}

// Asked of text as a whole: a part's text reads as stored wherever text
// does, since it holds an 8-bit byte only where text does.  A line that
// would convert alone is passed over where its block shows the part it
// heads is no text (an attachment's transfer encoding).
bool ContentFactsC::MayHoldConvertedText(const CharSpanC& text)
{
    bool converts = false;
    ForEachStoredAndGatheredLine(text, [&](const CharSpanC& stored, const CharSpanC& line) {
        if (!MsgPartC::IsContentHeaderLine(line))
            return true;
        MsgPartC alone;
        alone.ParseContentLine(line);
        alone.TakeDefaultType();
        converts = alone.StoredTextConverts(text) && !HeadsNoText(text, stored);
        return !converts;
    });
    return converts;
}
