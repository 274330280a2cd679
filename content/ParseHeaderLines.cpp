/*
 * Walks a cursor over the header block, chains one HeaderC for each unfolded line, and moves the
 * caller's text past what it consumed.
 */
#include "content/ParseHeaderLines.h"

#include "content/HeaderBlockEnd.h"
#include "content/HeaderC.h"
#include "foundation/SpanCursorC.h"
#include "foundation/StringC.h"

// The next line without its newline; the cursor moves past both.
static CharSpanC TakeLine(SpanCursorC& in)
{
    CharSpanC line = in.TakeUntil('\n');
    in.Skip('\n');
    return line;
}

static bool IsBlankOrTab(char c)
{
    return c == ' ' || c == '\t';
}

HeaderC* ParseHeaderLines(CharSpanC& text)
{
    HeaderC* first = nullptr;
    HeaderC* last = nullptr;
    SpanCursorC in(text);
    StringC line;
    // Skip must come last: when it succeeds it has already consumed the empty line, and the loop
    // ends.
    while (!in.AtEnd() && !StartsText(in.Rest(), HeaderBlockOf::Message, LinePiece::Whole) &&
           !in.Skip('\n')) {
        line = TakeLine(in);
        // "Subject: a" followed by " b" gives "Subject: a b"; the leading blank is kept.
        while (IsBlankOrTab(in.Peek()))
            line += TakeLine(in);
        HeaderC* header = new HeaderC(line);
        if (last)
            last->next = header;
        else
            first = header;
        last = header;
    }
    text = in.Rest();
    return first;
}
