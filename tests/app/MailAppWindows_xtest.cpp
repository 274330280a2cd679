// The reading and composition windows in the running application: a double
// click on a row opens the message in a "readWin", Next and Delete act on
// the folder, the pin rules of the pool, a reply from the reading window,
// reuse of idle composition windows, the filter dialog over the shown
// message, and messages that go away under the windows.
#include "tests/support/MailAppFixture.h"

#include "app/MailAppPrivC.h"
#include "foundation/shell/ModalQuery.h"
#include "prefs/MailPrefC.h"
#include "richtext/MimeRichTextC.h"
#include "tests/support/Screenshot.h"
#include "windows/ReadWinC.h"
#include "windows/ReadWinP.h"
#include "windows/SendWinC.h"
#include "windows/SendWinP.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <fstream>
#include <sstream>

namespace {

std::string Plain(MimeRichTextC* text)
{
    StringC out;
    text->GetString(out, RichForm::Plain);
    return out.data ? std::string(out.data, out.length) : std::string();
}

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
    static std::string Body(ReadWinC* window) { return Plain(window->Contents()->bodyText.get()); }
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
    EXPECT_EQ(Plain(reply->Private()->Field(HeaderRow::Subject)), "Re: Alpha");
    EXPECT_NE(Plain(reply->Private()->Field(HeaderRow::To)).find("ann@example.org"),
              std::string::npos);
    std::string body = Plain(reply->BodyText());
    EXPECT_NE(body.find("> Body 1."), std::string::npos) << body;
    SaveScreenshot("app-reply");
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
    EXPECT_EQ(Plain(first->Private()->Field(HeaderRow::Subject)), "");
    EXPECT_EQ(Plain(first->BodyText()), "");
    EXPECT_EQ(app->SendWindows().Size(), 2u);
    SetQueryResponder(nullptr, nullptr);
}

// The filter dialog of the reading window runs on the message it shows,
// whatever is selected in the main window.
TEST_F(MailAppWindowsTest, FilterActsOnTheShownMessage)
{
    app->DisplayMessage(InBoxMsg(2));
    Settle();
    app->MainWin()->MsgVBox()->SelectItemOnly(InBoxMsg(0)->Item());
    Activate(ReadWin(0), "filePipePB");
    Widget pipeWin = XtNameToWidget(ReadWin(0)->Shell(), "*pipeWin");
    ASSERT_NE(pipeWin, nullptr);
    Widget command = XtNameToWidget(pipeWin, "*cmdTF");
    ASSERT_NE(command, nullptr);
    std::string out = Path("piped");
    XmTextFieldSetString(command, const_cast<char*>(("cat > " + out).c_str()));
    Activate(ReadWin(0), "pipePB");
    ASSERT_TRUE(RunUntil([&] {
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        return text.str().find("Body 3.") != std::string::npos;
    }));
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().find("Body 1."), std::string::npos);
}

// Re-reading the folder destroys its messages: the reading window lets its
// message go and the reply forgets the one it answers.
TEST_F(MailAppWindowsTest, MessagesGoneFromTheFolderLeaveTheWindows)
{
    app->DisplayMessage(InBoxMsg(0));
    Settle();
    SendWinC* reply = app->GetSendWin();
    reply->Reply(InBoxMsg(0), false, false);
    ASSERT_EQ(reply->Private()->referencedMessages.Size(), 1u);
    app->InBox()->Rescan();
    Settle();
    EXPECT_FALSE(ReadWin(0)->IsShown());
    EXPECT_EQ(ReadWin(0)->Msg(), nullptr);
    EXPECT_EQ(reply->Private()->referencedMessages.Size(), 0u);
}

}  // namespace
