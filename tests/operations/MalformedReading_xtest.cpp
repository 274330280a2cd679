// Malformed MIME messages read one after another in the reading window and
// searched again and again: a message's fault is told once, while the
// window's title and panes show one and the same message, and what could
// be read is shown; a multipart whose boundary never occurs shows its text.
#include "tests/support/MailAppFixture.h"

#include "app/MsgFindWinC.h"
#include "shell/ModalQuery.h"
#include "tests/support/DialogTestApp.h"
#include "windows/ReadIconC.h"
#include "windows/ReadWinC.h"
#include "windows/ReadWinP.h"

#include <Xm/MessageB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <string>
#include <vector>

namespace {

struct MalformedC {
    const char* subject;
    const char* headers;
    const char* body;
    const char* shown;  // text the body pane holds
};

// The faults of CPython's email test messages, each with a word to search.
const MalformedC messages[] = {
    {"case 1 sound", "Content-Type: text/plain\n", "Body of one: needle.\n", "Body of one"},
    {"case 2 no boundary parameter", "Content-Type: multipart/mixed\n",
     "--x\nContent-Type: text/plain\n\nBody of two: needle.\n--x--\n", "Body of two"},
    {"case 3 no closing boundary", "Content-Type: multipart/mixed; boundary=out\n",
     "--out\nContent-Type: text/plain\n\nBody of three: needle.\n", "Body of three"},
    {"case 4 boundary never occurs", "Content-Type: multipart/mixed; boundary=never\n",
     "Body of four: needle.\nOnly text.\n", "Body of four"},
    {"case 5 sound", "Content-Type: text/plain\n", "Body of five: needle.\n", "Body of five"},
};

std::string Spool()
{
    std::string text;
    int n = 0;
    for (const MalformedC& m : messages) {
        ++n;
        text += "From sender@example.org Mon Dec 14 10:00:0" + std::to_string(n) + " 2026\n" +
                "From: Sender <sender@example.org>\nSubject: " + m.subject +
                "\nMessage-Id: <bad" + std::to_string(n) + "@example.org>\nMIME-Version: 1.0\n" +
                m.headers + "\n" + m.body + "\n";
    }
    return text;
}

// Every notice, with what the reading window showed while it was up.
struct NoticeC {
    std::string text;
    std::string title;
    std::string body;
};
std::vector<NoticeC> notices;
ReadWinP* reading = nullptr;

int Note(Widget dialog, void*)
{
    NoticeC notice;
    if (XtIsSubclass(dialog, xmMessageBoxWidgetClass))
        notice.text = ResourceText(dialog, XmNmessageString);
    if (reading) {
        notice.title = ResourceText(reading->msgTitle, XmNlabelString);
        notice.body = PlainText(reading->bodyText.get());
    }
    notices.push_back(notice);
    return QUERY_OK;
}

class MalformedReadingTest : public MailAppFixture {
protected:
    MalformedReadingTest() : MailAppFixture("malformed") {}

    void SetUp() override
    {
        MailAppFixture::SetUp();
        SetQueryResponder(Note, nullptr);
        notices.clear();
        reading = nullptr;
    }
    void TearDown() override
    {
        SetQueryResponder(nullptr, nullptr);
        reading = nullptr;
        MailAppFixture::TearDown();
    }

    // Which fixture message a title or a body names: its index, or -1.
    static int Named(const std::string& text, bool body)
    {
        int found = -1;
        for (int i = 0; i < static_cast<int>(std::size(messages)); ++i) {
            const char* word = body ? messages[i].shown : messages[i].subject;
            if (text.find(word) != std::string::npos)
                found = i;
        }
        return found;
    }
};

}  // namespace

TEST_F(MalformedReadingTest, EachFaultIsToldOnceWhileTheWindowShowsOneMessage)
{
    Start(Spool());
    ASSERT_EQ(app->InBox()->MsgCount(), std::size(messages));
    app->DisplayMessage(InBoxMsg(0));
    Settle();
    ASSERT_GE(app->ReadWindows().Size(), 1u);
    auto* window = static_cast<ReadWinC*>(*app->ReadWindows()[0]);
    reading = window->Contents();

    // Ctrl+N through the list, then back and forth once more.
    std::vector<MsgStep> steps(std::size(messages) - 1, MsgStep::Next);
    steps.insert(steps.end(), std::size(messages) - 1, MsgStep::Prev);
    for (MsgStep step : steps) {
        reading->Step(step);
        Settle();
        int shown = static_cast<int>(window->Msg()->Number()) - 1;
        std::string title = ResourceText(reading->msgTitle, XmNlabelString);
        std::string body = PlainText(reading->bodyText.get());
        EXPECT_EQ(Named(title, false), shown) << title;
        EXPECT_EQ(Named(body, true), shown) << body;
        EXPECT_EQ(reading->Icons().size(), 0u) << title;
    }

    // Searching the bodies again and again tells nothing new.
    MsgFindWinC find(win->Shell());
    find.Show();
    XmTextFieldSetString(find.PatternTF(), const_cast<char*>("needle"));
    XmToggleButtonSetState(find.HeadTB(), False, True);
    XmToggleButtonSetState(find.BodyTB(), True, True);
    for (int round = 0; round < 3; ++round) {
        find.DoFindAll();
        Settle();
    }

    // One notice each for the two messages with a fault, given while the
    // title and the body pane showed the same message.
    ASSERT_EQ(notices.size(), 2u);
    for (const NoticeC& notice : notices) {
        EXPECT_NE(notice.text.find("Malformed MIME message"), std::string::npos) << notice.text;
        EXPECT_EQ(Named(notice.title, false), Named(notice.body, true))
            << notice.title << "\n" << notice.body;
    }
}
