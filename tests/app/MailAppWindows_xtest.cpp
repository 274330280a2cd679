// The reading and composition windows in the running application: a double
// click on a row opens the message in a "readWin", Next and Delete act on
// the folder, the pin rules of the pool, a reply from the reading window,
// reuse of idle composition windows, the filter dialog over the shown
// message, messages that go away under the windows, and the exit.
#include "tests/support/MailAppFixture.h"

#include "app/MailAppPrivC.h"
#include "app/MainWinC.h"
#include "app/MainWinP.h"
#include "app/SaveMgrC.h"
#include "shell/ModalQuery.h"
#include "prefs/GeneralPrefC.h"
#include "prefs/MailPrefC.h"
#include "prefdialogs/MailPrefWinC.h"
#include "prefdialogs/PrefDialogsC.h"
#include "richtext/MimeRichTextC.h"
#include "toolkit/FileChooserWinC.h"
#include "tests/support/Screenshot.h"
#include "windows/ReadWinC.h"
#include "windows/ReadWinP.h"
#include "windows/SendWinC.h"
#include "windows/SendWinP.h"

#include <Xm/CascadeB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace {

class MailAppWindowsTest : public MailAppFixture {
protected:
    void SetUp() override
    {
        MailAppFixture::SetUp();
        Start(SpoolMsg(1, "Ann <ann@example.org>", "Alpha") +
              SpoolMsg(2, "bob@example.org", "Beta") + SpoolMsg(3, "cy@example.org", "Gamma"));
        ASSERT_EQ(app->InBox()->MsgCount(), 3u);
    }

    ReadWinC* ReadWin(unsigned i) { return static_cast<ReadWinC*>(*app->ReadWindows()[i]); }
    static std::string Body(ReadWinC* window) { return PlainText(window->Contents()->bodyText.get()); }
    // The managed push button (or cascade) of the pulldown labelled so.
    static Widget Child(Widget pulldown, const std::string& label, bool cascade = false)
    {
        WidgetList children = nullptr;
        Cardinal count = 0;
        XtVaGetValues(pulldown, XmNchildren, &children, XmNnumChildren, &count, nullptr);
        for (Cardinal i = 0; i < count; i++) {
            XmString text = nullptr;
            char* plain = nullptr;
            XtVaGetValues(children[i], XmNlabelString, &text, nullptr);
            bool match = XtIsManaged(children[i]) && XmIsCascadeButton(children[i]) == cascade &&
                         text && XmStringGetLtoR(text, XmFONTLIST_DEFAULT_TAG, &plain) &&
                         label == plain;
            XtFree(plain);
            XmStringFree(text);
            if (match)
                return children[i];
        }
        return nullptr;
    }
    static std::string InfoLine(VekShellC* window)
    {
        char* text = XmTextFieldGetString(window->InfoMsg());
        std::string line = text ? text : "";
        XtFree(text);
        return line;
    }
    static void Activate(VekShellC* window, const char* name)
    {
        Widget item = XtNameToWidget(window->Shell(), (std::string("*") + name).c_str());
        ASSERT_NE(item, nullptr) << name;
        XtCallCallbacks(item, XmNactivateCallback, nullptr);
    }
};

TEST_F(MailAppWindowsTest, DoubleClickReadsNextMovesOnDeleteMarksTheFolder)
{
    DoubleClickRow(InBoxMsg(0));
    ASSERT_TRUE(RunUntil([&] { return MappedShells("readWin") == 1; }));
    ASSERT_EQ(app->ReadWindows().Size(), 1u);
    ReadWinC* window = ReadWin(0);
    EXPECT_EQ(window->Msg(), InBoxMsg(0));
    EXPECT_NE(Body(window).find("Body 1."), std::string::npos) << Body(window);
    EXPECT_TRUE(InBoxMsg(0)->IsViewed());
    EXPECT_TRUE(InBoxMsg(0)->IsRead());
    EXPECT_TRUE(app->MainWin()->ReadItems().Includes(InBoxMsg(0)->Item()));
    SaveScreenshot("app-readwin");

    Activate(window, "fileNextPB");
    Settle();
    EXPECT_EQ(window->Msg(), InBoxMsg(1));
    EXPECT_NE(Body(window).find("Body 2."), std::string::npos);
    EXPECT_FALSE(InBoxMsg(0)->IsViewed());
    EXPECT_FALSE(app->MainWin()->ReadItems().Includes(InBoxMsg(0)->Item()));
    EXPECT_TRUE(app->MainWin()->ReadItems().Includes(InBoxMsg(1)->Item()));

    Activate(window, "fileDeletePB");
    Settle();
    EXPECT_TRUE(InBoxMsg(1)->IsDeleted());
    EXPECT_FALSE(InBoxMsg(0)->IsDeleted());
    EXPECT_EQ(app->ReadWindows().Size(), 1u);
}

