// What the coder tests share: a private directory for their files, whole
// files read and written as std::string, and seeded random data.
#ifndef QRV_TESTS_CONTENT_CODERFILES_H
#define QRV_TESTS_CONTENT_CODERFILES_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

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
inline std::string RandomBytes(std::mt19937& random, size_t length, const std::string& alphabet = "")
{
    std::string bytes(length, '\0');
    for (char& c : bytes) {
        unsigned r = random();
        c = alphabet.empty() ? static_cast<char>(r) : alphabet[r % alphabet.size()];
    }
    return bytes;
}

class CoderFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/coders.XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        dir = pattern;
    }
    void TearDown() override { system(("rm -rf '" + dir + "'").c_str()); }

    std::string Path(const std::string& name) const { return dir + "/" + name; }

    // The path of name with no file there: rewriting a truncated file makes
    // some file systems wait for its old blocks on close.
    std::string Fresh(const std::string& name) const
    {
        unlink(Path(name).c_str());
        return Path(name);
    }

    std::string Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Fresh(name), std::ios::binary) << bytes;
        return Path(name);
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }

    std::string dir;
};

#endif
