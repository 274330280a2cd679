// Compositions in the running program, as a user writes them: what was
// typed into "sendWin" survives the program being killed (the auto-save
// file is offered at the next start and Resume brings the text back), and
// a composition with an attached file goes out through msmtp to a
// loopback SMTP server, where Python's email package and mutt both read
// the file's bytes back out of the message.
#include <gtest/gtest.h>

#include "tests/support/CommandOutput.h"
#include "tests/support/MimeOracle.h"
#include "tests/support/QuorvelProgramTest.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SmtpSink.h"
#include "tests/support/XvfbEnvironment.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

class QuorvelComposition : public QuorvelProgramTest {
protected:
    // Types the text where the keyboard is, as xdotool does for a user.
    void Type(const std::string& text)
    {
        int status = 0;
        CommandOutput("DISPLAY=" + ShellWord(XvfbEnvironment::DisplayName()) +
                          " xdotool type --delay 30 -- " + ShellWord(text) + " 2>&1",
                      &status);
        EXPECT_EQ(status, 0) << text;
    }

    // Opens a composition window from the main window's Message menu.
    Window Compose()
    {
        Window shell = InBoxShown();
        if (!shell)
            return 0;
        Window send = 0;
        // A click lost while the main window settles leaves the command
        // unchosen: choose again until the window shows.
        WaitUntil(
            [&] {
                ChooseFromMenu(shell, 2, {0});
                return (send = WaitForShell("sendWin", 10)) != 0;
            },
            40);
        return send;
    }

    // The shown windows without children inside w, as buttons are.
    std::vector<Place> Leaves(Window w)
    {
        std::vector<Place> leaves;
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, w, &root, &parent, &children, &count))
            return leaves;
        for (unsigned i = 0; i < count; i++) {
            if (!IsShown(children[i]))
                continue;
            std::vector<Place> inner = Leaves(children[i]);
            if (inner.empty())
                leaves.push_back(PlaceOf(children[i]));
            leaves.insert(leaves.end(), inner.begin(), inner.end());
        }
        if (children)
            XFree(children);
        return leaves;
    }

    // The buttons of a dialog's bottom row, left to right: OK first.
    std::vector<Point> BottomButtons(Window shell)
    {
        std::vector<Place> buttons;
        for (const Place& leaf : Leaves(shell)) {
            // Scroll bars are lower, and text fields wider, than buttons.
            if (leaf.height < 16 || leaf.height > 40 || leaf.width > 120)
                continue;
            if (!buttons.empty() && leaf.y > buttons[0].y)
                buttons.clear();
            if (buttons.empty() || leaf.y == buttons[0].y)
                buttons.push_back(leaf);
        }
        std::sort(buttons.begin(), buttons.end(),
                  [](const Place& a, const Place& b) { return a.x < b.x; });
        std::vector<Point> centres;
        for (const Place& button : buttons)
            centres.push_back(Center(button));
        return centres;
    }

    // The auto-save files ("comp.*") in the directory that hold the text.
    std::vector<std::string> AutoSaveFiles(const std::string& directory, const std::string& text)
    {
        std::vector<std::string> found;
        DIR* d = opendir(directory.c_str());
        while (dirent* entry = d ? readdir(d) : nullptr) {
            std::string name = entry->d_name;
            if (name.rfind("comp.", 0) == 0 &&
                Read(directory + "/" + name).find(text) != std::string::npos)
                found.push_back(directory + "/" + name);
        }
        if (d)
            closedir(d);
        return found;
    }
};

enum SendField { ToField, SubjectField };

