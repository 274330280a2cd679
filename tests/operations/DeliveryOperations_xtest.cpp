// Sending when the transport is slow, fails late, fails on one piece of a
// split message or complains at length, through the whole application: the
// user stops waiting in "Quorvel at Work", sends again, leaves the program
// or has it ended by SIGTERM.  The transport is the test tree's
// fake-transport in front of msmtp and the loopback SMTP sink; what the
// recipient got, the Fcc folder and the dead letter are read back with
// Python's email and mailbox modules.
#include "tests/support/MailAppFixture.h"

#include "compose/Delivery.h"
#include "prefs/ConfirmPrefC.h"
#include "prefs/MailPrefC.h"
#include "shell/ModalQuery.h"
#include "shell/WorkingBoxC.h"
#include "tests/support/CaseProcesses.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SentMailOracle.h"
#include "tests/support/SmtpSink.h"
#include "windows/SendWinC.h"
#include "windows/SendWinP.h"

#include <Xm/MessageB.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sys/wait.h>

namespace {

const char* const goingOn = "The message is still being sent; this line will say how it ends.";

// How many messages Python's mailbox finds in a "From "-separated folder
// (0 for a missing one), and the names of their header lines of interest.
const char* const folderCensus = R"PY(
import sys, mailbox, os
path = sys.argv[1]
if not os.path.exists(path):
    print(0)
    sys.exit(0)
box = mailbox.mbox(path, create=False)
print(len(box))
for m in box:
    print('%s|%s' % (m['subject'], m['x-delivery-note']))
)PY";

class DeliveryOperationsTest : public MailAppFixture {
protected:
    DeliveryOperationsTest() : MailAppFixture("deliveryops") {}

    void SetUp() override
    {
        if (access("/usr/bin/msmtp", X_OK) != 0)
            GTEST_SKIP() << "msmtp is not installed";
        MailAppFixture::SetUp();
    }
    void TearDown() override
    {
        SetQueryResponder(nullptr, nullptr);
        sink.reset();
        MailAppFixture::TearDown();
    }

    // The program, started with the sink and the dead letter in the case's
    // directory, and nothing asked at send time that a case does not ask.
    void Begin()
    {
        setenv("LOGNAME", "tester", 1);
        Start(SpoolMsg(1, "Alice <alice@example.org>", "Hello"));
        sink = SinkAsTransport();
        msmtp = MailPrefs().SendmailCmd().data;
        fcc = Write("Mail/sent", "");
        MailPrefs().SetDeadLetterFile(Path("dead.letter").c_str());
        MailPrefs().confirmMailToEnabled = false;
        ConfirmPrefC& confirm = ConfirmPrefs();
        confirm.confirmSendNoBody = confirm.confirmSendNoSubject = false;
        confirm.confirmSendPlain = confirm.confirm8BitPlain = false;
        confirm.confirmExit = false;
        confirm.confirmSaveOnExit = false;
        SetQueryResponder(Answer, this);
    }

    // The fake transport with its options in front of msmtp.
    void UseTransport(const std::string& options)
    {
        MailPrefs().SetSendmailCmd((ShellWord(QRV_SOURCE_DIR "/tests/support/fake-transport") +
                                    " " + options + " -- " + msmtp)
                                       .c_str());
    }

    static int Answer(Widget dialog, void* self)
    {
        auto* test = static_cast<DeliveryOperationsTest*>(self);
        std::string name = XtName(dialog);
        if (test->logFd >= 0)
            dprintf(test->logFd, "%s\n", name.c_str());
        test->told.push_back(name + ": " + ResourceText(dialog, XmNmessageString));
        if (name == "leaveSendingWin" || name == "sendAgainWin")
            SaveScreenshot(("delivery-" + name).c_str());
        if (test->onDialog)
            return test->onDialog(dialog);
        auto answer = test->answers.find(name);
        return answer == test->answers.end() ? QUERY_OK : answer->second;
    }

    SendWinP* Compose(const char* subject, const std::string& text)
    {
        SendWinC* window = app->GetSendWin();
        window->SetTo("someone@example.org");
        window->SetSubject(subject);
        window->Show();
        Settle();
        SendWinP* p = window->Private();
        MimeRichTextC* body = p->body.get();
        body->SetTextType(RichTextType::Plain);
        body->InsertString(CharSpanC(text.data(), static_cast<unsigned>(text.size())));
        body->SetTextType(RichTextType::Enriched);
        XmToggleButtonSetState(p->optFccTB, True, True);
        p->Field(HeaderRow::Fcc)->SetString(fcc.c_str());
        return p;
    }

