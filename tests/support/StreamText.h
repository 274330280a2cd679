// What a stream's file holds, for tests of code that writes to a stream.
#ifndef QRV_TESTS_SUPPORT_STREAMTEXT_H
#define QRV_TESTS_SUPPORT_STREAMTEXT_H

#include <cstdio>
#include <string>

// Flushes f and reads its whole file from the start.
inline std::string StreamText(FILE* f)
{
    std::fflush(f);
    std::rewind(f);
    std::string text;
    char block[4096];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, f)) > 0)
        text.append(block, got);
    return text;
}

#endif
