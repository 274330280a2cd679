// The static pattern pair: one shared pattern buffer with its own fastmap.
#include "regex/RegexEngine.h"

#include <cstring>

namespace {

unsigned char staticFastmap[256];
vre_pattern_buffer staticBuffer;

}  // namespace

const char* vre_compile_static(const char* text)
{
    if (!text)
        return staticBuffer.complete ? nullptr : "Out of memory";
    staticBuffer.fastmap = staticFastmap;
    return vre_compile_pattern(text, static_cast<int>(std::strlen(text)), &staticBuffer);
}

int vre_find_static(const char* text)
{
    const int size = static_cast<int>(std::strlen(text));
    return vre_search_text(&staticBuffer, text, size, 0, size, nullptr) >= 0 ? 1 : 0;
}
