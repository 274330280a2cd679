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

#include <algorithm>
#include <sstream>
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

    std::vector<std::string> MenuStart() const;
    // Opens a composition window and its Edit in Editor; the editor's
    // window, titled title, or 0 when none came.
    Window EditInEditor(Window mainShell, const std::string& title);
    void SetEditCommand(const std::string& line);

    std::string prefix;
};

TEST_F(Installed, EverythingLiesUnderThePrefixAndNothingOfAnotherPackage)
{
    for (const char* file :
         {"bin/quorvel", "lib/quorvel/xtermexec", "lib/quorvel/qrvencrypt",
          "lib/quorvel/qrvencryptmime", "lib/quorvel/qrvdecrypt", "lib/quorvel/qrvfetch",
          "share/quorvel/app-defaults/Quorvel", "share/quorvel/help/quorvel.hlp",
          "share/quorvel/bitmaps/display-0.xbm", "share/quorvel/bitmaps/retrieval-0.xbm",
          "share/quorvel/bitmaps/edit-0.xbm", "share/man/man1/quorvel.1",
          "share/applications/quorvel.desktop", "share/icons/hicolor/48x48/apps/quorvel.png"})
        EXPECT_TRUE(Exists(prefix + "/" + file)) << file;
    for (const char* helper : {"xtermexec", "qrvencrypt", "qrvencryptmime", "qrvdecrypt", "qrvfetch"}) {
        EXPECT_EQ(access((prefix + "/lib/quorvel/" + helper).c_str(), X_OK), 0) << helper;
        // The program's private helpers are no commands of the user's.
        EXPECT_FALSE(Exists(prefix + "/bin/" + helper)) << helper;
    }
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
                             "STARTTLS", "qrvfetch", "WHICH SETTING WINS", "EXIT STATUS"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    // Unknown options are refused, and the examples name only what works.
    for (const char* gone : {"otherwise ignored", "-xrm 'Quorvel*checkInterval"})
        EXPECT_EQ(text.find(gone), std::string::npos) << gone;

    std::string verdict = CommandOutput(
        "desktop-file-validate " + ShellWord(prefix + "/share/applications/quorvel.desktop") +
            " 2>&1",
        &status);
    EXPECT_EQ(status, 0) << verdict;
    EXPECT_EQ(verdict, "");
}

// The rendered lines of the page, each without its indent.
std::vector<std::string> TrimmedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        size_t first = line.find_first_not_of(" \t");
        lines.push_back(first == std::string::npos ? "" : line.substr(first));
    }
    return lines;
}

