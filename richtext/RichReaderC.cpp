/*
 * Drives one reading pass: Read prepares the document for this reader's text type, ReadText
 * consumes the characters, and the saved type returns after the flush.
 */
#include "richtext/RichReaderC.h"

#include <cctype>

namespace {

const unsigned pendingKept = 65536;

}  // namespace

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
    doc.store.Reserve(text.length);
    if (doc.AtLineStart())
        Unquote();
    ReadText();
    // Must come before the buffer is dropped and textType is restored, or pending text would be
    // lost or flushed under the wrong type.
    doc.Flush();
    // A long line read leaves a large buffer behind.
    if (doc.pending.capacity > pendingKept)
        doc.pending.Set(nullptr, 0);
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

unsigned RichReaderC::NextOf(char a, char b) const
{
    unsigned i = pos;
    while (i < text.length && text.data[i] != a && text.data[i] != b)
        ++i;
    return i;
}

// For "</bold>x" with pos 0, closing is true, name is "bold" and pos ends at 7, on the x.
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
    // The cast is needed because isspace is undefined for negative char values.
    if (p.length && !std::isspace(static_cast<unsigned char>(p.data[p.length - 1])))
        p += ' ';
}
