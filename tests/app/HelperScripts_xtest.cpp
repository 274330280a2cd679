// The xtermexec helper under a private X server with a real xterm: the
// command's own status comes back, its words arrive as they were given,
// it runs in an xterm with the title asked for, and without a display it
// runs directly.
#include <gtest/gtest.h>

#include "tests/support/CommandOutput.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

class XtermExec : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (access("/usr/bin/xterm", X_OK) != 0)
            GTEST_SKIP() << "xterm is not installed";
        char pattern[] = "/tmp/xtermexec.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        if (!dir.empty())
            std::system(("rm -rf " + ShellWord(dir)).c_str());
    }
    static std::string Helper() { return ShellWord(std::string(QRV_HELPERS_DIR) + "/xtermexec"); }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    int Run(const std::string& words, const std::string& environment = "")
    {
        int status = -1;
        CommandOutput(environment + Helper() + " " + words + " 2>&1", &status);
        return status;
    }

    std::string dir;
};

TEST_F(XtermExec, PassesTheCommandsStatusThrough)
{
    for (int code : {0, 7, 65}) {
        EXPECT_EQ(Run("Status sh -c " + ShellWord("exit " + std::to_string(code))), code);
        EXPECT_EQ(
            Run("Status sh -c " + ShellWord("exit " + std::to_string(code)), "env -u DISPLAY "),
            code)
            << "without a display the command runs directly";
    }
}

TEST_F(XtermExec, RunsTheWordsAsGivenInATitledXterm)
{
    std::string out = dir + "/words";
    std::string script = "printf '%s|' \"$@\" > \"$0\"; xprop -id \"$WINDOWID\" WM_NAME >> \"$0\"";
    ASSERT_EQ(Run(ShellWord("Sign Message") + " sh -c " + ShellWord(script) + " " + ShellWord(out) +
                  " 'a b' \"c'd\" '$HOME' '*'"),
              0);
    EXPECT_EQ(Read(out), "a b|c'd|$HOME|*|WM_NAME(STRING) = \"Sign Message\"\n");
}

TEST_F(XtermExec, RefusesTooFewWords)
{
    EXPECT_EQ(Run("OnlyATitle"), 64);
}

}  // namespace