// Showing a message again raises its window; a pinned window is passed over
// for a hidden or new one; an unpinned shown one takes the next message.
TEST_F(MailAppWindowsTest, PoolKeepsPinnedWindowsAndReusesTheOthers)
{
    app->DisplayMessage(InBoxMsg(0));
    Settle();
    ReadWinC* first = ReadWin(0);
    app->DisplayMessage(InBoxMsg(0));
    EXPECT_EQ(app->ReadWindows().Size(), 1u);

    first->SetPushPin();
    app->DisplayMessage(InBoxMsg(1));
    Settle();
    ASSERT_EQ(app->ReadWindows().Size(), 2u);
    ReadWinC* second = ReadWin(1);
    EXPECT_EQ(first->Msg(), InBoxMsg(0));
    EXPECT_EQ(second->Msg(), InBoxMsg(1));
    EXPECT_TRUE(first->IsPinned());

    app->DisplayMessage(InBoxMsg(2));
    Settle();
    EXPECT_EQ(app->ReadWindows().Size(), 2u);
    EXPECT_EQ(second->Msg(), InBoxMsg(2));
    EXPECT_FALSE(InBoxMsg(1)->IsViewed());

    // Next in the pinned window goes to the other window.
    Activate(first, "fileNextPB");
    Settle();
    EXPECT_EQ(first->Msg(), InBoxMsg(0));
    EXPECT_EQ(second->Msg(), InBoxMsg(1));

    second->Hide();
    first->ClearPushPin();
    app->DisplayMessage(InBoxMsg(2));
    EXPECT_EQ(first->Msg(), InBoxMsg(2));
    EXPECT_FALSE(second->IsShown());

    // The status lines of the shown windows only.
    app->Broadcast("Checked.");
    EXPECT_EQ(InfoLine(first), "Checked.");
    EXPECT_NE(InfoLine(second), "Checked.");
}

TEST_F(MailAppWindowsTest, ReplyFromTheReadingWindowQuotesTheMessage)
{
    app->DisplayMessage(InBoxMsg(0));
    Settle();
    Activate(ReadWin(0), "replyIncPB");
    ASSERT_TRUE(RunUntil([&] { return MappedShells("sendWin") == 1; }));
    ASSERT_EQ(app->SendWindows().Size(), 1u);
    auto* reply = static_cast<SendWinC*>(*app->SendWindows()[0]);
    EXPECT_TRUE(reply->IsReply());
    EXPECT_EQ(PlainText(reply->Private()->Field(HeaderRow::Subject)), "Re: Alpha");
    EXPECT_NE(PlainText(reply->Private()->Field(HeaderRow::To)).find("ann@example.org"),
              std::string::npos);
    std::string body = PlainText(reply->BodyText());
    EXPECT_NE(body.find("> Body 1."), std::string::npos) << body;
    SaveScreenshot("app-reply");
}

