/*
 * Ends one use of a shared stream, or all of them, and closes it when none remain.
 */
#include "foundation/CountedStream.h"

#include "foundation/StringC.h"
#include "foundation/Trace.h"

bool CloseCounted(FILE*& stream, int& count, bool force, const char* trace, const StringC& file)
{
    if (!stream)
        return true;
    count = force ? 0 : count - 1;
    if (count > 0)
        return true;
    count = 0;
    Trace(2, "%s%s", trace, file.data ? file.data : "");
    bool closed = std::fclose(stream) == 0;
    // Nulled even when fclose fails, because the stream may not be used again either way.
    stream = nullptr;
    return closed;
}