    static void StopWaiting(XtPointer, XtIntervalId*)
    {
        WorkingBoxC* box = vekApp->WorkingBox();
        if (!XtIsManaged(box->Dialog())) {
            XtAppAddTimeOut(vekApp->context, 100, StopWaiting, nullptr);
            return;
        }
        SaveScreenshot("delivery-working-box");
        XtCallCallbacks(box->Dialog(), XmNcancelCallback, nullptr);
    }

    // Presses the button, stopping the wait for the transport as soon as
    // the working box shows.
    void PressAndStop(Widget button)
    {
        XtAppAddTimeOut(vekApp->context, 300, StopWaiting, nullptr);
        XtCallCallbacks(button, XmNactivateCallback, nullptr);
    }

    static std::string StatusLine(SendWinP* p)
    {
        char* text = XmTextFieldGetString(p->window->InfoMsg());
        std::string status = text ? text : "";
        XtFree(text);
        return status;
    }

    // The census of a folder: its count, then "subject|note" per message.
    // While a delivery runs, the program's SIGCHLD handler may collect the
    // oracle before its caller does; its output stands all the same.
    std::string Census(const std::string& folder)
    {
        std::string out = PythonScriptOutput(Path("census.py"), folderCensus, {folder});
        const std::string lost = "oracle exit status -1";
        if (out.size() >= lost.size() && out.compare(out.size() - lost.size(), lost.size(), lost) == 0)
            out.erase(out.size() - lost.size());
        return out;
    }

    int Arrived() const
    {
        int n = 0;
        while (access((dir + "/sink/msg." + std::to_string(n + 1)).c_str(), F_OK) == 0)
            ++n;
        return n;
    }

    bool AllEnded()
    {
        return RunUntil([] { return PendingDeliveries() == 0; }, 60);
    }

    // Message files the program made in its temporary directory and left.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> names;
        DIR* d = opendir(Path("tmp").c_str());
        while (dirent* entry = d ? readdir(d) : nullptr)
            for (const char* prefix : {"body.", "head.", "msg.", "part."})
                if (std::string(entry->d_name).rfind(prefix, 0) == 0)
                    names.push_back(entry->d_name);
        if (d)
            closedir(d);
        return names;
    }

    std::string Told() const
    {
        std::string all;
        for (const std::string& t : told)
            all += t + "\n";
        return all;
    }

    std::unique_ptr<SmtpSink> sink;
    std::string msmtp;
    std::string fcc;
    std::map<std::string, int> answers;
    std::function<int(Widget)> onDialog;
    std::vector<std::string> told;
    // Where a child process notes the dialogs it was asked.
    int logFd = -1;
};

// Polls for the file; false when it did not come in time.
bool FileCame(const std::string& path, int seconds)
{
    for (int i = 0; i < seconds * 50; ++i) {
        if (access(path.c_str(), F_OK) == 0)
            return true;
        usleep(20000);
    }
    return false;
}

// The user stops waiting: the status line says the message is on its way,
// and only its end decides whether it went, the Fcc copy written after a
// good end and the dead letter after a failing one.
TEST_F(DeliveryOperationsTest, AStoppedWaitTellsHowTheDeliveryEnded)
{
    const struct {
        const char* what;
        const char* options;
        const char* fccAfter;   // the census of the Fcc folder at the end
        const char* deadAfter;  // and of the dead letter
        int arrived;
        const char* status;
    } cases[] = {
        {"a good end", "", "1\nGoes|None\n", "0\n", 1, "Message sent."},
        {"a failing end", "--fail 75", "0\n", "1\nGoes|None\n", 0, "Message NOT sent."},
    };
    Begin();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write("Mail/sent", "");
        unlink(Path("dead.letter").c_str());
        told.clear();
        unlink(Path("gate").c_str());
        UseTransport("--until " + ShellWord(Path("gate")) + " " + c.options);
        int before = Arrived();
        SendWinP* p = Compose("Goes", "Words on their way.\n");
        PressAndStop(p->fileSendPB);
        EXPECT_EQ(StatusLine(p), goingOn);
        EXPECT_EQ(Census(fcc), "0\n") << "a copy before the end";
        Write("gate", "");
        ASSERT_TRUE(AllEnded());
        EXPECT_EQ(StatusLine(p), c.status);
        EXPECT_EQ(Census(fcc), c.fccAfter);
        EXPECT_EQ(Census(Path("dead.letter")), c.deadAfter);
        EXPECT_EQ(Arrived() - before, c.arrived);
        if (c.arrived == 0) {
            ASSERT_EQ(told.size(), 1u) << Told();
            EXPECT_NE(told[0].find("dead-letter file"), std::string::npos) << Told();
        }
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
        p->window->Close(false, true);
        Settle();
    }
}

