/*
 * Reads text/enriched by looking at the character at pos and passing commands, newlines and plain
 * stretches to their own methods. While paramDepth is above zero, characters collect in paramText
 * and commands other than param are ignored. The close that brings the depth back to zero hands
 * that text to the command waiting in paramCommand.
 */
#include "richtext/EnrichedReaderC.h"

void EnrichedReaderC::ReadText()
{
    while (!AtEnd()) {
        char c = text.data[pos];
        // Must come before the command test: "<<" stands for a literal "<", so "a<<b" reads as
        // "a<b".
        if (c == '<' && At(pos + 1) == '<' && pos + 1 < text.length) {
            Text(CharSpanC("<", 1));
            pos += 2;
        } else if (c == '<') {
            Command();
        } else if (c == '\n') {
            Newlines();
        } else {
            unsigned end = NextOf('<', '\n');
            Text(CharSpanC(text.data + pos, end - pos));
            pos = end;
        }
    }
}

// Characters outside a param also end the wait of an x-color or x-link for
// its param: a later param belongs to no command.
void EnrichedReaderC::Text(const CharSpanC& chars)
{
    if (paramDepth > 0) {
        paramText += chars;
        return;
    }
    paramCommand.Clear();
    doc.pending += chars;
}

void EnrichedReaderC::Command()
{
    bool closing;
    CharSpanC name;
    ReadCommand(closing, name);
    bool param = name.Equals(CharSpanC("param", 5), 0, false);
    if (paramDepth > 0) {
        if (param)
            ParamCommand(closing, name);
        return;
    }
    if (param) {
        // paramCommand is kept here, as this param may belong to it; a stray closing param leaves
        // the depth at 0.
        paramDepth = closing ? 0 : 1;
        return;
    }
    if (!closing && (name.Equals(CharSpanC("x-color", 7), 0, false) ||
                     name.Equals(CharSpanC("x-link", 6), 0, false))) {
        paramCommand = name;
        return;
    }
    paramCommand.Clear();
    if (!doc.ProcessCommand(name, closing))
        SpaceForUnknown();
}

void EnrichedReaderC::ParamCommand(bool closing, const CharSpanC&)
{
    if (!closing) {
        ++paramDepth;
        return;
    }
    --paramDepth;
    if (paramDepth > 0)
        return;
    // A param that no x-color or x-link was waiting for is dropped with its text.
    if (paramCommand.length)
        doc.ApplyParamCommand(CharSpanC(paramCommand), paramText);
    paramCommand.Clear();
    paramText.Clear();
}

// RFC 1896: a single newline is a space; n newlines in a row are n - 1
// line breaks.
void EnrichedReaderC::Newlines()
{
    unsigned end = pos;
    while (end < text.length && text.data[end] == '\n')
        ++end;
    unsigned count = end - pos;
    pos = end;
    // pos has already moved past the newlines, so inside a param they vanish without adding a
    // space.
    if (paramDepth > 0)
        return;
    paramCommand.Clear();
    // Three newlines make two line breaks; a single one becomes a space, unless it ends the text,
    // when it adds nothing.
    if (count > 1) {
        for (unsigned i = 1; i < count; ++i)
            doc.LineBreak();
    } else if (!AtEnd()) {
        doc.pending += ' ';
    }
    Unquote();
}