// Every Reply-menu item of the reading window sets up the one pooled
// composition window, which its Close hands back for the next item.
TEST_F(MailAppWindowsTest, ReplyMenuItemsSetUpThePooledWindow)
{
    SetQueryResponder([](Widget, void*) -> int { return QUERY_OK; }, nullptr);
    MailPrefs().saveOnInterrupt = false;
    const struct {
        const char* item;
        SendKind kind;
        const char* subject;
        const char* inBody;  // null: the body stays empty
    } cases[] = {
        {"replyPB", SendKind::Reply, "Re: Alpha", nullptr},
        {"replyIncPB", SendKind::Reply, "Re: Alpha", "> Body 1."},
        {"replyAllPB", SendKind::Reply, "Re: Alpha", nullptr},
        {"replyAllIncPB", SendKind::Reply, "Re: Alpha", "> Body 1."},
        {"forwardPB", SendKind::Forward, "Alpha (fwd)", ">>>>> Forwarded message from"},
        {"forward822PB", SendKind::Forward, "Alpha (fwd)", "<<<<< End forwarded message"},
        {"resendPB", SendKind::Resend, "Alpha", nullptr},
    };
    app->DisplayMessage(InBoxMsg(0));
    Settle();
    for (const auto& c : cases) {
        Activate(ReadWin(0), c.item);
        ASSERT_TRUE(RunUntil([&] { return MappedShells("sendWin") == 1; })) << c.item;
        ASSERT_EQ(app->SendWindows().Size(), 1u) << c.item;
        auto* window = static_cast<SendWinC*>(*app->SendWindows()[0]);
        EXPECT_EQ(window->Kind(), c.kind) << c.item;
        EXPECT_EQ(PlainText(window->Private()->Field(HeaderRow::Subject)), c.subject) << c.item;
        std::string body = PlainText(window->BodyText());
        if (c.inBody)
            EXPECT_NE(body.find(c.inBody), std::string::npos) << c.item << body;
        else
            EXPECT_EQ(body.find("Body 1."), std::string::npos) << c.item << body;
        EXPECT_TRUE(window->Close(false));
        Settle();
    }
    SetQueryResponder(nullptr, nullptr);
}

// An idle window is handed out again, emptied; one holding a composition
// is not.
TEST_F(MailAppWindowsTest, ClosedAndEmptyCompositionWindowsAreReused)
{
    SetQueryResponder([](Widget, void*) -> int { return QUERY_OK; }, nullptr);
    MailPrefs().saveOnInterrupt = false;
    SendWinC* first = app->GetSendWin();
    first->Show();
    first->SetSubject("Draft");
    first->SetBody("Unfinished text.\n");
    first->modified = true;
    SendWinC* second = app->GetSendWin();
    EXPECT_NE(second, first);
    second->Show();
    EXPECT_EQ(app->GetSendWin(), second) << "shown but empty";

    first->Close(false);
    EXPECT_EQ(app->GetSendWin(), first);
    EXPECT_EQ(PlainText(first->Private()->Field(HeaderRow::Subject)), "");
    EXPECT_EQ(PlainText(first->BodyText()), "");
    EXPECT_EQ(app->SendWindows().Size(), 2u);
    SetQueryResponder(nullptr, nullptr);
}

// The main window's Options entry opens the mail sending dialog, and its
// Apply reaches every composition window the application made.
TEST_F(MailAppWindowsTest, MailPreferencesReachEveryCompositionWindow)
{
    SetQueryResponder([](Widget, void*) -> int { return QUERY_OK; }, nullptr);
    MailPrefs().saveOnInterrupt = false;
    SendWinC* first = app->GetSendWin();
    first->Show();
    first->SetSubject("Draft");
    SendWinC* second = app->GetSendWin();
    second->Show();
    ASSERT_NE(second, first);
    Widget item = XtNameToWidget(app->MainWin()->Shell(), "*optMailPB");
    ASSERT_NE(item, nullptr);
    XtCallCallbacks(item, XmNactivateCallback, nullptr);
    Settle();
    auto* win = static_cast<MailPrefWinC*>(
        static_cast<PrefDialogsC&>(PrefDialogHost()).Dialog(PrefDialog::Mail));
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(win->IsShown());
    XmToggleButtonSetState(win->MailTypeToggle(OUTGOING_ALTERNATIVE), True, True);
    XmToggleButtonSetState(win->CheckAddressToggle(), True, True);
    EXPECT_TRUE(win->Apply());
    for (SendWinC* window : {first, second}) {
        EXPECT_EQ(window->MessageType(), OUTGOING_ALTERNATIVE);
        EXPECT_TRUE(window->CheckAddresses());
    }
    SetQueryResponder(nullptr, nullptr);
}

