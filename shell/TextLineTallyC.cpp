#include "shell/TextLineTallyC.h"

#include "foundation/Utf8Text.h"

#include <Xm/Text.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Positions read at a time while looking for a line's end.
constexpr long kChunk = 128;
// Positions read at a time from a longer stretch, so the buffer Motif
// fills stays within its int size.
constexpr long kPiece = 1L << 20;

// count positions of w's value from from on, as bytes.
std::string Read(Widget w, long from, long count)
{
    std::string bytes;
    for (long done = 0; done < count;) {
        const long piece = std::min(kPiece, count - done);
        std::string part(static_cast<size_t>(piece * static_cast<long>(MB_CUR_MAX) + 1), '\0');
        if (XmTextGetSubstring(w, from + done, static_cast<int>(piece),
                               static_cast<int>(part.size()), &part[0]) == XmCOPY_FAILED)
            break;
        bytes.append(part.c_str());
        done += piece;
    }
    return bytes;
}

// What a scan from a position to its line's end (or start) found.
struct LinePartC {
    std::string bytes;
    bool beyond = false;  // the scan gave up: the line is longer than any cap
};

// The bytes from the start of the line holding at up to at, looking back
// no further than limit positions.
LinePartC LineBefore(Widget w, long at, long limit)
{
    std::vector<std::string> pieces;  // nearest first
    LinePartC part;
    for (long start = at; start > 0;) {
        if (at - start >= limit) {
            part.beyond = true;
            break;
        }
        const long step = std::min(kChunk, start);
        std::string piece = Read(w, start - step, step);
        const size_t newline = piece.rfind('\n');
        if (newline != std::string::npos) {
            pieces.push_back(piece.substr(newline + 1));
            break;
        }
        pieces.push_back(std::move(piece));
        start -= step;
    }
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece)
        part.bytes += *piece;
    return part;
}

// The bytes from at up to the end of its line (its newline left out),
// looking on no further than limit positions.
LinePartC LineAfter(Widget w, long at, long total, long limit)
{
    LinePartC part;
    for (long start = at; start < total;) {
        if (start - at >= limit) {
            part.beyond = true;
            break;
        }
        const long step = std::min(kChunk, total - start);
        const std::string piece = Read(w, start, step);
        const size_t newline = piece.find('\n');
        part.bytes.append(piece, 0, newline);
        if (newline != std::string::npos)
            break;
        start += step;
    }
    return part;
}

}  // namespace

long TextLineTallyC::Longest() const
{
    return lines_.Widest();
}

void TextLineTallyC::Recount(Widget w)
{
    const long total = XmTextGetLastPosition(w);
    lines_.Clear();
    counted_ = true;
    Replace({}, LinesAround(w, 0, total), total);
}

void TextLineTallyC::Forget()
{
    counted_ = false;
    lines_.Clear();
}

std::vector<long> TextLineTallyC::LinesAround(Widget w, long from, long to) const
{
    const long total = XmTextGetLastPosition(w);
    // A character takes at most four bytes, and a position at least one
    // character or one byte: so many positions hold more than cap characters.
    const long limit = 4 * (cap_ + 1);
    const LinePartC before = LineBefore(w, from, limit);
    const LinePartC after = LineAfter(w, to, total, limit);
    const std::string text = before.bytes + Read(w, from, to - from) + after.bytes;
    std::vector<long> lengths;
    for (size_t start = 0;;) {
        const size_t newline = text.find('\n', start);
        const size_t end = newline == std::string::npos ? text.size() : newline;
        const long characters = CharCount(
            CharSpanC(text.data() + start, static_cast<unsigned>(end - start)));
        lengths.push_back(std::min(characters, cap_ + 1));
        if (newline == std::string::npos)
            break;
        start = newline + 1;
    }
    if (before.beyond)
        lengths.front() = cap_ + 1;
    if (after.beyond)
        lengths.back() = cap_ + 1;
    return lengths;
}

void TextLineTallyC::Replace(const std::vector<long>& gone, const std::vector<long>& fresh,
                             long total)
{
    for (long length : gone) {
        if (!lines_.Remove(length)) {
            Forget();
            return;
        }
    }
    for (long length : fresh)
        lines_.Add(length);
    total_ = total;
}