// Send again while the first send of the same composition goes on: the
// question comes first; declined, one copy goes and one Fcc copy is kept.
TEST_F(DeliveryOperationsTest, SendingAgainWhileTheFirstGoesOnAsksFirst)
{
    Begin();
    UseTransport("--until " + ShellWord(Path("gate")));
    answers["sendAgainWin"] = QUERY_CANCEL;
    SendWinP* p = Compose("Twice?", "Only once, please.\n");
    PressAndStop(p->fileSendKeepPB);
    EXPECT_EQ(StatusLine(p), goingOn);
    XtCallCallbacks(p->fileSendKeepPB, XmNactivateCallback, nullptr);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("sendAgainWin:", 0), 0u) << Told();
    EXPECT_EQ(StatusLine(p), goingOn);
    Write("gate", "");
    ASSERT_TRUE(AllEnded());
    EXPECT_EQ(Arrived(), 1);
    EXPECT_EQ(Census(fcc), "1\nTwice?|None\n");
    EXPECT_EQ(StatusLine(p), "Message sent.");
}

// A split message whose second piece of three fails: the report names the
// piece that went, and the next Send sends the other two as pieces of the
// same set, which join into the message.
TEST_F(DeliveryOperationsTest, ASplitSentInPartSendsTheRestOfTheSameSet)
{
    Begin();
    MailPrefs().composeSplitEnabled = true;
    MailPrefs().composeSplitSize = 2000;
    UseTransport("--fail 75 --fail-at 2 --count " + ShellWord(Path("calls")));
    std::string text;
    for (int i = 1; i <= 80; ++i)
        text += "Line " + std::to_string(i) + " of the long message, with some words.\n";
    SendWinP* p = Compose("Long", text);
    XmToggleButtonSetState(p->optMimeTB, True, True);
    XtCallCallbacks(p->fileSendPB, XmNactivateCallback, nullptr);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("call 2 refused"), std::string::npos) << Told();
    EXPECT_NE(told[0].find("Only part 1 of 3 went; Send sends the others."), std::string::npos)
        << Told();
    EXPECT_EQ(StatusLine(p), "Not all parts were sent: only part 1 of 3 went; Send sends the others.");
    EXPECT_EQ(Arrived(), 1);
    EXPECT_EQ(Census(fcc), "0\n");

    XtCallCallbacks(p->fileSendPB, XmNactivateCallback, nullptr);
    EXPECT_EQ(StatusLine(p), "Message sent.");
    ASSERT_EQ(Arrived(), 3);
    // The pieces by their number: one id and total for all, and their
    // bodies, in order, make the whole message.
    const char* join = R"PY(
import sys, email
from email import policy
pieces = {}
for path in sys.argv[1:]:
    raw = open(path, 'rb').read()
    m = email.message_from_bytes(raw, policy=policy.compat32)
    pieces[int(m.get_param('number'))] = (m.get_param('id'), m.get_param('total'),
                                          raw.split(b'\n\n', 1)[1])
print(sorted(pieces), len({(i, t) for i, t, _ in pieces.values()}),
      [t for _, t, _ in pieces.values()][0])
