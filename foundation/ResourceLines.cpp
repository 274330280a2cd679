/*
 * Writes X resource file lines, a name, a colon and a tab before the value, with one function for
 * each kind of value. Text goes through EscapeResourceValue so that it survives being read back,
 * and the list writers share WriteList. A true result means that stdio took the text; since the
 * stream is buffered, a full disk may show only when the caller flushes or closes it.
 */
#include "foundation/ResourceLines.h"

StringC EscapeResourceValue(const char* value)
{
    StringC escaped;
    const char* start = value ? value : "";
    // A line break in the value becomes a backslash and n, then a backslash that continues the
    // entry on a new line. A blank followed by a\b comes out as a backslash, the blank and a\\b.
    // Only the very first character needs the blank's escape, as the skipping ends there.
    for (const char* p = start; *p; p++) {
        // The resource manager skips white space after the colon: a
        // leading blank or tab stays only when escaped.
        if (p == start && (*p == ' ' || *p == '\t'))
            escaped += '\\';
        if (*p == '\\')
            escaped += "\\\\";
        else if (*p == '\n')
            escaped += "\\n\\\n";
        else
            escaped += *p;
    }
    return escaped;
}

bool WriteStringResource(FILE* out, const char* name, const char* text)
{
    // The temporary string lives until the whole expression ends, so its data is valid throughout
    // the fprintf call.
    return std::fprintf(out, "%s:\t%s\n", name, EscapeResourceValue(text).data) >= 0;
}

bool WriteIntResource(FILE* out, const char* name, int value)
{
    return std::fprintf(out, "%s:\t%d\n", name, value) >= 0;
}

bool WriteUnsignedResource(FILE* out, const char* name, unsigned value)
{
    return std::fprintf(out, "%s:\t%u\n", name, value) >= 0;
}

bool WriteDimensionResource(FILE* out, const char* name, unsigned short value)
{
    // An unsigned short is promoted to int, so even 65535 prints as a positive number with %d.
    return std::fprintf(out, "%s:\t%d\n", name, value) >= 0;
}

bool WriteFloatResource(FILE* out, const char* name, float value)
{
    // Six decimals are written, so 0.0000001 becomes 0.000000, and the decimal point is that of
    // the current locale.
    return std::fprintf(out, "%s:\t%f\n", name, value) >= 0;
}

bool WriteBooleanResource(FILE* out, const char* name, bool value)
{
    return std::fprintf(out, "%s:\t%s\n", name, value ? "True" : "False") >= 0;
}

// Values other than 5, 6 and 8 are written as Shadow_In, unknown ones included, without an error.
bool WriteShadowTypeResource(FILE* out, const char* name, unsigned char type)
{
    // The values of Motif's shadow types.
    const char* word = type == 5   ? "Shadow_Etched_In"
                       : type == 6 ? "Shadow_Etched_Out"
                       : type == 8 ? "Shadow_Out"
                                   : "Shadow_In";
    return std::fprintf(out, "%s:\t%s\n", name, word) >= 0;
}

bool WriteOrientationResource(FILE* out, const char* name, unsigned char orientation)
{
    return std::fprintf(out, "%s:\t%s\n", name, orientation == 1 ? "Vertical" : "Horizontal") >= 0;
}

// "name:", then each element as format makes it, then the line end.
template <class List, class Print>
static bool WriteList(FILE* out, const char* name, const List& values, Print print)
{
    // An empty list counts as success and leaves no line at all, not even the name.
    if (values.Size() == 0)
        return true;
    bool ok = std::fprintf(out, "%s:", name) >= 0;
    // Each print call writes its own leading tab, so 3 and 5 give the name, a colon, tab, 3, tab,
    // 5. The first failure ends the loop and leaves the line unfinished.
    for (unsigned i = 0; ok && i < values.Size(); i++)
        ok = print(*values[i]);
    return ok && std::fputc('\n', out) != EOF;
}

bool WriteIntListResource(FILE* out, const char* name, const IntListC& values)
{
    return WriteList(out, name, values,
                     [out](int value) { return std::fprintf(out, "\t%d", value) >= 0; });
}

bool WriteFloatListResource(FILE* out, const char* name, const FloatListC& values)
{
    return WriteList(out, name, values,
                     [out](float value) { return std::fprintf(out, "\t%f", value) >= 0; });
}

bool WriteStringListResource(FILE* out, const char* name, const StringListC& values)
{
    return WriteList(out, name, values, [out](const StringC& value) {
        // Elements are escaped one by one, so a tab that starts an element gets a backslash,
        // unlike the plain tab written before each element.
        return std::fprintf(out, "\t%s", EscapeResourceValue(value.data).data) >= 0;
    });
}
