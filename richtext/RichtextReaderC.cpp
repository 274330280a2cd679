/*
 * Reads text/richtext from the inherited text and pos and adds characters to the document's
 * pending text. ReadText takes plain stretches and newlines itself and hands each "<" to Command,
 * which deals with breaks, "<lt>" and comments and leaves other names to the document. Both
 * consult commentDepth, so nothing inside a comment reaches the document.
 */
#include "richtext/RichtextReaderC.h"

void RichtextReaderC::ReadText()
{
    while (!AtEnd()) {
        char c = text.data[pos];
        if (c == '<') {
            Command();
        } else if (c == '\n') {
            ++pos;
            // Only the last newline of a group adds a space, and one at the end of the input adds
            // none: "a\n\nb" reads as "a b".
            if (!AtEnd() && text.data[pos] != '\n' && commentDepth == 0)
                doc.pending += ' ';
            Unquote();
        } else {
            unsigned end = NextOf('<', '\n');
            if (commentDepth == 0)
                doc.pending += CharSpanC(text.data + pos, end - pos);
            pos = end;
        }
    }
}

void RichtextReaderC::Command()
{
    bool closing;
    CharSpanC name;
    ReadCommand(closing, name);
    auto is = [&name](const char* word) { return name.Equals(CharSpanC(word), 0, false); };
    // Inside a comment only further comment commands count, so nested ones must all close before
    // text is taken again.
    if (commentDepth > 0) {
        if (is("comment")) {
            if (closing)
                TextStateC::Lower(commentDepth);
            else
                TextStateC::Raise(commentDepth);
        }
        return;
    }
    if (is("nl"))
        Breaks(1);
    else if (is("np") || is("paragraph"))
        Breaks(2);
    else if (is("lt"))
        doc.pending += '<';
    else if (is("comment"))
        commentDepth = closing ? commentDepth : 1;
    else if (!doc.ProcessCommand(name, closing))
        SpaceForUnknown();
}

// The writers end lines with "<nl>" and a newline for readability; the
// newline right after a break command is not a space.
void RichtextReaderC::Breaks(int count)
{
    for (int i = 0; i < count; ++i)
        doc.LineBreak();
    if (At(pos) == '\n' && !AtEnd()) {
        ++pos;
        Unquote();
    }
}
