// Bodies in the character sets of everyday mail, in an in-box made by
// Python: single parts sent 8bit in iso-8859-2, koi8-r, windows-1251,
// GB2312, Big5 and Shift_JIS, iso-2022-jp sent 7bit, quoted-printable and
// base64 UTF-8, and a multipart, all from a sender whose name is an
// encoded word.  In the running application every path that turns a body
// into text reads it as Python's email package does: the reading window,
// the quote of a reply, a forward, a print and the two finds.
#include "tests/support/MailAppFixture.h"

#include "app/BodyTermC.h"
#include "app/MsgFindWinC.h"
#include "app/MsgItemC.h"
#include "app/PrintWinC.h"
#include "prefs/GeneralPrefC.h"
#include "richtext/MimeRichTextC.h"
#include "tests/support/CharsetInbox.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/Screenshot.h"
#include "windows/ReadWinC.h"
#include "windows/ReadWinP.h"
#include "windows/SendWinC.h"
#include "windows/SendWinP.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <fstream>
#include <vector>

namespace {

// What the finds look for: words in every set of the in-box, and a piece
// of quoted-printable that only the stored body holds.
const std::vector<std::string> patterns = {
    "Gr\u00fc\u00dfe", "\u041f\u0440\u0438\u0432\u0435\u0442", "\u3053\u3093\u306b\u3061\u306f",
    "\u4e16\u754c",    "Za\u017c\u00f3\u0142\u0107",           "K=C3=B6ln"};

class BodyCharsetsTest : public MailAppFixture {
protected:
    static constexpr int count = 13;

    void SetUp() override
    {
        MailAppFixture::SetUp();
        // Text parts in line: no viewer of the user's or the system's.
        testMailcap = false;
        setenv("MAILCAPS", Write("mailcap", "").c_str(), 1);
        mkdir(Path("fixture").c_str(), 0700);
        std::string command = "/usr/bin/python3 " + ShellWord(Write("fixture.py", CharsetInboxScript())) +
                              " " + ShellWord(Path("fixture"));
        for (const std::string& pattern : patterns)
            command += " " + ShellWord(pattern);
        int status = 0;
        std::string out = CommandOutput(command + " 2>&1", &status);
        ASSERT_EQ(status, 0) << out;
        Start(Read(Path("fixture/spool")));
        ASSERT_EQ(app->InBox()->MsgCount(), static_cast<unsigned>(count));
    }

    std::string Expected(int n, const char* what)
    {
        return Read(Path("fixture/" + std::to_string(n) + "." + what));
    }

    ReadWinC* Showing(MsgC* message)
    {
        for (unsigned i = 0; i < app->ReadWindows().Size(); ++i) {
            auto* window = static_cast<ReadWinC*>(*app->ReadWindows()[i]);
            if (window->Msg() == message && window->IsShown())
                return window;
        }
        return nullptr;
    }
};

TEST_F(BodyCharsetsTest, TheReadingWindowShowsEachBodyAsPythonReadsIt)
{
    for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE("message " + std::to_string(n));
        MsgC* message = InBoxMsg(static_cast<unsigned>(n - 1));
        app->DisplayMessage(message);
        Settle();
        ReadWinC* window = Showing(message);
        ASSERT_NE(window, nullptr);
        std::string body = PlainText(window->Contents()->bodyText.get());
        EXPECT_NE(body.find(WithoutFinalNewlines(Expected(n, "body"))), std::string::npos) << body;
        std::string headers = PlainText(window->Contents()->headText.get());
        std::string from = Expected(n, "head");
        from = from.substr(0, from.find('\n'));
        EXPECT_NE(headers.find(from), std::string::npos) << headers;
        if (n == 6)
            SaveScreenshot("bodycharsets-shift-jis");
    }
}

// A reply quotes, and a forward carries, the text the window shows.
TEST_F(BodyCharsetsTest, RepliesAndForwardsTakeTheDecodedText)
{
    for (int n : {1, 2, 7, 12}) {
        SCOPED_TRACE("message " + std::to_string(n));
        MsgC* message = InBoxMsg(static_cast<unsigned>(n - 1));
        std::string text = WithoutFinalNewlines(Expected(n, "body"));
        SendWinC* reply = app->GetSendWin();
        ASSERT_NE(reply, nullptr);
        reply->Reply(message, false, true);
        Settle();
        std::string quoted = PlainText(reply->Private()->body.get());
        EXPECT_NE(quoted.find(text), std::string::npos) << quoted;
        if (n == 2)
            SaveScreenshot("bodycharsets-reply-koi8-r");
        SendWinC* forward = app->GetSendWin();
        MsgListC list;
        list.Append(message);
        forward->Forward(list, false);
        Settle();
        std::string carried = PlainText(forward->Private()->body.get());
        EXPECT_NE(carried.find(text), std::string::npos) << carried;
    }
}

// The message find and the complex search's body term count the messages
// Python finds the word in, the decoded text of encoded parts included,
// and what only the stored text holds stays found.
TEST_F(BodyCharsetsTest, FindsCountWhatPythonFinds)
{
    std::ifstream countsFile(Path("fixture/counts"));
    std::vector<unsigned> counts;
    for (unsigned value; countsFile >> value;)
        counts.push_back(value);
    ASSERT_EQ(counts.size(), patterns.size());
    auto* find = new MsgFindWinC(app->MainWin()->Shell());
    find->Show();
    Settle();
    XmToggleButtonSetState(find->HeadTB(), False, True);
    XmToggleButtonSetState(find->BodyTB(), True, True);
    XmToggleButtonSetState(find->CaseTB(), True, True);
    for (size_t i = 0; i < patterns.size(); ++i) {
        SCOPED_TRACE(patterns[i]);
        EXPECT_GT(counts[i], 0u);
        XmTextFieldSetString(find->PatternTF(), const_cast<char*>(patterns[i].c_str()));
        find->DoFindAll();
        EXPECT_EQ(app->MainWin()->MsgVBox()->SelectedItems().Size(), counts[i]);
        BodyTermC term(patterns[i].c_str());
        unsigned matched = 0;
        for (unsigned n = 0; n < app->InBox()->MsgCount(); ++n)
            matched += term.Matches(static_cast<MsgItemC*>(InBoxMsg(n)->Item())) ? 1 : 0;
        EXPECT_EQ(matched, counts[i]);
    }
    delete find;
}

// A printed message's header values read as the reading window shows
// them, and its body in its character set, plain single part and MIME
// message alike.
TEST_F(BodyCharsetsTest, APrintDecodesHeadersAndBody)
{
    std::string printed = Path("printed");
    GeneralPrefs().printCommand = ("cat > " + ShellWord(printed)).c_str();
    auto* print = new PrintWinC(app->MainWin()->Shell());
    for (int n : {1, 4, 12}) {
        SCOPED_TRACE("message " + std::to_string(n));
        unlink(printed.c_str());
        print->ActOn(InBoxMsg(static_cast<unsigned>(n - 1)));
        print->Show();
        print->DoPrint();
        std::string text;
        ASSERT_TRUE(RunUntil(
            [&] {
                text = Read(printed);
                return text.find(WithoutFinalNewlines(Expected(n, "body"))) != std::string::npos;
            },
            30))
            << text;
        std::string head = Expected(n, "head");
        for (size_t start = 0, end; (end = head.find('\n', start)) != std::string::npos;
             start = end + 1)
            EXPECT_NE(text.find(head.substr(start, end - start)), std::string::npos) << text;
        EXPECT_EQ(text.find("=?utf-8?"), std::string::npos) << text;
    }
    delete print;
}

}  // namespace
