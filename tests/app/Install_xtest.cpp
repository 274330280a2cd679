// The program installed as a user or a package installs it: cmake --install
// to a prefix of the test's own, every file under it and none of another
// package's, the manual page and the desktop entry as their checkers read
// them, and the installed program started without any search path in its
// environment, finding its defaults, help cards and pictures by itself.
#include <gtest/gtest.h>

#include "tests/support/CommandOutput.h"
#include "tests/support/QuorvelProgramTest.h"
#include "tests/support/Screenshot.h"
#include "tests/support/XvfbEnvironment.h"

#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

class Installed : public QuorvelProgramTest {
protected:
    void SetUp() override
    {
        QuorvelProgramTest::SetUp();
        prefix = dir + "/prefix";
        int status = -1;
        std::string log = CommandOutput(std::string(QRV_CMAKE) + " --install " QRV_BINARY_DIR
                                        " --prefix " + ShellWord(prefix) + " 2>&1",
                                        &status);
        ASSERT_EQ(status, 0) << log;
    }

    std::string prefix;
};

TEST_F(Installed, EverythingLiesUnderThePrefixAndNothingOfAnotherPackage)
{
    for (const char* file :
         {"bin/quorvel", "bin/xtermexec", "bin/qrvencrypt", "bin/qrvencryptmime", "bin/qrvdecrypt",
          "bin/qrvfetch", "share/quorvel/app-defaults/Quorvel", "share/quorvel/help/quorvel.hlp",
          "share/quorvel/bitmaps/display-0.xbm", "share/quorvel/bitmaps/retrieval-0.xbm",
          "share/quorvel/bitmaps/edit-0.xbm", "share/man/man1/quorvel.1",
          "share/applications/quorvel.desktop", "share/icons/hicolor/48x48/apps/quorvel.png"})
        EXPECT_TRUE(Exists(prefix + "/" + file)) << file;
    EXPECT_EQ(access((prefix + "/bin/qrvfetch").c_str(), X_OK), 0);
    // The flags are the system's bitmaps; nothing goes to the system's
    // bitmap folder or anywhere outside the prefix's own.
    EXPECT_FALSE(Exists(prefix + "/include"));
    EXPECT_FALSE(Exists(prefix + "/share/quorvel/bitmaps/flagup"));
    EXPECT_FALSE(Exists(prefix + "/share/quorvel/bitmaps/flagdown"));
    EXPECT_TRUE(Exists("/usr/include/X11/bitmaps/flagup"));

    // Rendered as a reader sees it, without a warning.
    const std::string page = ShellWord(prefix + "/share/man/man1/quorvel.1");
    int status = -1;
    std::string warnings = CommandOutput("groff -man -Tutf8 -ww -z " + page + " 2>&1", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(warnings, "");
    std::string text =
        CommandOutput("MANWIDTH=80 man -l -Tutf8 " + page + " 2>&1 | col -b", &status);
    EXPECT_EQ(status, 0);
    for (const char* part : {"NAME", "SYNOPSIS", "OPTIONS", "ENCRYPTED IMAP", "ENVIRONMENT",
                             "FILES", "HELPER SCRIPTS", "WHAT IT DOES NOT DO", "QUORVELRC",
                             "STARTTLS", "qrvfetch"})
        EXPECT_NE(text.find(part), std::string::npos) << part;

    std::string verdict = CommandOutput(
        "desktop-file-validate " + ShellWord(prefix + "/share/applications/quorvel.desktop") +
            " 2>&1",
        &status);
    EXPECT_EQ(status, 0) << verdict;
    EXPECT_EQ(verdict, "");
}

// No search path of the X Toolkit, the widget set or the help cards: only
// what a user's login gives, and a resource file in the home directory
// from an earlier start.
TEST_F(Installed, TheProgramFindsItsOwnFilesFromACleanEnvironment)
{
    Write("home/.quorvelrc", Read(Path("quorvelrc")));
    const std::vector<std::string> clean = {"HOME=" + dir + "/home",
                                            "MAIL=" + spool,
                                            "DISPLAY=" + XvfbEnvironment::DisplayName(),
                                            "LOGNAME=tester",
                                            "SHELL=/bin/sh",
                                            "PATH=" + prefix + "/bin:/usr/bin:/bin",
                                            "ASAN_OPTIONS=detect_leaks=0"};
    QuorvelProcess run(clean, Path("stderr"), {}, prefix + "/bin/quorvel");
    EXPECT_TRUE(run.WaitForLine("Found help file: " + prefix + "/share/quorvel/help/quorvel.hlp",
                                60))
        << run.output << Read(Path("stderr"));
    ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << run.output << Read(Path("stderr"));
    Window shell = InBoxShown();
    ASSERT_NE(shell, 0u) << Read(Path("stderr"));
    // The window manager's icon is the system's flag.
    EXPECT_NE(IconPixmap(shell), 0u);

    // The help window's title is a line of the installed defaults only.
    std::vector<Place> bar = MenuBar(shell);
    ASSERT_FALSE(bar.empty());
    const int helpWindowItem = 1;
    ASSERT_TRUE(ChooseFromMenu(shell, static_cast<int>(bar.size()) - 1, {helpWindowItem}));
    Window help = WaitForShell("helpWin_popup", 20);
    ASSERT_NE(help, 0u);
    EXPECT_EQ(WindowName(help), "Quorvel Help");
    SaveScreenshot("installed-help");

    int status = run.Terminate();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Read(Path("stderr")).find("Warning"), std::string::npos) << Read(Path("stderr"));
}

}  // namespace