// Each helper's entry shows its arguments on its title line; the page
// names the files the program keeps and only pages this system has.
TEST_F(Installed, TheManualPageNamesTheHelpersArgumentsAndItsFiles)
{
    const std::string page = ShellWord(prefix + "/share/man/man1/quorvel.1");
    int status = -1;
    std::string text =
        CommandOutput("MANWIDTH=100 man -l -Tutf8 " + page + " 2>&1 | col -b", &status);
    ASSERT_EQ(status, 0);
    std::vector<std::string> lines = TrimmedLines(text);
    auto has = [&lines](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    for (const char* tag :
         {"xtermexec title command ...", "qrvencrypt s|e|es in out [recipient ...]",
          "qrvencryptmime s|e|es in out boundary [recipient ...]", "qrvdecrypt d|a file",
          "qrvfetch access target site dir name mode server [user [password]]",
          "~/.quorvel-certificates", "PREFIX/lib/quorvel/"})
        EXPECT_TRUE(has(tag)) << tag << "\n" << text;

    size_t seeAlso = text.find("\nSEE ALSO\n");
    ASSERT_NE(seeAlso, std::string::npos);
    size_t end = text.find("\n\n", seeAlso + 10);
    std::istringstream named(text.substr(seeAlso + 10, end - seeAlso - 10));
    int pages = 0;
    for (std::string word; named >> word;) {
        size_t open = word.find('(');
        ASSERT_NE(open, std::string::npos) << word;
        std::string section = word.substr(open + 1, word.find(')') - open - 1);
        std::string name = word.substr(0, open);
        CommandOutput("man -w " + section + " " + ShellWord(name) + " >/dev/null 2>&1", &status);
        EXPECT_EQ(status, 0) << word << " is not on this system";
        pages++;
    }
    EXPECT_GT(pages, 0);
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

// The environment of a start from a menu: neither the program's own folder
// nor the helpers' on the PATH.
std::vector<std::string> Installed::MenuStart() const
{
    return {"HOME=" + dir + "/home",
            "MAIL=" + spool,
            "QUORVELRC=" + dir + "/quorvelrc",
            "TMPDIR=" + dir + "/tmp",
            "DISPLAY=" + XvfbEnvironment::DisplayName(),
            "LOGNAME=tester",
            "SHELL=/bin/sh",
            "PATH=/usr/bin:/bin",
            "ASAN_OPTIONS=detect_leaks=0"};
}

Window Installed::EditInEditor(Window mainShell, const std::string& title)
{
    Window send = NewComposition(mainShell);
    if (send == 0)
        return 0;
    const int editInEditor = 0;
    if (!ChooseFromMenu(send, 0, {editInEditor}))
        return 0;
    return WaitForNamedWindow(title, 30);
}

// Started from a menu, by its absolute path, with neither its own folder nor
// the helpers' on the PATH: the default editor command still reaches its
// helper, whose xterm comes up titled as the command asks, and what it runs
// has the PATH the program was started with.
TEST_F(Installed, TheDefaultCommandsFindTheHelpersOffThePath)
{
    QuorvelProcess run(MenuStart(), Path("stderr"), {}, prefix + "/bin/quorvel");
    ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << run.output << Read(Path("stderr"));
    Window shell = InBoxShown();
    ASSERT_NE(shell, 0u) << Read(Path("stderr"));
    Window editor = EditInEditor(shell, "Editor");
    EXPECT_NE(editor, 0u) << Read(Path("stderr"));
    SaveScreenshot("installed-editor");
    EXPECT_EQ(Read(Path("stderr")).find("not found"), std::string::npos) << Read(Path("stderr"));
    std::string xterm = CommandOutput("xdotool getwindowpid " + std::to_string(editor) +
                                      " 2>/dev/null");
    std::string environment = std::string(1, '\0') +
                              Read("/proc/" + xterm.substr(0, xterm.find('\n')) + "/environ");
    EXPECT_NE(environment.find(std::string("\0PATH=/usr/bin:/bin\0", 20)), std::string::npos)
        << "the PATH the editor's terminal got";
    int status = run.Terminate();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The resource file with its editCommand line set to line (none: as it is).
void Installed::SetEditCommand(const std::string& line)
{
    std::istringstream in(Read(Path("quorvelrc")));
    std::string kept;
    for (std::string old; std::getline(in, old);)
        if (old.rfind("Quorvel*editCommand:", 0) != 0)
            kept += old + "\n";
    Write("quorvelrc", kept + line + "\n");
}

// Preferences saved with nothing changed name the helpers, not this
// installation's place; after the installation moves, Edit in Editor still
// reaches the helper, from the file just saved, from a file of the version
// before (the bare name) and from one that names the helper where the old
// installation had it.
TEST_F(Installed, SavedPreferencesOutliveAMoveOfTheInstallation)
{
    {
        QuorvelProcess run(MenuStart(), Path("stderr"), {}, prefix + "/bin/quorvel");
        ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << run.output << Read(Path("stderr"));
        Window shell = InBoxShown();
        ASSERT_NE(shell, 0u) << Read(Path("stderr"));
        const int optionsMenu = 3, compositionItem = 2;
        ASSERT_TRUE(ChooseFromMenu(shell, optionsMenu, {compositionItem}));
        Window dialog = WaitForShell("sendPrefWin", 30);
        ASSERT_NE(dialog, 0u) << Read(Path("stderr"));
        SaveScreenshot("installed-composition-preferences");
        // OK is the first of the small buttons along the dialog's foot
        // (below them lies only the wide quick-help line).
        std::vector<Place> buttons;
        for (const Place& leaf : Leaves(dialog))
            if (leaf.width < 100 && leaf.height < 40)
                buttons.push_back(leaf);
        ASSERT_FALSE(buttons.empty());
        Place ok = *std::min_element(buttons.begin(), buttons.end(),
                                     [](const Place& a, const Place& b) {
                                         return a.y != b.y ? a.y > b.y : a.x < b.x;
                                     });
        Click(Center(ok));
        EXPECT_TRUE(WaitUntil(
            [&] { return Read(Path("quorvelrc")).find("editCommand") != std::string::npos; }, 20));
        run.Terminate();
    }
    const std::string saved = Read(Path("quorvelrc"));
    EXPECT_NE(saved.find("Quorvel*editCommand:\txtermexec Editor vi $FILE\n"), std::string::npos)
        << saved;
    EXPECT_NE(saved.find("Quorvel*digitalSignMimeCommand:\txtermexec 'Sign MIME Message' "
                         "qrvencryptmime s %s %o %b\n"),
              std::string::npos)
        << saved;
    EXPECT_EQ(saved.find(prefix), std::string::npos) << saved;

    const std::string moved = dir + "/moved";
    ASSERT_EQ(rename(prefix.c_str(), moved.c_str()), 0);
    const struct {
        const char* file;
        std::string line;  // the editCommand line; empty: as saved above
        const char* title;
    } cases[] = {
        {"as saved", "", "Editor"},
        {"of the version before", "Quorvel*editCommand:\txtermexec 'Editor bare' vi $FILE",
         "Editor bare"},
        {"naming the old place",
         "Quorvel*editCommand:\t'" + prefix + "/lib/quorvel/xtermexec' 'Editor stale' vi $FILE",
         "Editor stale"},
    };
    for (const auto& c : cases) {
        if (!c.line.empty())
            SetEditCommand(c.line);
        Write("stderr", "");
        QuorvelProcess run(MenuStart(), Path("stderr"), {}, moved + "/bin/quorvel");
        ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << run.output << Read(Path("stderr"));
        Window shell = InBoxShown();
        ASSERT_NE(shell, 0u) << Read(Path("stderr"));
        EXPECT_NE(EditInEditor(shell, c.title), 0u) << c.file << "\n" << Read(Path("stderr"));
        EXPECT_EQ(Read(Path("stderr")).find("not found"), std::string::npos)
            << c.file << "\n"
            << Read(Path("stderr"));
        run.Terminate();
    }
}

}  // namespace
