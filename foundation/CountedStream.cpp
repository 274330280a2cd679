#include "foundation/CountedStream.h"

#include "foundation/StringC.h"
#include "foundation/Trace.h"

void CloseCounted(FILE*& stream, int& count, bool force, const char* trace, const StringC& file)
{
    if (!stream)
        return;
    count = force ? 0 : count - 1;
    if (count > 0)
        return;
    count = 0;
    Trace(2, "%s%s", trace, file.data ? file.data : "");
    std::fclose(stream);
    stream = nullptr;
}
