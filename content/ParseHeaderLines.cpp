#include "content/ParseHeaderLines.h"

#include "content/HeaderC.h"
#include "foundation/StringC.h"

// The next line of text without its newline; text loses both.
static CharSpanC TakeLine(CharSpanC& text)
{
    unsigned end = 0;
    while (end < text.length && text.data[end] != '\n')
        ++end;
    CharSpanC line(text.data, end);
    unsigned taken = end < text.length ? end + 1 : end;
    text = CharSpanC(text.data + taken, text.length - taken);
    return line;
}

HeaderC* ParseHeaderLines(CharSpanC& text)
{
    HeaderC* first = nullptr;
    HeaderC* last = nullptr;
    StringC line;
    while (text.length > 0) {
        if (text.data[0] == '\n') {
            text = CharSpanC(text.data + 1, text.length - 1);
            break;
        }
        line = TakeLine(text);
        while (text.length > 0 && (text.data[0] == ' ' || text.data[0] == '\t'))
            line += TakeLine(text);
        HeaderC* header = new HeaderC(line);
        if (last)
            last->next = header;
        else
            first = header;
        last = header;
    }
    return first;
}