// Typed text outlives a kill -9: the auto-save file written one interval
// after the typing is offered at the next start, and Resume fills a
// composition window with it.
TEST_F(QuorvelComposition, TypedTextComesBackAfterAKill)
{
    std::string comps = Path("comps");
    Append(Path("quorvelrc"), "Quorvel*composeAutoSave:\tTrue\n"
                              "Quorvel*composeAutoSaveRate:\t1\n"
                              "Quorvel*composeAutoSaveDir:\t" +
                                  comps + "\n");
    {
        QuorvelProcess run(Environment(), Path("stderr"));
        ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << run.output << Read(Path("stderr"));
        Window send = Compose();
        ASSERT_NE(send, 0u) << Read(Path("stderr"));
        Focus(send);
        std::vector<Place> fields = TextFields(send);
        ASSERT_GE(fields.size(), 2u);
        Click(Center(fields[SubjectField]));
        Type("Lost and found");
        Click(Center(PlaceOf(LargestPane(send))));
        for (const char* line : {"Every word typed here", "stays."}) {
            Type(line);
            Key("Return");
        }
        SaveScreenshot("quorvel-typed-composition");
        std::vector<std::string> saved;
        ASSERT_TRUE(
            WaitUntil([&] { return !(saved = AutoSaveFiles(comps, "stays.")).empty(); }, 30))
            << Read(Path("stderr")) << CommandOutput("ls -la " + ShellWord(comps) + " 2>&1");
        ASSERT_EQ(saved.size(), 1u);
        struct stat st;
        ASSERT_EQ(stat(saved[0].c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_NE(Read(saved[0]).find("Subject: Lost and found"), std::string::npos);
        run.Terminate(SIGKILL);
    }

    QuorvelProcess again(Environment(), Path("stderr"));
    Window question = WaitForShell("queryEditCompWin_popup", 60);
    ASSERT_NE(question, 0u) << again.output << Read(Path("stderr"));
    SaveScreenshot("quorvel-resume-question");
    // Resume is the question's default button.
    Focus(question);
    Key("Return");
    Window send = WaitForShell("sendWin", 30);
    ASSERT_NE(send, 0u) << Read(Path("stderr"));
    SaveScreenshot("quorvel-resumed-composition");
    Focus(send);
    std::vector<Place> fields = TextFields(send);
    ASSERT_GE(fields.size(), 2u);
    EXPECT_EQ(SelectAll(Center(fields[SubjectField])), "Lost and found");
    std::string body = SelectAll(Center(PlaceOf(LargestPane(send))));
    EXPECT_EQ(body, "Every word typed here\nstays.\n");
}

// The File menu of a composition window, in the order it is made (the
// separators left out), and its Include cascade.
enum FileItem { FileInclude = 2, FileSend = 8 };
enum IncludeItem { IncludeText, IncludeFile };

// A composition with a binary file attached goes out through msmtp; the
// message that arrives holds the text and the file's bytes for Python's
// email package and for mutt alike.
TEST_F(QuorvelComposition, AttachedFileArrivesWhole)
{
    if (access("/usr/bin/msmtp", X_OK) != 0 || access("/usr/bin/mutt", X_OK) != 0)
        GTEST_SKIP() << "msmtp or mutt is not installed";
    mkdir(Path("sink").c_str(), 0755);
    SmtpSink sink(Path("sink"));
    ASSERT_GT(sink.port(), 0);
    std::string config = Write("msmtprc", "account default\nhost 127.0.0.1\nport " +
                                              std::to_string(sink.port()) +
                                              "\nfrom tester@example.org\nauth off\ntls off\n");
    chmod(config.c_str(), 0600);
    Append(Path("quorvelrc"), "Quorvel*sendmailCmd:\t/usr/bin/msmtp -C " + config + "\n");
    std::string bytes;
    for (int i = 0; i < 600; i++)
        bytes += static_cast<char>((i * 37) & 0xff);
    std::string data = Write("data.bin", bytes);

    QuorvelProcess run(Environment(), Path("stderr"));
    ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << run.output << Read(Path("stderr"));
    Window send = Compose();
    ASSERT_NE(send, 0u) << Read(Path("stderr"));
    Focus(send);
    std::vector<Place> fields = TextFields(send);
    ASSERT_GE(fields.size(), 2u);
    Click(Center(fields[ToField]));
    Type("ann@example.org");
    Click(Center(fields[SubjectField]));
    Type("The file");
    Click(Center(PlaceOf(LargestPane(send))));
    Type("Here it is.");
    Key("Return");

    ASSERT_TRUE(ChooseFromMenu(send, 0, {FileInclude, IncludeFile}));
    Window chooser = WaitForShell("includeFileWin", 20);
    ASSERT_NE(chooser, 0u) << Read(Path("stderr"));
    Focus(chooser);
    // The names go into its one text; OK is the first of its buttons.
    Click(Center(PlaceOf(LargestPane(chooser))));
    Type(data);
    SaveScreenshot("quorvel-include-chooser");
    Click(BottomButtons(chooser).at(0));
    Window describe = WaitForShell("fileDataWin", 20);
    ASSERT_NE(describe, 0u) << Read(Path("stderr"));
    SaveScreenshot("quorvel-include-describe");
    Focus(describe);
    Click(BottomButtons(describe).at(0));
    ASSERT_TRUE(WaitUntil([&] { return !IsShown(describe); }, 20));
    SaveScreenshot("quorvel-composition-with-file");

    ASSERT_TRUE(ChooseFromMenu(send, 0, {FileSend}));
    // Sent without the MIME toggle, the question offers Plain, MIME and
    // Cancel; the file goes as MIME.
    Window plain = WaitForShell("confirmPlainWin_popup", 20);
    ASSERT_NE(plain, 0u) << Read(Path("stderr"));
    // Its OK and Cancel are gadgets; its one window is the "mimePB" button.
    std::vector<Place> buttons;
    ASSERT_TRUE(WaitUntil([&] { return (buttons = Leaves(plain)).size() == 1; }, 20));
    SaveScreenshot("quorvel-confirm-plain");
    Click(Center(buttons[0]));
    std::string arrived = Path("sink/msg.1");
    bool came = WaitUntil([&] { return access(arrived.c_str(), F_OK) == 0; }, 30);
    SaveScreenshot("quorvel-composition-sent");
    ASSERT_TRUE(came) << Read(Path("stderr"));
    EXPECT_EQ(MimeMismatches(dir, arrived,
                             {{"addresses:To", "ann@example.org"},
                              {"header:Subject", "The file"},
                              {"type", "multipart/mixed"},
                              {"0.type", "text/enriched"},
                              {"0.text", "Here it is.\n\n"},
                              {"1.type", "application/octet-stream"},
                              {"1.filename", "data.bin"},
                              {"1.payload", "@" + data}}),
              "");

    // mutt reads the message from a folder of its own and saves the
    // attachment, the second entry of its attachment menu.
    std::string box = Write("arrived.mbox", "From tester@example.org Wed Dec 16 00:00:00 2026\n" +
                                                Read(arrived) + "\n");
    mkdir(Path("home/Mail").c_str(), 0700);
    std::string out = Path("from-mutt.bin");
    std::string keys = "<view-attachments><next-entry><save-entry><kill-line>" + out +
                       "<enter><exit><quit>";
    std::string mutt = "mutt -R -n -F /dev/null -f " + ShellWord(box) + " -e " +
                       ShellWord("set mbox_type=mbox") + " -e " +
                       ShellWord("push \"" + keys + "\"");
    int status = 0;
    CommandOutput("HOME=" + ShellWord(Path("home")) + " TERM=vt100 timeout 60 script -qec " +
                      ShellWord(mutt) + " /dev/null </dev/null >/dev/null 2>&1",
                  &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(Read(out) == bytes) << "mutt saved " << Read(out).size() << " bytes";
}

}  // namespace
