// The composition window of the running program, opened as a user opens
// it: Compose, the four replies, both forwards and resend, from the main
// window's Message menu or the reading window's Reply menu, each open a
// "sendWin" filled for its kind; the window manager's close asks, keeps a
// dead letter and leaves the window clean for reuse.  The fields are read
// back through the PRIMARY selection: the keyboard selects each field's
// whole text.
#include <gtest/gtest.h>

#include "tests/support/QuorvelProgramTest.h"
#include "tests/support/Screenshot.h"

#include <sys/stat.h>

namespace {

// The message every case starts from: a reply goes to its Reply-To, a
// reply to all also to its To and Cc, and its subject is a reply already.
const char fixture[] = "From dave@example.org Mon Dec 14 10:03:00 2026\n"
                       "From: Dave <dave@example.org>\n"
                       "Reply-To: dave-list@example.org\n"
                       "To: tester@example.org\n"
                       "Cc: carol@example.org\n"
                       "Subject: Re: Parts\n"
                       "Date: Mon, 14 Dec 2026 10:03:00 +0000\n"
                       "Message-Id: <m3@example.org>\n"
                       "MIME-Version: 1.0\n"
                       "Content-Type: multipart/mixed; boundary=\"XX\"\n\n"
                       "--XX\nContent-Type: text/plain\n\nThe text part.\n\n"
                       "--XX\nContent-Type: application/octet-stream; name=\"data.bin\"\n"
                       "Content-Transfer-Encoding: base64\n\nAAECAwQFBgc=\n--XX--\n\n";

// Where a command is chosen: the main window's Message menu (its third
// menu-bar entry) over the selected row, or the Reply menu (second entry)
// of the reading window showing the message.
enum class From { MainWindow, ReadingWindow };

struct CompositionCase {
    const char* name;
    From from;
    int item;     // the menu's item
    int subItem;  // the item of the cascade that item is; -1 for none
    const char* title;
    const char* to;
    const char* subject;
    const char* cc;    // null: the Cc row is not looked at
    const char* body;  // a piece of the body's text; null: the body is empty
};

void PrintTo(const CompositionCase& c, std::ostream* out)
{
    *out << c.name;
}

// The plain text of a quoted reply leaves out the quotation marks; an
// attached message shows as its whole text.
const char quoted[] = "Dave <dave@example.org> wrote:\nThe text part.\n";
const char forwarded[] = ">>>>> Forwarded message from Dave <dave@example.org>\n\nThe text part.\n";
const char attached[] = ">>>>> Forwarded message from Dave <dave@example.org>\n"
                        "From: Dave <dave@example.org>\n";
const char* const all = "tester@example.org, carol@example.org";
const char* const composition = "Composition Window";

// The main window's Message menu: Compose, Reply (cascade of the four
// replies), Forward, Forward as attachment, Resend; the reading window's
// Reply menu: the four replies, then the same three.
const CompositionCase cases[] = {
    {"Compose", From::MainWindow, 0, -1, composition, "", "", nullptr, nullptr},
    {"Reply", From::MainWindow, 1, 0, composition, "dave-list@example.org", "Re[2]: Parts", nullptr,
     nullptr},
    {"ReplyQuoted", From::ReadingWindow, 1, -1, composition, "dave-list@example.org",
     "Re[2]: Parts", nullptr, quoted},
    {"ReplyAll", From::MainWindow, 1, 2, composition, "dave-list@example.org", "Re[2]: Parts", all,
     nullptr},
    {"ReplyAllQuoted", From::ReadingWindow, 3, -1, composition, "dave-list@example.org",
     "Re[2]: Parts", all, quoted},
    {"Forward", From::ReadingWindow, 4, -1, composition, "", "Re: Parts (fwd)", nullptr, forwarded},
    {"ForwardAsAttachment", From::MainWindow, 3, -1, composition, "", "Re: Parts (fwd)", nullptr,
     attached},
    {"Resend", From::ReadingWindow, 6, -1, "Resend Window", "", "Re: Parts", nullptr, nullptr},
};

class QuorvelSendWin : public QuorvelProgramTest,
                       public ::testing::WithParamInterface<CompositionCase> {};

TEST_P(QuorvelSendWin, OpensFilledForItsKind)
{
    const CompositionCase& c = GetParam();
    Write("spool", fixture);
    QuorvelProcess run(Environment(), Path("stderr"));
    ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << run.output << Read(Path("stderr"));
    Window shell = InBoxShown();
    ASSERT_NE(shell, 0u);
    Window read = 0;
    if (c.from == From::ReadingWindow) {
        read = OpenRow(shell, 1);
        ASSERT_NE(read, 0u) << Read(Path("stderr"));
    }
    // A click lost while a window settles leaves the command unchosen, so
    // the choice is repeated until a composition window shows.
    Window send = 0;
    WaitUntil(
        [&] {
            if (!read)
                Click(MessageRow(shell, 1));
            std::vector<int> path = {c.item};
            if (c.subItem >= 0)
                path.push_back(c.subItem);
            ChooseFromMenu(read ? read : shell, read ? 1 : 2, path);
            return (send = WaitForShell("sendWin", 10)) != 0;
        },
        40);
    ASSERT_NE(send, 0u) << Read(Path("stderr"));
    // Resend mode comes after the window is shown.
    EXPECT_TRUE(WaitUntil([&] { return WindowName(send) == c.title; }, 30)) << WindowName(send);
    SaveScreenshot((std::string("quorvel-sendwin-") + c.name).c_str());

    Focus(send);
    std::vector<Place> fields = TextFields(send);
    ASSERT_GE(fields.size(), c.cc ? 3u : 2u);
    EXPECT_EQ(SelectAll(Center(fields[0])), c.to);
    EXPECT_EQ(SelectAll(Center(fields[1])), c.subject);
    if (c.cc) {
        EXPECT_EQ(SelectAll(Center(fields[2])), c.cc);
    }
    // Resend mode hides the body.
    if (std::string(c.title) != "Resend Window") {
        std::string body = SelectAll(Center(PlaceOf(LargestPane(send))));
        if (c.body) {
            EXPECT_NE(body.find(c.body), std::string::npos) << body;
        } else {
            EXPECT_EQ(body, "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, QuorvelSendWin, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<CompositionCase>& info) {
                             return std::string(info.param.name);
                         });

// The window manager's close goes the way of the File menu's Close: a
// changed composition asks first, Cancel keeps it, OK hides it and keeps
// a dead letter, and the window comes back clean for the next message.
using QuorvelSendWinClose = QuorvelProgramTest;

TEST_F(QuorvelSendWinClose, TheWindowManagersCloseAsksKeepsADeadLetterAndReusesTheWindow)
{
    Write("spool", fixture);
    QuorvelProcess run(Environment(), Path("stderr"));
    ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << run.output << Read(Path("stderr"));
    Window shell = InBoxShown();
    ASSERT_NE(shell, 0u);
    Window read = OpenRow(shell, 1);
    ASSERT_NE(read, 0u) << Read(Path("stderr"));
    Window send = 0;
    WaitUntil(
        [&] {
            ChooseFromMenu(read, 1, {0});
            return (send = WaitForShell("sendWin", 10)) != 0;
        },
        40);
    ASSERT_NE(send, 0u) << Read(Path("stderr"));
    // The dead letter goes into the user's folder directory.
    mkdir(Path("home/Mail").c_str(), 0700);
    const std::string deadLetter = Path("home/Mail/dead.letter");

    for (const char* answer : {"Escape", "Return"}) {
        CloseByWindowManager(send);
        Window question = WaitForShell("confirmCloseWin_popup", 20);
        ASSERT_NE(question, 0u) << answer;
        SaveScreenshot("quorvel-sendwin-close-question");
        Focus(question);
        Key(answer);
        ASSERT_TRUE(WaitUntil([&] { return !IsShown(question); }, 20)) << answer;
        if (std::string(answer) == "Escape") {
            EXPECT_TRUE(IsShown(send));
            EXPECT_EQ(Read(deadLetter), "");
        }
    }
    EXPECT_TRUE(WaitUntil([&] { return !IsShown(send); }, 20));
    std::string dead = Read(deadLetter);
    EXPECT_NE(dead.find("Subject: Re[2]: Parts"), std::string::npos) << dead;

    // The reading window lies over the main window's menu bar.
    CloseByWindowManager(read);
    ASSERT_TRUE(WaitUntil([&] { return !IsShown(read); }, 20));
    Window again = 0;
    WaitUntil(
        [&] {
            ChooseFromMenu(shell, 2, {0});
            return (again = WaitForShell("sendWin", 10)) != 0;
        },
        40);
    ASSERT_EQ(again, send);
    EXPECT_EQ(WindowName(again), "Composition Window");
    Focus(again);
    std::vector<Place> fields = TextFields(again);
    ASSERT_GE(fields.size(), 2u);
    EXPECT_EQ(SelectAll(Center(fields[0])), "");
    EXPECT_EQ(SelectAll(Center(fields[1])), "");
}

// The one-line header fields move on with Tab and back with Shift+Tab,
// as the widget set's text fields do, instead of taking a tab in.
using QuorvelSendWinFields = QuorvelProgramTest;

TEST_F(QuorvelSendWinFields, TabMovesFromToToTheNextFieldAndShiftTabBack)
{
    QuorvelProcess run(Environment(), Path("stderr"));
    ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << run.output << Read(Path("stderr"));
    Window shell = InBoxShown();
    ASSERT_NE(shell, 0u);
    Window send = 0;
    WaitUntil(
        [&] {
            ChooseFromMenu(shell, 2, {0});
            return (send = WaitForShell("sendWin", 10)) != 0;
        },
        40);
    ASSERT_NE(send, 0u) << Read(Path("stderr"));
    Focus(send);
    std::vector<Place> fields = TextFields(send);
    ASSERT_GE(fields.size(), 2u);
    Click(Center(fields[0]));
    for (const char* key : {"a", "Tab", "b", "Shift_L+Tab", "c"})
        Key(key);
    EXPECT_EQ(SelectAll(Center(fields[0])), "ac");
    EXPECT_EQ(SelectAll(Center(fields[1])), "b");
}

// Tab from To into a reply's Subject puts the caret after the subject, so
// what is typed there adds to it.
TEST_F(QuorvelSendWinFields, TabIntoAReplysSubjectTypesAfterIt)
{
    QuorvelProcess run(Environment(), Path("stderr"));
    ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << run.output << Read(Path("stderr"));
    Window shell = InBoxShown();
    ASSERT_NE(shell, 0u);
    Window read = OpenRow(shell, 1);
    ASSERT_NE(read, 0u) << Read(Path("stderr"));
    const int replyMenu = 1, replyToSender = 0;
    Window send = 0;
    WaitUntil(
        [&] {
            ChooseFromMenu(read, replyMenu, {replyToSender});
            return (send = WaitForShell("sendWin", 10)) != 0;
        },
        40);
    ASSERT_NE(send, 0u) << Read(Path("stderr"));
    Focus(send);
    std::vector<Place> fields = TextFields(send);
    ASSERT_GE(fields.size(), 2u);
    Click(Center(fields[0]));
    for (const char* key : {"Tab", "x"})
        Key(key);
    EXPECT_EQ(SelectAll(Center(fields[1])), "Re: Old newsx");
}

// The keyboard reaches every part of the window: Alt+A in an address field
// opens the alias picker (the Aliases... buttons take no focus), and in the
// body, where Tab types a tab, Ctrl+Tab moves on.
TEST_F(QuorvelSendWinFields, AltAOpensTheAliasPickerAndCtrlTabLeavesTheBody)
{
    QuorvelProcess run(Environment(), Path("stderr"));
    ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << run.output << Read(Path("stderr"));
    Window shell = InBoxShown();
    ASSERT_NE(shell, 0u);
    Window send = NewComposition(shell);
    ASSERT_NE(send, 0u) << Read(Path("stderr"));
    Focus(send);
    Point body = Center(PlaceOf(LargestPane(send)));
    Click(body);
    for (const char* key : {"a", "Tab", "b", "Control_L+Tab", "c"})
        Key(key);
    EXPECT_EQ(SelectAll(body), "a\tb");

    std::vector<Place> fields = TextFields(send);
    ASSERT_GE(fields.size(), 2u);
    Click(Center(fields[0]));
    Key("Alt_L+a");
    Window picker = WaitForShell("pickAliasWin", 20);
    EXPECT_NE(picker, 0u) << Read(Path("stderr"));
    SaveScreenshot("alias-picker-by-key");
}

}  // namespace
