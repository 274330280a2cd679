#include "content/HeaderBlockEnd.h"

#include "foundation/FromLinePattern.h"

namespace {

// What the start of a line says of it: it begins a field, it does not, or
// the name runs on past it.
enum class FieldStart { Field, NoField, Unknown };

FieldStart FieldStartOf(const CharSpanC& line)
{
    unsigned i = 0;
    while (i < line.length && line.data[i] > ' ' && line.data[i] < 127 && line.data[i] != ':')
        i++;
    while (i < line.length && (line.data[i] == ' ' || line.data[i] == '\t'))
        i++;
    if (i == line.length)
        return FieldStart::Unknown;
    return line.data[i] == ':' ? FieldStart::Field : FieldStart::NoField;
}

}  // namespace

bool StartsText(const CharSpanC& line, HeaderBlockOf block, LinePiece piece)
{
    if (line.length == 0 || IsHeaderSpace(line.data[0]) ||
        (block == HeaderBlockOf::Message && IsEscapedFromLine(line, EscapedFrom::AnyBeforeFrom)))
        return false;
    FieldStart start = FieldStartOf(line);
    return start == FieldStart::NoField ||
           (start == FieldStart::Unknown && piece == LinePiece::Whole);
}
