// The program as a user starts it: a private home, spool and resource file,
// quorvel run as a child process on the test's X server, and what it shows
// to the window system (the main shell's class, icon name and icon) as new
// mail arrives and an alert rule and a filing rule act on it; then SIGTERM
// and a second start over the same files.
#include <gtest/gtest.h>

#include "tests/support/CommandOutput.h"
#include "tests/support/QuorvelProgramTest.h"
#include "tests/support/Screenshot.h"

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> DirEntries(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* stream = opendir(dir.c_str())) {
        while (dirent* entry = readdir(stream)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.push_back(entry->d_name);
        }
        closedir(stream);
    }
    return names;
}

// The program with an alert rule and a filing rule for mail from bob.
class QuorvelProgram : public QuorvelProgramTest {
protected:
    void SetUp() override
    {
        QuorvelProgramTest::SetUp();
        Append(Path("quorvelrc"), "Quorvel*alerts:\tFrom: bob\t:: cp %m " + dir +
                                      "/alerted;\n"
                                      "Quorvel*automaticFilingRules:\tSubject: file-me\t:: " +
                                      dir + "/mail/filed;\n");
    }

    // Processes other than this one whose command line holds the text.
    static int ProcessesNaming(const std::string& text)
    {
        int count = 0;
        if (DIR* proc = opendir("/proc")) {
            while (dirent* entry = readdir(proc)) {
                int pid = std::atoi(entry->d_name);
                if (pid <= 0 || pid == getpid())
                    continue;
                std::string line = Read("/proc/" + std::string(entry->d_name) + "/cmdline");
                if (line.find(text) != std::string::npos)
                    count++;
            }
            closedir(proc);
        }
        return count;
    }
};

// What the in-box holds once the two arrivals were checked: one filed away
// (saved elsewhere, marked for deletion here), one new.
#define EXPECTED_AFTER_ARRIVAL                                                                     \
    "Quorvel: In-Box (5 messages, 1 new/unread, 1 saved, 1 marked for deletion)"

TEST(QuorvelVersion, PrintsVersionWithoutDisplay)
{
    for (const char* option : {"-v", "--version"}) {
        int status = -1;
        std::string out = CommandOutput(
            std::string("env -u DISPLAY ") + QuorvelProcess::Binary() + " " + option, &status);
        EXPECT_EQ(status, 0) << option;
        EXPECT_EQ(out, "1.3.3-990123-linux\n") << option;
    }
}

TEST(QuorvelHelpOption, PrintsTheUsageWithoutDisplayAnywhereOnTheLine)
{
    for (const char* args : {"-help", "--help", "-D 1 -help +inbox"}) {
        int status = -1;
        std::string out = CommandOutput(std::string("env -u DISPLAY ") + QuorvelProcess::Binary() +
                                            " " + args + " 2>&1",
                                        &status);
        EXPECT_EQ(status, 0) << args;
        EXPECT_EQ(out.rfind("usage: quorvel [-v] [-D level]", 0), 0u) << args << ": " << out;
        EXPECT_NE(out.find("-privateColors"), std::string::npos) << args;
    }
}