whole = b''.join(pieces[n][2] for n in sorted(pieces))
open(sys.argv[1] + '.joined', 'wb').write(whole)
)PY";
    std::vector<std::string> files;
    for (int n = 1; n <= 3; ++n)
        files.push_back(Path("sink/msg." + std::to_string(n)));
    EXPECT_EQ(PythonScriptOutput(Path("join.py"), join, files), "[1, 2, 3] 1 3\n");
    std::vector<std::string> expect = {"header:Subject=Long"};
    for (const std::string& line : {std::string("Line 1 of"), std::string("Line 80 of")})
        expect.push_back("text=" + line);
    EXPECT_EQ(SentMailMismatches(dir, files[0] + ".joined", expect), "");
    EXPECT_EQ(Census(fcc), "1\nLong|None\n");
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// A transport that writes 300 lines before it fails: the error dialog stays
// within the screen, its last line in view, and a real click on its OK
// button dismisses it.
TEST_F(DeliveryOperationsTest, ALongErrorFitsTheScreenAndItsOkIsReachable)
{
    Begin();
    UseTransport("--fail 75 --noise 300");
    std::string trouble;
    onDialog = [&](Widget dialog) {
        Widget shell = XtParent(dialog);
        Screen* screen = XtScreen(shell);
        Position x = 0, y = 0;
        Dimension w = 0, h = 0;
        XtVaGetValues(shell, XmNx, &x, XmNy, &y, XmNwidth, &w, XmNheight, &h, nullptr);
        if (x < 0 || y < 0 || x + w > WidthOfScreen(screen) || y + h > HeightOfScreen(screen))
            trouble += "dialog " + std::to_string(w) + "x" + std::to_string(h) + "+" +
                       std::to_string(x) + "+" + std::to_string(y) + " ";
        Widget long_text = XtNameToWidget(dialog, "*longText");
        Position lx = 0, ly = 0;
        if (!long_text || !XtIsManaged(long_text) ||
            !XmTextPosToXY(long_text, XmTextGetLastPosition(long_text), &lx, &ly))
            trouble += "the last line is not in view ";
        Widget ok = XmMessageBoxGetChild(dialog, XmDIALOG_OK_BUTTON);
        Position ox = 0, oy = 0;
        Dimension ow = 0, oh = 0;
        XtVaGetValues(ok, XmNwidth, &ow, XmNheight, &oh, nullptr);
        XtTranslateCoords(ok, ow / 2, oh / 2, &ox, &oy);
        SaveScreenshot("delivery-long-error");
        if (ox < 0 || oy < 0 || ox >= WidthOfScreen(screen) || oy >= HeightOfScreen(screen)) {
            trouble += "OK off the screen at " + std::to_string(ox) + "," + std::to_string(oy);
            return QUERY_OK;
        }
        XTestFakeMotionEvent(app->display, -1, ox, oy, 0);
        XTestFakeButtonEvent(app->display, 1, True, 0);
        XTestFakeButtonEvent(app->display, 1, False, 0);
        XFlush(app->display);
        return QUERY_WAITING;
    };
    SendWinP* p = Compose("Noisy", "Text.\n");
    XtCallCallbacks(p->fileSendPB, XmNactivateCallback, nullptr);
    EXPECT_EQ(trouble, "");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("complaint 300 of 300\ncall 1 refused\nMessage NOT sent."),
              std::string::npos)
        << told[0].substr(told[0].size() > 200 ? told[0].size() - 200 : 0);
    EXPECT_EQ(StatusLine(p), "Message NOT sent.");
}

// The program leaves while a stopped send still runs, by File > Exit
// (asked, and told to leave) or by SIGTERM: its message is in the dead
// letter once, marked as one that may still go, and no temporary file
// holds it.  Each run is a child process of the case, which reads what is
// left once the transport has given up too.
TEST_F(DeliveryOperationsTest, LeavingKeepsARunningSendInTheDeadLetter)
{
    const struct {
        const char* what;
        bool signal;
        const char* asked;
    } cases[] = {
        {"File > Exit", false, "leaveSendingWin\n"},
        {"SIGTERM", true, ""},
    };
    processKey = "leaving";
    ClaimProcess(processKey, dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string log = Path(std::string("asked.") + (c.signal ? "term" : "exit"));
        std::string ended = Path("ended");
        unlink(ended.c_str());
        unlink(Path("gate").c_str());
        std::fflush(nullptr);
        pid_t child = fork();
        if (child == 0) {
            logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            Begin();
            UseTransport("--until " + ShellWord(Path("gate")) + " --fail 75 --ended " +
                         ShellWord(ended));
            answers["leaveSendingWin"] = QUERY_NO;
            SendWinP* p = Compose("Left behind", "Typed before leaving.\n");
            PressAndStop(p->fileSendPB);
            told.clear();
            if (c.signal) {
                kill(getpid(), SIGTERM);
                RunUntil([] { return false; }, 20);
            } else {
                priv->ConfirmLeave(false);
            }
            _exit(99);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // The transport fails after the program's end; nothing more comes.
        Write("gate", "");
        ASSERT_TRUE(FileCame(ended, 30));
        std::ifstream in(log);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.asked);
        std::string dead = Path("dead.letter");
        EXPECT_EQ(Census(dead),
                  "1\nLeft behind|still being sent when the program ended; it may have been "
                  "delivered\n");
        EXPECT_EQ(SentMailMismatches(dir, dead, {"text=Typed before leaving."}, 0), "");
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
        unlink(dead.c_str());
    }
}

}  // namespace
