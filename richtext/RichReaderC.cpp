#include "richtext/RichReaderC.h"

#include <cctype>
#include <cstring>

void RichReaderC::Read(const CharSpanC& input)
{
    text = input;
    pos = 0;
    bool busy = text.length > 10000;
    if (busy)
        doc.env->BusyCursor(true);
    RichTextType saved = doc.textType;
    doc.textType = type;
    doc.PrepareCurrentRun();
    if (doc.AtLineStart())
        Unquote();
    ReadText();
    doc.Flush();
    doc.textType = saved;
    doc.Changed();
    if (busy)
        doc.env->BusyCursor(false);
}

void RichReaderC::Unquote()
{
    if (doc.unquoteFrom && text.StartsWith(">From ", 6, pos, true))
        ++pos;
}

unsigned RichReaderC::NextOf(const char* stops) const
{
    unsigned i = pos;
    while (i < text.length && !std::strchr(stops, text.data[i]))
        ++i;
    // strchr finds the terminator too: a NUL byte is ordinary text.
    while (i < text.length && text.data[i] == '\0') {
        ++i;
        while (i < text.length && !std::strchr(stops, text.data[i]))
            ++i;
    }
    return i;
}

void RichReaderC::ReadCommand(bool& closing, CharSpanC& name)
{
    ++pos;
    closing = At(pos) == '/' && pos < text.length;
    if (closing)
        ++pos;
    const char* gt = text.Find('>', pos);
    if (!gt) {
        name = CharSpanC(text.data + pos, 0);
        return;
    }
    unsigned end = static_cast<unsigned>(gt - text.data);
    name = CharSpanC(text.data + pos, end - pos);
    pos = end + 1;
}

void RichReaderC::SpaceForUnknown()
{
    StringC& p = doc.pending;
    if (p.length && !std::isspace(static_cast<unsigned char>(p.data[p.length - 1])))
        p += ' ';
}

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

void EnrichedReaderC::ReadText()
{
    while (!AtEnd()) {
        char c = text.data[pos];
        if (c == '<' && At(pos + 1) == '<' && pos + 1 < text.length) {
            Text(CharSpanC("<", 1));
            pos += 2;
        } else if (c == '<') {
            Command();
        } else if (c == '\n') {
            Newlines();
        } else {
            unsigned end = NextOf("<\n");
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
    bool param = name.Equals(CharSpanC("param"), 0, false);
    if (paramDepth > 0) {
        if (param)
            ParamCommand(closing, name);
        return;
    }
    if (param) {
        paramDepth = closing ? 0 : 1;
        return;
    }
    if (!closing && (name.Equals(CharSpanC("x-color"), 0, false) || name.Equals(CharSpanC("x-link"), 0, false))) {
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
    if (paramDepth > 0)
        return;
    paramCommand.Clear();
    if (count > 1) {
        for (unsigned i = 1; i < count; ++i)
            doc.LineBreak();
    } else if (!AtEnd()) {
        doc.pending += ' ';
    }
    Unquote();
}

void RichtextReaderC::ReadText()
{
    while (!AtEnd()) {
        char c = text.data[pos];
        if (c == '<') {
            Command();
        } else if (c == '\n') {
            ++pos;
            if (!AtEnd() && text.data[pos] != '\n' && commentDepth == 0)
                doc.pending += ' ';
            Unquote();
        } else {
            unsigned end = NextOf("<\n");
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