// The filter and print dialogs of the reading window run on the message it
// showed when they opened, whatever the main window selects or pops up.
TEST_F(MailAppWindowsTest, FilterAndPrintActOnTheShownMessage)
{
    const struct {
        const char* item;
        const char* dialog;
        const char* action;
    } cases[] = {{"filePipePB", "pipeWin", "pipePB"}, {"filePrintPB", "printWin", "printPB"}};
    app->DisplayMessage(InBoxMsg(2));
    Settle();
    for (const auto& c : cases) {
        app->MainWin()->MsgVBox()->SelectItemOnly(InBoxMsg(0)->Item());
        Activate(ReadWin(0), c.item);
        Widget dialog = XtNameToWidget(ReadWin(0)->Shell(), (std::string("*") + c.dialog).c_str());
        ASSERT_NE(dialog, nullptr) << c.dialog;
        Widget command = XtNameToWidget(dialog, "*cmdTF");
        ASSERT_NE(command, nullptr);
        std::string out = Path(c.dialog);
        XmTextFieldSetString(command, const_cast<char*>(("cat %s > " + out).c_str()));
        // Meanwhile the main window's message popup is posted over row 1.
        app->MainWin()->popupMsg = InBoxMsg(0);
        app->MainWin()->popupOnSelection = false;
        Activate(ReadWin(0), c.action);
        auto text = [&] {
            std::ifstream in(out);
            std::stringstream all;
            all << in.rdbuf();
            return all.str();
        };
        ASSERT_TRUE(RunUntil([&] { return text().find("Body 3.") != std::string::npos; }))
            << c.dialog;
        EXPECT_EQ(text().find("Body 1."), std::string::npos) << c.dialog;
    }
}

// The reading window's Save to folder and Save to file entries open the
// save manager's choosers.
TEST_F(MailAppWindowsTest, SaveEntriesOpenTheChoosers)
{
    app->DisplayMessage(InBoxMsg(0));
    Settle();
    Activate(ReadWin(0), "fileSaveToPB");
    Settle();
    ASSERT_NE(app->SaveMgr()->FolderWin(), nullptr);
    EXPECT_TRUE(app->SaveMgr()->FolderWin()->IsShown());
    Activate(ReadWin(0), "fileSaveToFilePB");
    Settle();
    ASSERT_NE(app->SaveMgr()->FileWin(), nullptr);
    EXPECT_TRUE(app->SaveMgr()->FileWin()->IsShown());
}

