/*
 * Formats debug output for the standard output. Trace and TracePiece test the level first and
 * share Write, differing only in the line end; TraceText prepares raw bytes to be passed as an
 * argument to them.
 */
#include "foundation/Trace.h"

#include <cstdarg>
#include <cstdio>

static void Write(const char* format, va_list args, bool lineEnd)
{
    std::vfprintf(stdout, format, args);
    if (lineEnd)
        std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Trace(int level, const char* format, ...)
{
    // Only the formatting is saved here: the caller has already evaluated the arguments, so costly
    // ones need a Tracing test of their own.
    if (!Tracing(level))
        return;
    va_list args;
    va_start(args, format);
    Write(format, args, true);
    va_end(args);
}

void TracePiece(int level, const char* format, ...)
{
    if (!Tracing(level))
        return;
    va_list args;
    va_start(args, format);
    Write(format, args, false);
    va_end(args);
}

StringC TraceText(const CharSpanC& bytes)
{
    static const char hex[] = "0123456789abcdef";
    StringC text;
    // Never empty of storage: the result goes to a "%s".
    text.Reserve(bytes.length + 1, false);
    for (unsigned i = 0; i < bytes.length; i++) {
        // Plain char may be signed; without the cast a byte such as 0xe9 could give a negative
        // index into hex.
        unsigned char c = static_cast<unsigned char>(bytes.data[i]);
        // The backslash is escaped too, so that a literal "\x1b" in the input reads differently
        // from the byte 0x1b.
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            text += static_cast<char>(c);
            continue;
        }
        text += "\\x";
        text += hex[c >> 4];
        text += hex[c & 0xf];
    }
    return text;
}
