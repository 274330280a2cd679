// The quoting helper against the real shells the program runs commands
// through (sh, bash and tcsh, with the runner's flags): a quoted value
// reaches the command as exactly its own bytes, outside quotes and inside
// the quotes of a command's author.
#include "foundation/ShellQuote.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct ShellT {
    const char* name;
    std::vector<const char*> args;  // the program and its flags before the command
};

const ShellT shells[] = {
    {"sh", {"/bin/sh", "-c"}},
    {"bash", {"/bin/bash", "-norc", "-c"}},
    {"tcsh", {"/usr/bin/tcsh", "-fbc"}},
};

// What the shell's command wrote on its standard output; status gets its
// exit code.
std::string RunInShell(const ShellT& shell, const std::string& command, int& status)
{
    int out[2];
    if (pipe(out) != 0)
        return "(no pipe)";
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        std::vector<const char*> argv = shell.args;
        argv.push_back(command.c_str());
        argv.push_back(nullptr);
        execv(argv[0], const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char block[512];
    ssize_t n;
    while ((n = read(out[0], block, sizeof block)) > 0)
        text.append(block, static_cast<size_t>(n));
    close(out[0]);
    int raw = 0;
    waitpid(pid, &raw, 0);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return text;
}

// Values that mean something to one shell family or the other.
const char* const values[] = {
    "plain",  "!x",       "a!b",    "!!",       "!$",   "!-1",      "x!",     "!'!",
    "it's",   "''",       "$HOME",  "$(id)",    "`id`", "${X:-y}",  "a b\tc", "\\",
    "\\!",    "\"",       "*?[a]",  "~",        "{a,b}", ";|&<>()", "%s",     "^a^b",
    "-n",     "Gr\xc3\xbc\xc3\x9f" "e", "",
};

}  // namespace

TEST(ShellQuote, EveryShellGetsTheValueInEveryPlace)
{
    for (const ShellT& shell : shells) {
        for (const char* value : values) {
            for (ShellQuoteStateT where : {SHELL_UNQUOTED, SHELL_SINGLE_QUOTED, SHELL_DOUBLE_QUOTED}) {
                // The author's own quotes stand around the value.
                const char* quote = where == SHELL_SINGLE_QUOTED   ? "'"
                                    : where == SHELL_DOUBLE_QUOTED ? "\""
                                                                   : "";
                StringC command("printf %s ");
                command += quote;
                command += "L";
                ASSERT_TRUE(ShellQuote(CharSpanC(value), command, where));
                command += "R";
                command += quote;
                int status = -1;
                std::string got = RunInShell(shell, command.data, status);
                EXPECT_EQ(got, "L" + std::string(value) + "R")
                    << shell.name << ": " << command.data;
                EXPECT_EQ(status, 0) << shell.name << ": " << command.data;
            }
        }
    }
}

TEST(ShellQuote, LineEndsAndNulAreRefused)
{
    for (const std::string& value : {std::string("a\nb"), std::string("a\rb"), std::string("a\0b", 3)}) {
        StringC out("kept");
        EXPECT_FALSE(ShellQuote(CharSpanC(value.data(), value.size()), out));
        EXPECT_STREQ(out.data, "kept");
    }
}
