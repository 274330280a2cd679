// The header lines of a header block held in memory, taken apart and
// gathered as the header scan (content/MimeScannerC.h) takes them from a
// message file.
#ifndef QRV_CONTENT_HEADERBLOCKLINES_H
#define QRV_CONTENT_HEADERBLOCKLINES_H

#include "content/HeaderBlockEnd.h"
#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

#include <cstring>

// Where the line after the one that starts at start begins: past its
// newline, or at the end of text.
inline unsigned NextLineStart(const CharSpanC& text, unsigned start)
{
    const void* newline = std::memchr(text.data + start, '\n', text.length - start);
    return newline ? static_cast<unsigned>(static_cast<const char*>(newline) - text.data) + 1
                   : text.length;
}

// Calls each with every header line of text, its folds and its line end
// included (the last line may have none), for as long as each returns
// true.  A line that begins with a blank (IsHeaderSpace) continues the one
// before; a line that ends a header block (LineEndsHeaderBlock) continues
// none and is passed over.  text is a header block, or a text that holds
// several (a multipart's body): every other line of it is then handed out
// too, as if it were a header line.
template <typename Fn>
void ForEachHeaderLine(const CharSpanC& text, Fn each)
{
    for (unsigned start = 0; start < text.length;) {
        unsigned end = NextLineStart(text, start);
        if (LineEndsHeaderBlock(CharSpanC(text.data + start, end - start))) {
            start = end;
            continue;
        }
        while (end < text.length && IsHeaderSpace(text.data[end])) {
            unsigned next = NextLineStart(text, end);
            if (LineEndsHeaderBlock(CharSpanC(text.data + end, next - end)))
                break;
            end = next;
        }
        if (!each(CharSpanC(text.data + start, end - start)))
            return;
        start = end;
    }
}

// Appends piece, a piece of a header line as read, to the line's text as
// the header scan gathers it: a CR LF line end as LF, since the CR is the
// line end's, not the text's.
void AppendHeaderPiece(StringC& gathered, const CharSpanC& piece);

// Appends line, a header line as ForEachHeaderLine hands it, as the header
// scan gathers it: each of its lines as AppendHeaderPiece takes it.
void AppendGatheredLine(StringC& gathered, const CharSpanC& line);

// ForEachHeaderLine with each line's text as the header scan gathers it
// (AppendGatheredLine), the line itself when it holds no CR.
template <typename Fn>
void ForEachGatheredLine(const CharSpanC& text, Fn each)
{
    StringC gathered(static_cast<const char*>(nullptr));
    gathered.autoShrink = false;
    ForEachHeaderLine(text, [&](const CharSpanC& line) {
        if (!line.Find('\r'))
            return each(line);
        gathered.Clear();
        AppendGatheredLine(gathered, line);
        return each(CharSpanC(gathered));
    });
}

#endif
