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
