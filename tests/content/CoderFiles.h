// What the coder tests share: a private directory for their files and
// seeded random data.
#ifndef QRV_TESTS_CONTENT_CODERFILES_H
#define QRV_TESTS_CONTENT_CODERFILES_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <unistd.h>

inline CharSpanC Span(const std::string& s)
{
    return CharSpanC(s.data(), static_cast<unsigned>(s.size()));
}

inline std::string Str(const StringC& s)
{
    return s.data ? std::string(s.data, s.length) : std::string();
}

// Random bytes drawn from alphabet (every byte when it is empty).
inline std::string RandomBytes(std::mt19937& random, size_t length,
                               const std::string& alphabet = "")
{
    std::string bytes(length, '\0');
    for (char& c : bytes) {
        unsigned r = random();
        c = alphabet.empty() ? static_cast<char>(r) : alphabet[r % alphabet.size()];
    }
    return bytes;
}

class CoderFiles : public TempDirTest {
protected:
    CoderFiles() : TempDirTest("coders") {}

    // Coder outputs are compared after rewriting the same names often, so
    // each write starts a new file.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Fresh(name), std::ios::binary) << bytes;
        return Path(name);
    }
};

#endif