// A forced exit (a hang-up) asks nothing about a composition on the
// screen: the window closes and its text goes to the dead letter.
TEST_F(MailAppWindowsTest, AForcedExitKeepsCompositionsInTheDeadLetter)
{
    MailPrefs().saveOnInterrupt = true;
    MailPrefs().SetDeadLetterFile(Path("dead.letter").c_str());
    SendWinC* window = app->GetSendWin();
    ASSERT_NE(window, nullptr);
    window->Show();
    window->SetBody("Words to keep\n");
    Settle();
    int asked = 0;
    SetQueryResponder(
        [](Widget, void* count) {
            ++*static_cast<int*>(count);
            return int(QUERY_CANCEL);
        },
        &asked);
    bool save = false;
    EXPECT_TRUE(app->MainWin()->Priv()->PrepareExit(true, save));
    SetQueryResponder(nullptr, nullptr);
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(window->IsShown());
    std::ifstream in(Path("dead.letter"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Words to keep"), std::string::npos) << text.str();
}

// File Comment opens the one comment window, emptied each time; the
// composition pool never hands it out.
TEST_F(MailAppWindowsTest, CommentOpensTheOneCommentWindow)
{
    Widget item = XtNameToWidget(app->MainWin()->Shell(), "*fileCommentPB");
    ASSERT_NE(item, nullptr);
    XtCallCallbacks(item, XmNactivateCallback, nullptr);
    Settle();
    auto comments = [&] {
        std::vector<SendWinC*> found;
        for (unsigned i = 0; i < app->SendWindows().Size(); i++) {
            auto* window = static_cast<SendWinC*>(*app->SendWindows()[i]);
            if (window->IsComment())
                found.push_back(window);
        }
        return found;
    };
    ASSERT_EQ(comments().size(), 1u);
    SendWinC* comment = comments()[0];
    EXPECT_TRUE(comment->IsShown());
    comment->SetSubject("A remark");
    XtCallCallbacks(item, XmNactivateCallback, nullptr);
    Settle();
    ASSERT_EQ(comments().size(), 1u);
    EXPECT_TRUE(comment->IsEmpty());
    EXPECT_NE(app->GetSendWin(), comment);
}

// The reading window's quick-save menu, filled by the main window's
// builder: a folder of the directory and one of a subdirectory each take
// the message.
TEST_F(MailAppWindowsTest, QuickSaveItemsSaveIntoTheirFolders)
{
    mkdir(Path("folders").c_str(), 0700);
    mkdir(Path("folders/sub").c_str(), 0700);
    Write("folders/a", SpoolMsg(7, "old@example.org", "Old"));
    Write("folders/sub/b", SpoolMsg(8, "old@example.org", "Old"));
    GeneralPrefs().SetFolderDirectory(Path("folders").c_str());
    app->DisplayMessage(InBoxMsg(0));
    Settle();
    ReadWinC* window = ReadWin(0);
    window->UpdateQuickMenu();
    Widget top = XtNameToWidget(window->Shell(), "*fileSaveQuickCB");
    ASSERT_NE(top, nullptr);
    XtCallCallbacks(top, XmNcascadingCallback, nullptr);
    Widget pulldown = nullptr;
    XtVaGetValues(top, XmNsubMenuId, &pulldown, nullptr);
    Widget a = Child(pulldown, "a");
    Widget sub = Child(pulldown, "sub", true);
    ASSERT_TRUE(a && sub);
    XtCallCallbacks(a, XmNactivateCallback, nullptr);
    XtCallCallbacks(sub, XmNcascadingCallback, nullptr);
    Widget subPulldown = nullptr;
    XtVaGetValues(sub, XmNsubMenuId, &subPulldown, nullptr);
    Widget b = Child(subPulldown, "b");
    ASSERT_NE(b, nullptr);
    XtCallCallbacks(b, XmNactivateCallback, nullptr);
    Settle();
    for (const char* folder : {"folders/a", "folders/sub/b"}) {
        std::ifstream in(Path(folder));
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("Body 1."), std::string::npos) << folder << text.str();
    }
}

// Re-reading the folder makes its messages anew: the reading window shows
// the message found again and the reply answers that one.
TEST_F(MailAppWindowsTest, MessagesReadAgainReplaceTheOnesTheWindowsHold)
{
    app->DisplayMessage(InBoxMsg(0));
    Settle();
    SendWinC* reply = app->GetSendWin();
    reply->Reply(InBoxMsg(0), false, false);
    ASSERT_EQ(reply->Private()->referencedMessages.Size(), 1u);
    app->InBox()->Rescan();
    Settle();
    EXPECT_TRUE(ReadWin(0)->IsShown());
    EXPECT_EQ(ReadWin(0)->Msg(), InBoxMsg(0));
    ASSERT_EQ(reply->Private()->referencedMessages.Size(), 1u);
    EXPECT_EQ(reply->Private()->referencedMessages[0], InBoxMsg(0));
}

// The orderly exit's second half closes the folders under shown windows and
// then destroys the windows.
TEST_F(MailAppWindowsTest, ExitDestroysWindowsShowingMessages)
{
    app->DisplayMessage(InBoxMsg(0));
    SendWinC* reply = app->GetSendWin();
    reply->Reply(InBoxMsg(1), true, true);
    Settle();
    delete app;
    app = nullptr;
    SUCCEED();
}

}  // namespace
