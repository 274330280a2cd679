// A test fixture with a private directory for the test's files, removed
// afterwards, and whole files written and read as std::string.
#ifndef QRV_TESTS_SUPPORT_TEMPDIRTEST_H
#define QRV_TESTS_SUPPORT_TEMPDIRTEST_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

class TempDirTest : public ::testing::Test {
protected:
    // prefix names the directory ("coders" gives /tmp/coders.XXXXXX).
    explicit TempDirTest(const char* prefix = "test") : prefix(prefix) {}

    void SetUp() override
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + ".XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    std::string Path(const std::string& name) const { return dir + "/" + name; }

    // The path of name with no file there: rewriting a truncated file makes
    // some file systems wait for its old blocks on close.
    std::string Fresh(const std::string& name) const
    {
        unlink(Path(name).c_str());
        return Path(name);
    }

    // Writes through a symbolic link at name, as any writer would.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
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

private:
    const char* prefix;
};

#endif
