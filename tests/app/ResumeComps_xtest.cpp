// Compositions left in the auto-save directory at start-up: the question
// counts them, Resume opens one composition window per file, Discard
// removes exactly the auto-saver's regular files, and Later, Escape and the
// window manager's close keep them all.
#include "tests/support/MailAppFixture.h"

#include "app/MailAppPrivC.h"
#include "richtext/MimeRichTextC.h"
#include "tests/support/Screenshot.h"
#include "windows/SendWinC.h"
#include "windows/SendWinP.h"

#include <Xm/MessageB.h>
#include <X11/keysym.h>

#include <algorithm>
#include <unistd.h>
#include <vector>

namespace {

// Runs one test body once per answer to a start-up question. SetUp lays out the directory and
// starts the application, Give delivers the chosen answer through a widget callback, a synthetic
// key or a client message, and the body then checks files, the pending list and windows. The
// helpers reach the question through the application's editCompWin pointer, so they need it to be
// non-null; its return to null is the sign that the answer was taken.
enum class Choice { Resume, Discard, Later, Escape, WindowClose };

class ResumeCompsTest : public MailAppFixture, public ::testing::WithParamInterface<Choice> {
protected:
    // The files must exist before Start, because the question is raised during start-up. Two
    // entries should count; "notes" tests the name and "comp.link" tests the file type, its target
    // being a regular file outside the directory.
    void SetUp() override
    {
        MailAppFixture::SetUp();
        mkdir(Path("comps").c_str(), 0700);
        Write("comps/comp.1", "To: ann@example.org\nSubject: First draft\n\nOne.\n");
        Write("comps/comp.2", "To: bob@example.org\nSubject: Second draft\n\nTwo.\n");
        Write("comps/notes", "not a composition\n");
        Write("target", "a folder\n");
        symlink(Path("target").c_str(), Path("comps/comp.link").c_str());
        Start(SpoolMsg(1, "ann@example.org", "Alpha"),
              "Quorvel*composeAutoSaveDir:\t" + Path("comps") + "\n");
    }

    Widget Dialog() const { return app->Priv()->editCompWin; }

    void Give(Choice answer)
    {
        switch (answer) {
        case Choice::Resume:
            XtCallCallbacks(XmMessageBoxGetChild(Dialog(), XmDIALOG_OK_BUTTON), XmNactivateCallback,
                            nullptr);
            break;
        case Choice::Discard:
            XtCallCallbacks(XtNameToWidget(Dialog(), "noPB"), XmNactivateCallback, nullptr);
            break;
        case Choice::Later:
            XtCallCallbacks(XmMessageBoxGetChild(Dialog(), XmDIALOG_CANCEL_BUTTON),
                            XmNactivateCallback, nullptr);
            break;
        case Choice::Escape:
            PressEscape();
            break;
        case Choice::WindowClose:
            CloseByWindowManager(XtParent(Dialog()));
            break;
        }
        Settle();
    }

    // XTEST keys go to the server's focus, which under pointer-root focus is the window below the
    // pointer. So the pointer is first put 5 pixels inside the OK button, and Settle lets that
    // motion be handled before the key is pressed.
    void PressEscape()
    {
        Widget ok = XmMessageBoxGetChild(Dialog(), XmDIALOG_OK_BUTTON);
        Position x = 0, y = 0;
        XtTranslateCoords(ok, 5, 5, &x, &y);
        XTestFakeMotionEvent(app->display, -1, x, y, 0);
        Settle();
        KeyCode escape = XKeysymToKeycode(app->display, XK_Escape);
        XTestFakeKeyEvent(app->display, escape, True, 0);
        XTestFakeKeyEvent(app->display, escape, False, 0);
    }

    void CloseByWindowManager(Widget shell)
    {
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = XtWindow(shell);
        event.xclient.message_type = XInternAtom(app->display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(app->deleteWindowAtom);
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the server delivers the event to the client that created the
        // window.
        XSendEvent(app->display, XtWindow(shell), False, NoEventMask, &event);
    }

    // The realized check comes first because an unrealized shell has no window to ask about.
    // IsViewable also requires every ancestor to be mapped.
    bool Viewable(Widget shell) const
    {
        XWindowAttributes attributes;
        return XtIsRealized(shell) &&
               XGetWindowAttributes(app->display, XtWindow(shell), &attributes) &&
               attributes.map_state == IsViewable;
    }

    // lstat does not follow links, so "comp.link" is judged as an entry of its own, apart from its
    // target.
    bool Exists(const std::string& name) const
    {
        struct stat info;
        return lstat(Path(name).c_str(), &info) == 0;
    }

    std::string Message() const
    {
        XmString text = nullptr;
        XtVaGetValues(Dialog(), XmNmessageString, &text, nullptr);
        char* plain = nullptr;
        std::string result;
        if (text && XmStringGetLtoR(text, XmFONTLIST_DEFAULT_TAG, &plain))
            result = plain;
        // Both strings are owned here; plain is still null if the conversion failed, which XtFree
        // accepts.
        XtFree(plain);
        XmStringFree(text);
        return result;
    }
};

TEST_P(ResumeCompsTest, EachAnswer)
{
    ASSERT_NE(Dialog(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return Viewable(XtParent(Dialog())); }));
    EXPECT_NE(Message().find('2'), std::string::npos) << Message();
    if (GetParam() == Choice::Resume)
        SaveScreenshot("app-resume-question");
    Give(GetParam());
    ASSERT_TRUE(RunUntil([&] { return Dialog() == nullptr; })) << "the question stays";

    bool removed = GetParam() == Choice::Discard;
    EXPECT_EQ(Exists("comps/comp.1"), !removed);
    EXPECT_EQ(Exists("comps/comp.2"), !removed);
    EXPECT_TRUE(Exists("comps/notes"));
    EXPECT_TRUE(Exists("comps/comp.link"));
    EXPECT_TRUE(Exists("target"));
    // Resume empties the pending list yet leaves both files on disk; the three answers that keep
    // everything leave 2 entries.
    EXPECT_TRUE(app->Priv()->autoSaveFiles.Size() ==
                (removed || GetParam() == Choice::Resume ? 0u : 2u));

    if (GetParam() != Choice::Resume) {
        EXPECT_EQ(app->SendWindows().Size(), 0u);
        return;
    }
    ASSERT_TRUE(RunUntil([&] { return MappedShells("sendWin") == 2; }));
    std::vector<std::string> subjects;
    for (unsigned i = 0; i < app->SendWindows().Size(); i++) {
        auto* window = static_cast<SendWinC*>(*app->SendWindows()[i]);
        StringC subject;
        window->Private()->Field(HeaderRow::Subject)->GetString(subject, RichForm::Plain);
        // An empty StringC may hold a null pointer, from which std::string must not be built.
        subjects.push_back(subject.data ? subject.data : "");
    }
    // Sorting keeps the comparison independent of the order in which the windows were opened.
    std::sort(subjects.begin(), subjects.end());
    EXPECT_EQ(subjects, (std::vector<std::string>{"First draft", "Second draft"}));
}

// Indexed by the enum's value, so the order must match Choice: Escape is 3 and picks "Escape".
const char* const choiceNames[] = {"Resume", "Discard", "Later", "Escape", "WindowClose"};

INSTANTIATE_TEST_SUITE_P(Answers, ResumeCompsTest,
                         ::testing::Values(Choice::Resume, Choice::Discard, Choice::Later,
                                           Choice::Escape, Choice::WindowClose),
                         [](const ::testing::TestParamInfo<Choice>& info) {
                             return std::string(choiceNames[static_cast<int>(info.param)]);
                         });

}  // namespace
