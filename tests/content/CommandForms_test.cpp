// The command forms the program writes for the user's shell (a file to
// the command's output and error, a coder's ">" and ">>", a mailcap
// command fed through a pipe) run alike under sh, bash and tcsh, with the
// runner's flags, on file names that hold blanks, quotes and "!".
#include "content/ExternalCoder.h"
#include "content/Mailcap.h"
#include "foundation/ShellQuote.h"
#include "proc/SafeSystem.h"

#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

class CommandForms : public TempDirTest {
protected:
    CommandForms() : TempDirTest("forms") {}
    void SetUp() override
    {
        TempDirTest::SetUp();
        const char* shell = std::getenv("SHELL");
        savedShell = shell ? shell : "";
        mkdir(Path("a b'c!d").c_str(), 0700);
        say = Write("a b'c!d/say", "#!/bin/sh\necho out\necho err >&2\nexit 3\n");
        chmod(say.c_str(), 0700);
        input = Write("a b'c!d/in put", "line one\nline two\n");
    }
    void TearDown() override
    {
        setenv("SHELL", savedShell.c_str(), 1);
        TempDirTest::TearDown();
    }

    std::string savedShell, say, input;
};

const char* const shells[] = {"/bin/sh", "/bin/bash", "/usr/bin/tcsh"};

}  // namespace

TEST_F(CommandForms, EveryFormRunsAlikeInEveryShell)
{
    for (const char* shell : shells) {
        SCOPED_TRACE(shell);
        setenv("SHELL", shell, 1);
        const std::string out = Path("a b'c!d/out");

        StringC both = ShellQuoted(CharSpanC(say.c_str()));
        ASSERT_TRUE(AppendOutputAndErrorTo(both, out.c_str()));
        EXPECT_EQ(SafeSystem(both.data, nullptr), 3);
        EXPECT_EQ(Read(out), "out\nerr\n");

        ASSERT_TRUE(RunCoderCommand("cat", input.c_str(), nullptr, ">", out.c_str()));
        ASSERT_TRUE(RunCoderCommand("cat", input.c_str(), nullptr, ">>", out.c_str()));
        EXPECT_EQ(Read(out), "line one\nline two\nline one\nline two\n");

        StringC piped = ExpandMailcapCommand(CharSpanC("cat"), CharSpanC(input.c_str()),
                                             CharSpanC("text/plain"));
        ASSERT_NE(piped.length, 0u);
        StringC shown;
        EXPECT_EQ(SafeSystem(piped.data, &shown), 0) << piped.data;
        EXPECT_STREQ(shown.data, "line one\nline two\n") << piped.data;
    }
}
