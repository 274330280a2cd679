// Debug traces, by the process's debug level ("-D", ProcessSwitches): a
// trace of level N is written when the level is at least N.  Traces go to
// the standard output and are flushed at once, so that a program reading
// the output sees each line as soon as it is made.
#ifndef QRV_FOUNDATION_TRACE_H
#define QRV_FOUNDATION_TRACE_H

#include "foundation/ProcessSwitches.h"
#include "foundation/StringC.h"

// Traces of the level are written.
inline bool Tracing(int level)
{
    return DebugLevel() >= level;
}

// One line, formatted as printf does; the line end is added.
void Trace(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// bytes as a trace shows them: printable ASCII as it stands, the
// backslash and every other byte as "\\x" and two hexadecimal digits, so
// that what a peer sent cannot drive the terminal of whoever traces.
StringC TraceText(const CharSpanC& bytes);

// A piece of a line: nothing is added.
void TracePiece(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

#endif
