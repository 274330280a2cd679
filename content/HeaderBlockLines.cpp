/*
 * Gathers header lines into one string, turning each CR LF line end into LF while keeping the
 * folds.
 */
#include "content/HeaderBlockLines.h"

#include "foundation/StringC.h"

void AppendHeaderPiece(StringC& gathered, const CharSpanC& piece)
{
    bool crlf = piece.length >= 2 && piece.data[piece.length - 2] == '\r' &&
                piece.data[piece.length - 1] == '\n';
    if (!crlf) {
        gathered += piece;
        return;
    }
    gathered.Append(piece.data, piece.length - 2);
    gathered += '\n';
}

// "A: b\r\n c\r\n" is appended as "A: b\n c\n"; a CR elsewhere in a line stays.
void AppendGatheredLine(StringC& gathered, const CharSpanC& line)
{
    for (unsigned start = 0; start < line.length;) {
        unsigned end = NextLineStart(line, start);
        AppendHeaderPiece(gathered, line(start, end - start));
        start = end;
    }
}