// An option the program does not take is refused with the usage and
// status 2 before any window opens, in either spelling, and so is "-D"
// without a number after it; the program's own and the toolkit's options
// start it.
TEST_F(QuorvelProgram, RefusesUnknownOptionsWithTheUsage)
{
    const struct {
        std::vector<std::string> args;
        const char* option;  // the word named as unknown
    } cases[] = {
        {{"-bogus", "-noMemMap"}, "-bogus"},
        {{"--bogus", "-noMemMap"}, "--bogus"},
        {{"-noMemMap", "-D"}, "-D"},
        {{"-D", "many", "-noMemMap"}, "-D"},
    };
    for (const auto& c : cases) {
        const std::string option = c.option;
        Write("stderr", "");
        QuorvelProcess run(Environment(), Path("stderr"), c.args);
        int status = run.WaitForExit(60);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << option << ": " << status;
        EXPECT_EQ(run.output.find("MainLoop"), std::string::npos) << option;
        std::string errors = Read(Path("stderr"));
        EXPECT_NE(errors.find("quorvel: unknown option " + option + "\n"), std::string::npos)
            << errors;
        EXPECT_NE(errors.find("usage: quorvel [-v] [-D level]"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("noMemMap\n"), std::string::npos) << errors;
    }

    Write("stderr", "");
    QuorvelProcess run(Environment(), Path("stderr"),
                       {"-noMemMap", "-editHelp", "-privateColors", "-xrm", "*foo: bar",
                        "-geometry", "+10+10", "-name", "quorvel"});
    ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << run.output << Read(Path("stderr"));
    EXPECT_NE(InBoxShown(), 0u);
    std::string errors = Read(Path("stderr"));
    EXPECT_EQ(errors.find("unknown option"), std::string::npos) << errors;
    int status = run.Terminate();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(QuorvelProgram, ShowsTheInBoxTakesNewMailAndExitsOnSigterm)
{
    const std::string filed = Message("bob@example.org", "file-me now", nullptr, 4);
    const std::string arrival = Message("bob@example.org", "plain hello", nullptr, 5);
    {
        QuorvelProcess run(Environment(), Path("stderr"));
        ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << run.output << Read(Path("stderr"));
        Window shell = MainShell();
        ASSERT_NE(shell, 0u);
        EXPECT_EQ(WaitForIconName(shell, "Quorvel: In-Box (3 messages)", 30),
                  "Quorvel: In-Box (3 messages)");
        Pixmap readIcon = IconPixmap(shell);
        EXPECT_NE(readIcon, 0u);

        Append(spool, filed + arrival);
        const std::string expected = EXPECTED_AFTER_ARRIVAL;
        EXPECT_EQ(WaitForIconName(shell, expected, 30), expected);
        EXPECT_NE(IconPixmap(shell), readIcon);
        SaveScreenshot("quorvel-main-window");
        // Later checks find nothing more.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        EXPECT_EQ(IconName(shell), expected);

        // The alert command got the message as it stands in the spool,
        // without its separator line; its file is gone.
        std::string alerted = Read(dir + "/alerted");
        std::string body = arrival.substr(arrival.find('\n') + 1);
        EXPECT_EQ(alerted + "\n", body);
        EXPECT_TRUE(WaitUntil([&] { return DirEntries(dir + "/tmp").empty(); }, 30));
        EXPECT_NE(Read(dir + "/mail/filed").find("Subject: file-me now"), std::string::npos);

        std::string before = Read(spool);
        int status = run.Terminate();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(Read(spool), before);
        EXPECT_TRUE(DirEntries(dir + "/tmp").empty());
        EXPECT_EQ(ProcessesNaming(dir), 0);
    }
    // The index file kept the statuses the first run gave.
    QuorvelProcess again(Environment(), Path("stderr"));
    ASSERT_TRUE(again.WaitForLine("MainLoop", 60)) << again.output;
    Window shell = MainShell();
    ASSERT_NE(shell, 0u);
    const std::string expected = EXPECTED_AFTER_ARRIVAL;
    EXPECT_EQ(WaitForIconName(shell, expected, 30), expected);
    int status = again.Terminate();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(QuorvelProgram, AHangUpSavesTheChangedInBox)
{
    {
        QuorvelProcess run(Environment(), Path("stderr"));
        ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << run.output << Read(Path("stderr"));
        Window shell = MainShell();
        ASSERT_NE(shell, 0u);
        Append(spool, Message("bob@example.org", "file-me now", nullptr, 4));
        const std::string filed = "Quorvel: In-Box (4 messages, 1 saved, 1 marked for deletion)";
        EXPECT_EQ(WaitForIconName(shell, filed, 30), filed);
        int status = run.Terminate(SIGHUP);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    std::string kept = Read(spool);
    EXPECT_EQ(kept.find("file-me now"), std::string::npos);
    EXPECT_NE(kept.find("Old news"), std::string::npos);
    EXPECT_NE(Read(dir + "/mail/filed").find("file-me now"), std::string::npos);
}

// The welcome file goes out on the start that made the resource file, and
// only then; the file itself stays for the next user.
TEST_F(QuorvelProgram, TheFirstStartMailsTheWelcomeOnce)
{
    // The transport and the version (no first-start questions) come from
    // the user's display resources: there is no resource file yet.
    unlink((dir + "/quorvelrc").c_str());
    Write("xenvironment", "Quorvel*sendmailCmd:\t" + dir +
                              "/fake-sendmail -oi\n"
                              "Quorvel*versionNumber:\t1.3.3\n");
    Write("welcome", "Subject: Welcome\n\nHello and welcome.\n");
    std::vector<std::string> env = Environment();
    env.push_back("QRVWELCOME=" + dir + "/welcome");
    env.push_back("XENVIRONMENT=" + dir + "/xenvironment");
    for (int start = 0; start < 2; start++) {
        QuorvelProcess run(env, Path("stderr"));
        ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << run.output << Read(Path("stderr"));
        WaitUntil([&] { return !Read(dir + "/sent.mail").empty(); }, 30);
        int status = run.Terminate();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(Read(dir + "/sent.mail"), "Subject: Welcome\n\nHello and welcome.\n");
    EXPECT_EQ(Read(dir + "/sent.args"), "-oi -oi -oem tester\n");
    EXPECT_EQ(Read(dir + "/welcome"), "Subject: Welcome\n\nHello and welcome.\n");
    struct stat status;
    ASSERT_EQ(stat((dir + "/quorvelrc").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

}  // namespace

// Each way out, with the in-box changed by a filing rule: the ways that
// save leave exactly the old messages, the others leave the spool exactly
// as it was, the filed message still there.
TEST_F(QuorvelProgram, EveryExitPathLeavesTheInBoxExactlyRight)
{
    const std::string old = Read(spool);
    const std::string filed = Message("bob@example.org", "file-me now", nullptr, 4);
    Append(Path("quorvelrc"), "Quorvel*confirmExit:\tFalse\nQuorvel*confirmSaveOnExit:\tFalse\n");
    const struct {
        const char* name;
        int signal;  // 0: the window manager's close
        bool saves;
    } paths[] = {
        {"hang-up", SIGHUP, true},
        {"interrupt", SIGINT, false},
        {"terminate", SIGTERM, false},
        {"window manager's close", 0, true},
    };
    for (const auto& path : paths) {
        Write("spool", old);
        unlink((dir + "/mail/filed").c_str());
        QuorvelProcess run(Environment(), Path("stderr"));
        ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << path.name << Read(Path("stderr"));
        Window shell = MainShell();
        ASSERT_NE(shell, 0u) << path.name;
        Append(spool, filed);
        const std::string changed = "Quorvel: In-Box (4 messages, 1 saved, 1 marked for deletion)";
        ASSERT_EQ(WaitForIconName(shell, changed, 30), changed) << path.name;
        int status = -1;
        if (path.signal) {
            status = run.Terminate(path.signal);
        } else {
            CloseByWindowManager(shell);
            status = run.WaitForExit(30);
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << path.name << " " << status;
        EXPECT_EQ(Read(spool), path.saves ? old : old + filed) << path.name;
        EXPECT_NE(Read(dir + "/mail/filed").find("file-me now"), std::string::npos) << path.name;
    }
}

// A list row drawn in characters the core fonts lack takes them from a
// scalable font; ending the program frees that font while its display is
// still open, and the exit is clean.
TEST_F(QuorvelProgram, EndsCleanlyAfterDrawingTextFromAScalableFont)
{
    const char* subject = "=?UTF-8?B?5Lya6K2w44Gu6K2w5LqL6Yyy44Gr44Gk44GE44Gm?=";
    Write("spool", Message("taro@example.jp", subject, nullptr, 1));
    QuorvelProcess run(Environment(), Path("stderr"));
    ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << Read(Path("stderr"));
    Window shell = MainShell();
    ASSERT_NE(shell, 0u);
    const std::string shown = "Quorvel: In-Box (1 message, 1 new/unread)";
    ASSERT_EQ(WaitForIconName(shell, shown, 30), shown);
    int status = run.Terminate(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << status << " " << Read(Path("stderr"));
}
