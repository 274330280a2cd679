// Where a header block ends: the lines that continue it, and the line that
// begins the text after it when a sender left out the empty line between.
#ifndef QRV_CONTENT_HEADERBLOCKEND_H
#define QRV_CONTENT_HEADERBLOCKEND_H

#include "foundation/CharSpanC.h"

// The bytes a header scan takes as continuing the line before when a line
// begins with one.
inline bool IsHeaderSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Whether line, a whole line with its line end (the last line of a text
// may have none), ends a header block: a line of at most one character, or
// one empty apart from its CR (a message stored with CR LF line ends).
inline bool LineEndsHeaderBlock(const CharSpanC& line)
{
    return line.length <= 1 || (line.length == 2 && line.data[0] == '\r' && line.data[1] == '\n');
}

// The header block a line is read in: a message's own (a folder's
// message, an enclosed message) or a body part's.
enum class HeaderBlockOf { Message, BodyPart };

// How much of its line a piece of text holds: all of it, or only its
// start, the rest of a long line still to come.
enum class LinePiece { Whole, Start };

// Whether line, read in a header block of that kind, is the first line of
// the text after the block: neither a continuation nor a field, a name of
// printable characters other than the colon, then the colon (RFC 5322,
// 2.1 and 2.2; blanks may stand before the colon, as the obsolete syntax
// allowed, 4.5).  The empty line that ends a block is no such line, nor
// the start of a line whose name runs on past it.  A message's block keeps
// its envelope lines: a "From " line as a mailbox writer leaves one, or
// escapes it with ">".
bool StartsText(const CharSpanC& line, HeaderBlockOf block, LinePiece piece);

#endif
