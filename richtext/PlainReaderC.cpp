/*
 * Cuts the text at its newlines, ending a document line at each; a tail without one stays in
 * doc.pending.
 */
#include "richtext/PlainReaderC.h"

void PlainReaderC::ReadText()
{
    while (!AtEnd()) {
        const char* nl = text.Find('\n', pos);
        unsigned end = nl ? static_cast<unsigned>(nl - text.data) : text.length;
        doc.pending = CharSpanC(text.data + pos, end - pos);
        if (!nl)
            break;
        doc.LineBreak();
        pos = end + 1;
        Unquote();
    }
}
