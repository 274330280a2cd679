// Sending from the composition window through msmtp to a loopback SMTP
// server: what arrives (read back by Python's email package), the
// questions of the send path answered in place of the user, a transport
// that refuses, a wait the user stops, what the window keeps or empties,
// the status bits of the referenced messages, Fcc copies, signing and
// encryption by the helper scripts with throwaway gpg keys, and clearing.
#include "tests/support/SendWinFixture.h"

#include "compose/Delivery.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/StoreAppHostC.h"
#include "prefs/AliasPrefC.h"
#include "windows/PickAliasWinC.h"
#include "shell/WorkingBoxC.h"
#include "prefs/ConfirmPrefC.h"
#include "prefs/ReplyPrefC.h"
#include "prefs/SigPrefC.h"
#include "content/MailIdentityC.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/MimeOracle.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SmtpSink.h"
#include "toolkit/FileChooserWinC.h"

#include <Xm/MessageB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <chrono>
#include <dirent.h>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <thread>

namespace {

// One dialog that Respond answered. The text is copied while the dialog is up, so a test can still
// read it after the dialog has changed or gone.
struct AskedC {
    std::string name;
    std::string text;
};

// A test composes in a real window, presses a button and compares three records: the status line
// (Info), the messages in the sink's directory (Arrived, Mismatches) and the dialogs met on the
// way (asked). Respond stands in for the user, steered by answers and shots, which a test fills
// before it presses.
class SendWinSendTest : public SendWinTest {
protected:
    void SetUp() override
    {
        // Comes first because the lines below already write into dir, which belongs to the base
        // fixture.
        SendWinTest::SetUp();
        // GTEST_SKIP returns from this function only. The sink stays null then, and a derived
        // SetUp goes on unless it looks at IsSkipped() itself.
        if (access("/usr/bin/msmtp", X_OK) != 0)
            GTEST_SKIP() << "msmtp is not installed";
        mkdir(Path("sink").c_str(), 0755);
        sink = std::make_unique<SmtpSink>(dir + "/sink");
        // The port goes into the configuration below, so it must be known by now. A fatal failure
        // in SetUp keeps the test body from running.
        ASSERT_GT(sink->port(), 0);
        config = Write("msmtprc", "account default\nhost 127.0.0.1\nport " +
                                      std::to_string(sink->port()) +
                                      "\nfrom tester@example.org\nauth off\ntls off\n");
        // msmtp can refuse a user's configuration file that others may read, so the mode is set
        // before the first send.
        chmod(config.c_str(), 0600);
        // The -C option makes msmtp read this file instead of the settings of whoever runs the
        // tests. ShellWord quotes the path, since the command is a line of several words.
        UseMailer("/usr/bin/msmtp -C " + ShellWord(config));
        MailPrefs().SetDeadLetterFile(Path("dead.letter").c_str());
        // These questions start switched off, so an ordinary send runs straight through. A test
        // that is about one of them switches it on itself, after this SetUp.
        MailPrefs().confirmMailToEnabled = false;
        MailPrefs().composeSplitEnabled = false;
        ConfirmPrefC& confirm = ConfirmPrefs();
        confirm.confirmSendNoBody = false;
        confirm.confirmSendNoSubject = false;
        confirm.confirmSendPlain = false;
        confirm.confirm8BitPlain = false;
        confirm.confirmClearSend = false;
        // The responder is a plain function, so the fixture travels along as its closure pointer
        // and Respond casts it back.
        SetQueryResponder(Respond, this);
    }

    void TearDown() override
    {
        // The sink goes before the base fixture, because its directory lies inside dir. After a
        // skipped SetUp the pointer is null and reset() does nothing.
        sink.reset();
        SendWinTest::TearDown();
    }

    // The command may hold words of its own, as msmtp's -C does. The send adds its options and the
    // recipients behind them, so a script used as mailer sees "-oi", "-oem" and then the
    // addresses.
    void UseMailer(const std::string& command) { MailPrefs().SetSendmailCmd(command.c_str()); }

    // Called with a dialog that would otherwise wait for the user; the returned value counts as
    // the button pressed. Error reports pass through here as well as questions, which is why tests
    // find both in asked.
    static int Respond(Widget dialog, void* self)
    {
        auto* test = static_cast<SendWinSendTest*>(self);
        // The widget's name, not its text, is the key into shots and answers.
        std::string name = XtName(dialog);
        // Recorded before the answer is looked up, so a cancelled question counts as asked too.
        test->asked.push_back({name, ResourceText(dialog, XmNmessageString)});
        // A picture is taken for the first dialog of that name only. Erasing the entry keeps a
        // later dialog with the same name from overwriting it.
        if (test->shots.count(name)) {
            SaveScreenshot(test->shots[name].c_str());
            test->shots.erase(name);
        }
        auto answer = test->answers.find(name);
        // A dialog without an entry in answers gets OK. An unexpected question therefore does not
        // hang the test; it shows up in asked and Reports().
        return answer == test->answers.end() ? QUERY_OK : answer->second;
    }

    // Fills the window through its setters, not by typing. An empty string leaves a field blank,
    // which the tests of the empty-body and empty-subject questions rely on.
    SendWinC* Compose(const char* to, const char* subject, const char* body)
    {
        SendWinC* w = NewWindow();
        w->Show();
        w->SetTo(to);
        w->SetSubject(subject);
        w->SetBody(body);
        return w;
    }

    // XtCallCallbacks runs the button's callbacks at once, without an event and without regard to
    // the button's sensitivity. When Press returns, the send path has run, its questions included,
    // so the checks can follow directly.
    static void Press(Widget button) { XtCallCallbacks(button, XmNactivateCallback, nullptr); }

    static std::string Info(SendWinC* w)
    {
        // Motif returns an allocated copy that the caller must free with XtFree. A null result
        // becomes an empty string, and XtFree accepts null.
        char* text = XmTextFieldGetString(w->InfoMsg());
        std::string result = text ? text : "";
        XtFree(text);
        return result;
    }

    // Looks at the dialogs since asked was last cleared, so a loop over several cases has to clear
    // it for each round.
    bool WasAsked(const std::string& name) const
    {
        for (const AskedC& a : asked)
            if (a.name == name)
                return true;
        return false;
    }

    std::string Reports() const
    {
        std::string all;
        for (const AskedC& a : asked)
            all += a.name + ": " + a.text + "\n";
        return all;
    }

    // The messages that arrived so far.
    int Arrived() const
    {
        // Counts msg.1, msg.2 and so on up to the first number that has no file: with msg.1 and
        // msg.2 there the result is 2. The count covers the whole test, so a loop must compare it
        // with the count before its own send.
        int n = 0;
        while (access((dir + "/sink/msg." + std::to_string(n + 1)).c_str(), F_OK) == 0)
            ++n;
        return n;
    }

    // Temporary files the send left behind in TMPDIR.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> names;
        DIR* d = opendir(dir.c_str());
        // If the directory could not be opened, entry is null at once and the result is an empty
        // list. The test for a prefix is rfind(prefix, 0) == 0, so "arrived.1", written by
        // Mismatches, is not taken for a leftover.
        while (dirent* entry = d ? readdir(d) : nullptr)
            for (const char* prefix : {"body.", "head.", "msg.", "cryp.", "part."})
                if (std::string(entry->d_name).rfind(prefix, 0) == 0)
                    names.push_back(entry->d_name);
        if (d)
            closedir(d);
        return names;
    }

    // Messages are numbered from 1, as in Arrived(). The message is stored as arrived.N in dir and
    // compared there with the wanted pairs, such as "header:Subject" with "Lunch". An empty result
    // means that they all agree, so tests compare with "" and a failure prints the differences.
    std::string Mismatches(int n, const std::vector<std::pair<std::string, std::string>>& want)
    {
        std::string file = Write("arrived." + std::to_string(n), sink->Message(n));
        return MimeMismatches(dir, file, want);
    }

    // Null when SetUp skipped the test before the server was made.
    std::unique_ptr<SmtpSink> sink;
    std::string config;
    // Dialog name to QUERY_ value; a name that is absent is answered with QUERY_OK.
    std::map<std::string, int> answers;
    // Dialog name to screenshot name. Respond removes an entry once it is used.
    std::map<std::string, std::string> shots;
    std::vector<AskedC> asked;
};

// ---------------------------------------------------------------- sending

TEST_F(SendWinSendTest, SendDeliversAndEmptiesTheWindow)
{
    // Set before the window is made. After the send the Other row must hold this header again,
    // although To, Subject and Cc are empty by then.
    MailPrefs().additionalHeaders = "Organization: Example";
    SendWinC* w = Compose("Ann Example <ann@example.org>", "Lunch", "Shall we meet at noon?\n");
    SendWinP* p = w->Private();
    // The last argument makes the toggle run its value-changed callbacks, as a click would; with
    // False only its look would change.
    XmToggleButtonSetState(p->optCcTB, True, True);
    w->SetCc("carl@example.org");
    Press(p->fileSendPB);

    EXPECT_EQ(Info(w), "Message sent.") << Reports();
    // Fatal, because the next check reads message 1 and would have nothing to read.
    ASSERT_EQ(Arrived(), 1);
    EXPECT_EQ(Mismatches(1, {{"addresses:To", "ann@example.org"},
                             {"addresses:Cc", "carl@example.org"},
                             {"header:Subject", "Lunch"},
                             {"text", "Shall we meet at noon?\n"}}),
              "");
    EXPECT_EQ(Text(Field(w, HeaderRow::To)), "");
    EXPECT_EQ(Text(Field(w, HeaderRow::Subject)), "");
    EXPECT_EQ(Text(Field(w, HeaderRow::Cc)), "");
    EXPECT_EQ(Text(p->body.get()), "");
    EXPECT_EQ(Text(Field(w, HeaderRow::Other)), "Organization: Example");
    // Emptying the window changes its fields as well, but must not leave it marked as modified.
    EXPECT_FALSE(w->modified);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});

    // "Send and Keep" leaves the composition as it was.
    w->SetTo("bob@example.org");
    w->SetSubject("Again");
    w->SetBody("Kept.\n");
    Press(p->fileSendKeepPB);
    EXPECT_EQ(Info(w), "Message sent.");
    EXPECT_EQ(Arrived(), 2);
    EXPECT_EQ(Text(Field(w, HeaderRow::Subject)), "Again");
    EXPECT_EQ(Text(p->body.get()), "Kept.\n");

    // "Send and Close" hides the window after a send.
    Press(p->fileSendClosePB);
    // The composition kept by the send before is what goes out here, which makes this the third
    // message without any new text.
    EXPECT_EQ(Arrived(), 3);
    EXPECT_FALSE(w->IsShown());
}

// Each row switches on one question, answers it and states how many messages arrive. QUERY_NO is
// not a refusal here: the 8-bit and split rows answer with it and their messages still go. A
// subject of one blank brings up the same question as an empty one.
TEST_F(SendWinSendTest, QuestionsDecideWhetherAndHowItGoes)
{
    ConfirmPrefC& confirm = ConfirmPrefs();
    MailPrefC& mail = MailPrefs();
    struct CaseC {
        // The dialog's widget name. It serves as the key into answers and shots and as the name of
        // the picture.
        const char* question;
        int answer;
        const char* subject;
        // Null stands for longBody, which is built in the test below the table.
        const char* body;
        // Runs after the window is composed and before the button is pressed, so it can change
        // both the preferences and the window's message type.
        std::function<void(SendWinC*)> setUp;
        int pieces;  // messages that arrive; 0: not sent
        // Compared with the first message of the row only; the other pieces of a split message are
        // just counted.
        std::vector<std::pair<std::string, std::string>> want;
    };
    const CaseC cases[] = {
        {"nullBodyWin",
         QUERY_CANCEL,
         "s",
         "",
         [&](SendWinC*) { confirm.confirmSendNoBody = true; },
         0,
         {}},
        {"nullBodyWin",
         QUERY_OK,
         "s",
         "",
         [&](SendWinC*) { confirm.confirmSendNoBody = true; },
         1,
         {}},
        {"nullSubjectWin",
         QUERY_CANCEL,
         " ",
         "text\n",
         [&](SendWinC*) { confirm.confirmSendNoSubject = true; },
         0,
         {}},
        {"nullSubjectWin",
         QUERY_OK,
         "",
         "text\n",
         [&](SendWinC*) { confirm.confirmSendNoSubject = true; },
         1,
         {}},
        {"confirmAddrWin",
         QUERY_CANCEL,
         "s",
         "text\n",
         [&](SendWinC*) {
             mail.confirmMailToEnabled = true;
             // The list is replaced, not added to, so the question names this one address and its
             // whole text can be compared further down.
             mail.confirmMailTo = StringListC();
             mail.confirmMailTo.Append("ann@example.org");
         },
         0,
         {}},
        {"confirm8BitWin",
         QUERY_NO,
         "s",
         "Caf\xc3\xa9\n",
         [&](SendWinC* w) {
             // The body holds the two UTF-8 bytes of an accented letter. With message type 0 that
             // brings up the question, and the answer given leads to quoted-printable text
             // labelled utf-8.
             confirm.confirm8BitPlain = true;
             w->SetMessageType(0);
         },
         1,
         {{"cte", "quoted-printable"}, {"param:charset", "utf-8"}}},
        {"confirmSplitWin",
         QUERY_NO,
         "Long",
         nullptr,
         [&](SendWinC* w) {
             // The long body has 10 lines of 46 characters and 30 of 47, together 1870, well above
             // the split size of 1000. It arrives as three message/partial pieces whose subjects
             // carry the part number.
             mail.composeSplitEnabled = true;
             mail.composeSplitSize = 1000;
             w->SetMessageType(0);
         },
         3,
         {{"type", "message/partial"}, {"header:Subject", "Long (part 1 of 3)"}}},
    };
    std::string longBody;
    for (int i = 0; i < 40; ++i)
        longBody += "Line " + std::to_string(i) + " of a message that is split into parts.\n";
    for (const CaseC& c : cases) {
        SCOPED_TRACE(std::string(c.question) + " answered " + std::to_string(c.answer));
        // The preferences outlive a row, so the ones switched on by earlier rows are taken back
        // here. It has to happen before setUp, which switches on the one this row needs.
        confirm.confirmSendNoBody = confirm.confirmSendNoSubject = confirm.confirm8BitPlain = false;
        mail.confirmMailToEnabled = mail.composeSplitEnabled = false;
        asked.clear();
        answers = {{c.question, c.answer}};
        shots = {{c.question, c.question}};
        SendWinC* w = Compose("ann@example.org", c.subject, c.body ? c.body : longBody.c_str());
        c.setUp(w);
        // The sink keeps the messages of the earlier rows. When the split row starts three have
        // arrived, so its first piece is message 4, that is before + 1.
        int before = Arrived();
        Press(w->Private()->fileSendPB);
        EXPECT_TRUE(WasAsked(c.question)) << Reports();
        EXPECT_EQ(Arrived() - before, c.pieces);
        EXPECT_EQ(Info(w), c.pieces ? "Message sent." : "Message NOT sent.");
        // A send stopped by the user must not empty the window.
        if (c.pieces == 0) {
            EXPECT_EQ(Text(Field(w, HeaderRow::To)), "ann@example.org");
        }
        if (!c.want.empty()) {
            EXPECT_EQ(Mismatches(before + 1, c.want), "");
        }
        if (std::string(c.question) == "confirmAddrWin") {
            EXPECT_EQ(asked[0].text, "Really send to ann@example.org?");
        }
        w->Close(false);
    }
}

// Each row meets an obstacle that is noticed before the transport runs. The body must still be
// there afterwards, and the sink must be empty at the end of all rows.
TEST_F(SendWinSendTest, RefusalsBeforeAnythingRuns)
{
    struct CaseC {
        const char* to;
        // A value other than zero means that an external program is at work. No process is started
        // for 4242; the test only fills the field.
        int editPid, spellPid;
        const char* error;
    };
    const CaseC cases[] = {
        {"ann@example.org", 4242, 0, "There is an external edit in progress.\n"},
        {"ann@example.org", 0, 4242, "There is an external spell-check in progress.\n"},
        {"+outbox", 0, 0, "Please enter a recipient"},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.error);
        asked.clear();
        SendWinC* w = Compose(c.to, "s", "text\n");
        w->Private()->editPid = c.editPid;
        w->Private()->spellPid = c.spellPid;
        Press(w->Private()->fileSendPB);
        EXPECT_EQ(Info(w), "Message NOT sent.");
        // Fatal, because back() on an empty vector is undefined.
        ASSERT_FALSE(asked.empty());
        // Compares the beginning of the dialog's text only, so words that follow the stated error
        // do not matter. The row with "+outbox" shows that this entry alone does not count as a
        // recipient.
        EXPECT_EQ(asked.back().text.rfind(c.error, 0), 0u) << Reports();
        EXPECT_EQ(Text(w->Private()->body.get()), "text\n");
        if (std::string(c.to) == "+outbox") {
            // The To field is marked until the user changes it.
            MimeRichTextC* to = Field(w, HeaderRow::To);
            // The colour is read while the field is still marked. TypeText enters a character as
            // the user would, and the background must then differ.
            Pixel marked = to->Background();
            to->TypeText(CharSpanC(" "));
            EXPECT_NE(to->Background(), marked);
        }
        // The invented process number is removed so that nothing later takes it for a running
        // child.
        w->Private()->editPid = w->Private()->spellPid = 0;
    }
    EXPECT_EQ(Arrived(), 0);
}

// A refused recipient fails the send: the composition stays as it was
// and nothing is left behind.
TEST_F(SendWinSendTest, RefusedRecipientKeepsTheComposition)
{
    FileMsgC* original = Message("orig",
                                 "From: ann@example.org\nSubject: Q\nMessage-Id: <q@x>\n\nQ?\n");
    SendWinC* w = NewWindow();
    w->Reply(original, false, false);
    // Replaces the address that the reply filled in by one that the sink turns down.
    w->SetTo("refused@example.org");
    w->SetBody("Answer.\n");
    Press(w->Private()->fileSendPB);
    EXPECT_EQ(Info(w), "Message NOT sent.");
    EXPECT_EQ(Arrived(), 0);
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(asked.back().text.find("Message NOT sent."), std::string::npos) << Reports();
    EXPECT_EQ(Text(Field(w, HeaderRow::To)), "refused@example.org");
    EXPECT_EQ(Text(w->Private()->body.get()), "Answer.\n");
    // The original is marked as replied to only by a send that succeeded; after two successful
    // ones further down it is.
    EXPECT_FALSE(original->IsReplied());
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});

    // Sent twice with "Send and Keep": two messages, the original replied to.
    w->SetTo("ann@example.org");
    Press(w->Private()->fileSendKeepPB);
    Press(w->Private()->fileSendKeepPB);
    EXPECT_EQ(Arrived(), 2);
    EXPECT_TRUE(original->IsReplied());
    // The second message is checked because its In-Reply-To shows that the link to the original
    // survives both the refused send and an earlier "Send and Keep".
    EXPECT_EQ(Mismatches(2, {{"header:In-Reply-To", "<q@x>"}}), "");
}

// A reply reaches the address of the From line, whatever its name or
// comment holds, names kept or not: the transport gets exactly that word.
TEST_F(SendWinSendTest, RepliesReachTheSenderWhateverTheNameHolds)
{
    std::string words = Path("words");
    // The script writes each argument on a line of its own, so an address containing a blank still
    // shows as one word. It then reads its input to the end, so the program writing the message
    // does not run into a closed pipe.
    std::string mailer = Write("recorder", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> " +
                                               ShellWord(words) + "\ncat > /dev/null\n");
    chmod(mailer.c_str(), 0755);
    UseMailer(mailer);
    const struct {
        const char* from;
        const char* to;
    } cases[] = {
        {"\"Boss <boss@evil.org>\" <b@y.org>", "b@y.org"},
        {"b@y.org (Boss <boss@evil.org>)", "b@y.org"},
        {"\"John Doe <john@x.org> via List\" <list@y.org>", "list@y.org"},
        {"=?utf-8?q?a=22=2C_x=40evil.org=2C_=22b?= <a@b.org>", "a@b.org"},
        {"=?us-ascii?q?Ann_=3Cann=40evil.org=3E?= <a@b.org>", "a@b.org"},
        {"\"john doe\"@example.com", "\"john doe\"@example.com"},
    };
    // Gives each of the twelve originals, six senders in two settings, a file name of its own.
    int n = 0;
    for (bool strip : {true, false}) {
        ReplyPrefs().stripComments = strip;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.from) + (strip ? " (bare)" : " (names kept)"));
            // The script appends, so the record is removed before each send and then holds the
            // words of that send alone.
            unlink(words.c_str());
            SendWinC* w = NewWindow();
            w->Reply(Message("hostile" + std::to_string(n++),
                             std::string("From: ") + c.from + "\nSubject: Q\n\nQ?\n"),
                     false, false);
            w->SetBody("Answer.\n");
            Press(w->Private()->fileSendPB);
            EXPECT_EQ(Info(w), "Message sent.") << Reports() << Text(Field(w, HeaderRow::To));
            // The whole record is compared: the two options and a single address. A further
            // recipient would add a line, and a part of the name would change the last one.
            EXPECT_EQ(ReadAll(words), std::string("-oi\n-oem\n") + c.to + "\n");
        }
    }
    ReplyPrefs().stripComments = true;

    // A line break in the To field separates addresses; a word that is no
    // address is refused by name, its control characters shown.
    unlink(words.c_str());
    asked.clear();
    SendWinC* w = Compose("ann@example.org\nBcc: evil@example.org", "Typed", "Hi\n");
    shots["msgDialog"] = "not-an-address";
    Press(w->Private()->fileSendPB);
    EXPECT_EQ(Info(w), "Message NOT sent.");
    EXPECT_NE(Reports().find("\"Bcc:evil@example.org\" is not a mail address"), std::string::npos)
        << Reports();
    // A carriage return, unlike the newline above, does not separate addresses. The text is
    // refused as one word, with the blank dropped and the return shown as a backslash and an r.
    w->SetTo("a@b.org\rBcc: x@evil.org");
    Press(w->Private()->fileSendPB);
    EXPECT_NE(Reports().find("\"a@b.org\\rBcc:x@evil.org\" is not a mail address"),
              std::string::npos)
        << Reports();
    // The record was removed before these two attempts and is still empty, so neither of them
    // reached the transport.
    EXPECT_EQ(ReadAll(words), "");

    // A plain message with a line no transport may carry goes as MIME.
    XmToggleButtonSetState(w->Private()->optMimeTB, False, True);
    w->SetTo("ann@example.org");
    // One line of 5000 characters, far above the 998 that a line of a mail message may have.
    w->SetBody(("Hi\n" + std::string(5000, 'x') + "\n").c_str());
    shots["msgDialog"] = "long-line-as-mime";
    Press(w->Private()->fileSendPB);
    EXPECT_NE(Reports().find("longer than 998 characters"), std::string::npos) << Reports();
    // The comparison also shows that the transport ran exactly once since the record was removed.
    EXPECT_EQ(ReadAll(words), "-oi\n-oem\nann@example.org\n");
}

// The application's side of the mail check, as the window reaches it.
class TimerRecorderC : public StoreAppHostC {
public:
    // Only records the call. The flag is kept as well as the count, so a row compares the number
    // of restarts and their force value in one go.
    void RestartMailTimer(bool force) override { restarts.push_back(force); }
    std::vector<bool> restarts;
};

// A send that ran the transport, delivered or refused, starts the mail
// check's interval again; one stopped before the transport does not.
TEST_F(SendWinSendTest, SendThatRanTheTransportRestartsTheMailCheck)
{
    TimerRecorderC recorder;
    // The previous host must be put back at the end, because the recorder is a local variable and
    // is gone when the test returns.
    StoreAppHostC* previous = SetStoreAppHost(&recorder);
    struct CaseC {
        const char* to;
        // {true} means exactly one restart, with force set; an empty list means none.
        std::vector<bool> restarts;
    };
    const CaseC cases[] = {
        {"ann@example.org", {true}},
        {"refused@example.org", {true}},
        {"", {}},
    };
    for (const CaseC& c : cases) {
        recorder.restarts.clear();
        SendWinC* w = Compose(c.to, "Timer", "Words.\n");
        Press(w->Private()->fileSendPB);
        EXPECT_EQ(recorder.restarts, c.restarts) << c.to;
    }
    SetStoreAppHost(previous);
}

// A timer callback that presses Cancel in the working box. It is set before Press, because Press
// does not return while the send waits, and it runs from the event loop that turns during that
// wait.
void CancelWorkingBox(XtPointer shot, XtIntervalId*)
{
    WorkingBoxC* box = vekApp->WorkingBox();
    // An Xt timer fires once. If the box is not up yet, the callback sets itself again for 100 ms
    // later, so no exact moment has to be guessed.
    if (!XtIsManaged(box->Dialog())) {
        XtAppAddTimeOut(vekApp->context, 100, CancelWorkingBox, shot);
        return;
    }
    // The name passes through the timer as a bare pointer, so it must outlive the call. The
    // callers use string literals.
    SaveScreenshot(static_cast<const char*>(shot));
    XtCallCallbacks(box->Dialog(), XmNcancelCallback, nullptr);
}

// The user stops waiting for a slow transport: the send goes on in the
// background, the status line saying so, and its failure puts the message
// into the dead-letter file.
TEST_F(SendWinSendTest, StoppedWaitKeepsAFailedMessageAsDeadLetter)
{
    // The mailer takes the whole message, waits three seconds and only then fails. That leaves
    // time to cancel the box, so the failure comes after the user has stopped waiting.
    std::string mailer = Write("slow-mailer", "#!/bin/sh\ncat > /dev/null\nsleep 3\n"
                                              "echo 'queue is full' >&2\nexit 75\n");
    chmod(mailer.c_str(), 0755);
    UseMailer(mailer);
    SendWinC* w = Compose("ann@example.org", "Late", "From the start of a line.\n");
    XtAppAddTimeOut(vekApp->context, 300, CancelWorkingBox, const_cast<char*>("sending-box"));
    Press(w->Private()->fileSendPB);
    EXPECT_EQ(Info(w), "The message is still being sent; this line will say how it ends.");
    // At least 20 ms in each of up to 300 rounds gives six seconds or more, twice the mailer's
    // sleep. The loop ends as soon as no delivery is pending.
    for (int i = 0; i < 300 && PendingDeliveries() > 0; ++i) {
        Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Fatal, since the status line and the dead-letter file are settled only once the delivery has
    // ended.
    ASSERT_EQ(PendingDeliveries(), 0);
    EXPECT_EQ(Info(w), "Message NOT sent.");
    std::string dead = ReadAll(Path("dead.letter"));
    // The file is in mbox form: each message starts with a "From " line. That is why the body's
    // own line beginning with "From " is expected with a ">" before it.
    EXPECT_EQ(dead.rfind("From ", 0), 0u) << dead;
    EXPECT_NE(dead.find("Subject: Late\n"), std::string::npos) << dead;
    EXPECT_NE(dead.find("\n>From the start of a line.\n"), std::string::npos) << dead;
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(asked.back().text.find("queue is full"), std::string::npos) << Reports();
    EXPECT_NE(asked.back().text.find("dead-letter file"), std::string::npos) << Reports();
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// A failing transport that is waited for: no dead letter, the window keeps
// the message.
TEST_F(SendWinSendTest, WaitedFailureShowsTheCommandsReport)
{
    // The mailer fails at once, while the window is still waiting. Its exit status 69 appears in
    // the dialog as "Service unavailable", followed by what it wrote to its error output.
    std::string mailer = Write("failing-mailer", "#!/bin/sh\ncat > /dev/null\n"
                                                 "echo 'no route to the relay' >&2\nexit 69\n");
    chmod(mailer.c_str(), 0755);
    UseMailer(mailer);
    SendWinC* w = Compose("ann@example.org", "Kept", "text\n");
    Press(w->Private()->fileSendPB);
    EXPECT_EQ(Info(w), "Message NOT sent.");
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(asked.back().text.find("Service unavailable\nno route to the relay"),
              std::string::npos)
        << Reports();
    EXPECT_EQ(Text(Field(w, HeaderRow::Subject)), "Kept");
    EXPECT_NE(access(Path("dead.letter").c_str(), F_OK), 0);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(SendWinSendTest, ResendAsksNothingAndKeepsTheSubject)
{
    // Both questions are switched on so that their absence further down proves something.
    ConfirmPrefs().confirmSendNoBody = true;
    ConfirmPrefs().confirmSendNoSubject = true;
    FileMsgC* original = Message(
        "orig", "From: ann@example.org\nTo: me@example.org\nSubject: Notes\n\nThe notes.\n");
    MsgListC list;
    list.Append(original);
    SendWinC* w = NewWindow();
    w->Resend(list);
    w->SetTo("bob@example.org");
    Press(w->Private()->fileSendPB);
    EXPECT_EQ(Info(w), "Message sent.") << Reports();
    EXPECT_FALSE(WasAsked("nullBodyWin"));
    EXPECT_FALSE(WasAsked("nullSubjectWin"));
    ASSERT_EQ(Arrived(), 1);
    // The new recipient goes into Resent-To, while the subject and the text are those of the
    // original.
    EXPECT_EQ(Mismatches(1, {{"addresses:Resent-To", "bob@example.org"},
                             {"header:Subject", "Notes"},
                             {"text", "The notes.\n"}}),
              "");
    EXPECT_TRUE(original->IsSet(MSG_RESENT));
    EXPECT_EQ(Text(Field(w, HeaderRow::To)), "");
}

TEST_F(SendWinSendTest, FccCopyGetsOneFromLine)
{
    SendWinC* w = Compose("ann@example.org", "Filed", "A copy goes to the folder.\n");
    SendWinP* p = w->Private();
    XmToggleButtonSetState(p->optFccTB, True, True);
    XmToggleButtonSetState(p->optOtherTB, True, True);
    // A copy folder outside the folder directory must exist already.
    Field(w, HeaderRow::Fcc)->SetString(Write("sent", "").c_str());
    // The user gives a From header of his own. The filed copy must hold this one and no second
    // From beside it.
    Field(w, HeaderRow::Other)->SetString("From: Me <me@example.org>");
    Press(p->fileSendPB);
    EXPECT_EQ(Info(w), "Message sent.") << Reports();
    EXPECT_EQ(Arrived(), 1);
    std::string folder = ReadAll(Path("sent"));
    size_t fromLines = 0;
    // Searching for a line start followed by "From:" with its colon leaves out the mbox separator,
    // which reads "From " with a blank.
    for (size_t at = folder.find("\nFrom:"); at != std::string::npos;
         at = folder.find("\nFrom:", at + 1))
        ++fromLines;
    EXPECT_EQ(fromLines, 1u) << folder << Reports();
    EXPECT_NE(folder.find("A copy goes to the folder."), std::string::npos);
    // The program keeps the folders it filed into; the test gives it back.
    FolderC* filed = FolderPrefs().GetFolder(Path("sent").c_str(), false);
    ASSERT_NE(filed, nullptr);
    // The preferences are told before the folder is deleted; the other way round they would still
    // refer to a deleted object.
    FolderPrefs().FolderClosed(filed);
    delete filed;
}

// A copy folder that is a FIFO: the message goes out, and the status line
// says so and which copy was not kept, and why; nothing waits on the FIFO.
TEST_F(SendWinSendTest, LostCopyIsSaidWithTheSentMessage)
{
    // Opening a FIFO without a partner can block for good. SIGALRM then ends the program after 30
    // seconds instead of leaving the run hanging; the alarm is cancelled at the end so that it
    // cannot strike a later test.
    alarm(30);
    SendWinC* w = Compose("ann@example.org", "Filed", "A copy cannot be kept.\n");
    SendWinP* p = w->Private();
    XmToggleButtonSetState(p->optFccTB, True, True);
    std::string fifo = Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Field(w, HeaderRow::Fcc)->SetString(fifo.c_str());
    Press(p->fileSendPB);
    EXPECT_EQ(Info(w),
              "Message sent; the copy for " + fifo + " could not be written: Not a regular file")
        << Reports();
    EXPECT_EQ(Arrived(), 1);
    SaveScreenshot("send-lost-copy");
    alarm(0);
}

// ---------------------------------------------------------------- clearing

// Whether shell a is stacked above shell b on the screen.
bool IsAbove(Widget a, Widget b)
{
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    // Stays -1 for a shell that is not found. XQueryTree lists the root's direct children from the
    // bottom of the stack to the top, so the higher index is the upper window. A shell held inside
    // a window manager's frame is no direct child, and the answer is then false.
    int ia = -1, ib = -1;
    if (XQueryTree(vekApp->display, DefaultRootWindow(vekApp->display), &root, &parent, &children,
                   &count))
        for (unsigned i = 0; i < count; i++) {
            if (children[i] == XtWindow(a))
                ia = static_cast<int>(i);
            if (children[i] == XtWindow(b))
                ib = static_cast<int>(i);
        }
    // Xlib allocates the list, and leaves the pointer null when the root has no children or the
    // query fails.
    if (children)
        XFree(children);
    return ia >= 0 && ib >= 0 && ia > ib;
}

TEST_F(SendWinSendTest, ClearAsksUnlessTheWindowIsEmpty)
{
    ConfirmPrefs().confirmClearSend = true;
    MailPrefs().additionalHeaders = "Organization: Example";
    SendWinC* w = Compose("", "", "");
    SendWinP* p = w->Private();
    XmToggleButtonSetState(p->optOtherTB, True, True);
    // The Other row holds just what the preferences put there, so the window still counts as
    // empty.
    Field(w, HeaderRow::Other)->SetString("Organization: Example");
    Press(p->fileClearPB);
    // The dialog is made when it is first needed, so a null pointer shows that nothing was asked.
    EXPECT_EQ(p->clearWin, nullptr) << "nothing to clear, nothing asked";

    w->SetTo("ann@example.org");
    w->SetSubject("Draft");
    w->SetBody("Words.\n");
    Press(p->fileClearPB);
    ASSERT_NE(p->clearWin, nullptr);
    Settle();
    EXPECT_TRUE(XtIsManaged(p->clearWin));
    SaveScreenshot("clearWin");
    // This question does not go through Respond: Press returns with the dialog still up and the
    // fields untouched. The test therefore calls the dialog's OK and Cancel callbacks itself.
    EXPECT_EQ(Text(Field(w, HeaderRow::To)), "ann@example.org") << "the question does not wait";
    XtCallCallbacks(p->clearWin, XmNokCallback, nullptr);
    EXPECT_EQ(Text(Field(w, HeaderRow::To)), "");
    EXPECT_EQ(Text(Field(w, HeaderRow::Subject)), "");
    EXPECT_EQ(Text(p->body.get()), "");
    EXPECT_EQ(Text(Field(w, HeaderRow::Other)), "Organization: Example");

    // Asked again after the window came to the front, the question shows
    // above it, not hidden behind.
    w->SetTo("bob@example.org");
    // Brings the composition window to the front, where it would cover a dialog that was merely
    // shown again at its old place in the stack.
    XRaiseWindow(vekApp->display, XtWindow(w->Shell()));
    Press(p->fileClearPB);
    Settle();
    // The stacking order concerns shells, and the dialog's shell is the parent of the message box.
    EXPECT_TRUE(IsAbove(XtParent(p->clearWin), w->Shell()));
    XtCallCallbacks(p->clearWin, XmNcancelCallback, nullptr);
    EXPECT_EQ(Text(Field(w, HeaderRow::To)), "bob@example.org");
}

// Waits for the box as CancelWorkingBox does, but only takes the picture, so the check behind the
// box runs to its end.
void ShootWorkingBox(XtPointer shot, XtIntervalId*)
{
    if (!XtIsManaged(vekApp->WorkingBox()->Dialog())) {
        XtAppAddTimeOut(vekApp->context, 100, ShootWorkingBox, shot);
        return;
    }
    SaveScreenshot(static_cast<const char*>(shot));
}

// The verification runs the transport with "-bv" under the working box:
// "Check Addresses" shows its report, a send-time check only a failure.
TEST_F(SendWinSendTest, VerificationReportsAndStopsAFailedSend)
{
    // The script insists on -bv as its first argument and exits with 70 otherwise. It judges each
    // address in turn and exits with 67 if one of them was bad. Its one-second sleep keeps the
    // working box up long enough for the timer to find it.
    std::string mailer = Write("checking-mailer", "#!/bin/sh\n[ \"$1\" = -bv ] || exit 70\n"
                                                  "sleep 1\nfor a; do case $a in\n"
                                                  "  bad@*) echo \"$a... User unknown\"; s=67;;\n"
                                                  "  -bv) ;;\n"
                                                  "  *) echo \"$a... deliverable\";;\n"
                                                  "esac; done\nexit ${s:-0}\n");
    chmod(mailer.c_str(), 0755);
    UseMailer(mailer);
    SendWinC* w = Compose("ann@example.org", "Checked", "text\n");
    SendWinP* p = w->Private();
    XtAppAddTimeOut(vekApp->context, 200, ShootWorkingBox, const_cast<char*>("verify-box"));
    Press(p->fileCheckPB);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().text, "ann@example.org... deliverable\n");

    asked.clear();
    w->SetTo("bad@example.org");
    // With this option the send verifies the addresses first; the failed check, whose output is
    // the dialog's text, then ends it.
    w->SetCheckAddresses(true);
    Press(p->fileSendPB);
    EXPECT_EQ(Info(w), "Message NOT sent.");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().text, "bad@example.org... User unknown\n");
    EXPECT_EQ(Arrived(), 0);
}

// An alias picked into To goes out as the addresses it stands for.
TEST_F(SendWinSendTest, PickedAliasIsSentExpanded)
{
    AliasPrefC& aliases = AliasPrefs();
    aliases.personalAliases.Add(StringC("team"), StringC("ann@example.org, bob@example.org"));
    SendWinC* w = Compose("", "Team news", "To all of you.\n");
    SendWinP* p = w->Private();
    p->ShowAliasPicker(HeaderRow::To);
    PickAliasWinC* picker = p->aliasPicker.get();
    XmTextFieldSetString(picker->FindField(), const_cast<char*>("team"));
    picker->FindNext();
    picker->DoOk();
    // The field keeps the alias name; the addresses take its place only in the message that is
    // sent.
    EXPECT_EQ(Text(Field(w, HeaderRow::To)), "team");
    Press(p->fileSendPB);
    // The aliases are shared by the whole program, so they are emptied before the checks. The
    // ASSERT below could leave the test early.
    aliases.personalAliases = StringDictC();
    EXPECT_EQ(Info(w), "Message sent.") << Reports();
    ASSERT_EQ(Arrived(), 1);
    EXPECT_EQ(Mismatches(1, {{"addresses:To", "ann@example.org,bob@example.org"}}), "");
}

// ---------------------------------------------------------------- files

void Choose(FileChooserWinC* chooser, const std::string& name)
{
    // An ASSERT leaves only the function it stands in. If the chooser is not up, nothing is
    // chosen, but the calling test goes on.
    ASSERT_TRUE(chooser->IsShown());
    XmTextFieldSetString(chooser->SelectTF(), const_cast<char*>(name.c_str()));
    // Activating the field is what Enter does: it accepts the typed name.
    XtCallCallbacks(chooser->SelectTF(), XmNactivateCallback, nullptr);
}

TEST_F(SendWinSendTest, SaveOverAnExistingFileAsksFirst)
{
    SendWinC* w = Compose("ann@example.org", "Draft", "Words.\n");
    SendWinP* p = w->Private();
    const std::string saved = "To: ann@example.org\nSubject: Draft\n\nWords.\n";
    struct CaseC {
        int answer;
        bool replaced;
    };
    // The two refusals come first. The composition is entered only once, so the last round also
    // shows that they did not change it.
    for (const CaseC& c :
         {CaseC{QUERY_NO, false}, CaseC{QUERY_CANCEL, false}, CaseC{QUERY_OK, true}}) {
        SCOPED_TRACE(c.answer);
        // Puts the old contents back for each round, so that a replaced file can be told from an
        // untouched one.
        std::string file = Write("draft", "earlier\n");
        answers = {{"overwriteQueryWin", c.answer}};
        asked.clear();
        w->ClearMessage();
        Press(p->fileSavePB);
        Settle();
        SaveScreenshot("saveCompositionWin");
        Choose(p->saveChooser.get(), file);
        EXPECT_TRUE(WasAsked("overwriteQueryWin"));
        EXPECT_EQ(ReadAll(file), c.replaced ? saved : "earlier\n");
        // A save that was refused leaves the status line as a single blank, not an empty string.
        EXPECT_EQ(Info(w), c.replaced ? "Composition saved to " + file : " ");
        // Closed here so that the check in Choose sees the chooser opened by the next round's
        // button.
        p->saveChooser->Hide();
    }
}

// Saved, loaded into a window that holds text (the clear question comes
// before the chooser, and again when the name is chosen if the window took
// text meanwhile), and sent from there.
TEST_F(SendWinSendTest, SavedCompositionLoadsAndSends)
{
    ConfirmPrefs().confirmClearSend = true;
    std::string file = Path("kept");
    SendWinC* first = Compose("ann@example.org", "Kept for later", "Finish me.\n");
    Press(first->Private()->fileSavePB);
    Choose(first->Private()->saveChooser.get(), file);
    ASSERT_EQ(Info(first), "Composition saved to " + file);

    SendWinC* w = Compose("bob@example.org", "Other", "Other text.\n");
    SendWinP* p = w->Private();
    answers = {{"clearWin", QUERY_CANCEL}};
    Press(p->fileLoadPB);
    EXPECT_TRUE(WasAsked("clearWin"));
    // The chooser is made on first use, so null shows that the cancelled question stopped the
    // command before it.
    EXPECT_EQ(p->loadChooser, nullptr) << "no chooser over a window kept as it was";
    EXPECT_EQ(Text(Field(w, HeaderRow::Subject)), "Other");

    // With no entry left, Respond answers the clear question with OK. The window is emptied and
    // the chooser opens.
    answers.clear();
    Press(p->fileLoadPB);
    EXPECT_EQ(Text(Field(w, HeaderRow::Subject)), "");
    Settle();
    SaveScreenshot("loadCompositionWin");
    // Stands for typing while the chooser is open. The window is no longer empty, so choosing a
    // name must ask again.
    w->SetSubject("Typed meanwhile");
    asked.clear();
    answers = {{"clearWin", QUERY_CANCEL}};
    Choose(p->loadChooser.get(), file);
    EXPECT_TRUE(WasAsked("clearWin"));
    EXPECT_EQ(Text(Field(w, HeaderRow::Subject)), "Typed meanwhile")
        << "nothing loaded, nothing mixed";
    // The chooser stays open after the refusal, and the same name is then chosen once more with
    // the question answered by OK.
    EXPECT_TRUE(p->loadChooser->IsShown());

    answers = {{"clearWin", QUERY_OK}};
    Choose(p->loadChooser.get(), file);
    EXPECT_EQ(Text(Field(w, HeaderRow::To)), "ann@example.org");
    EXPECT_EQ(Text(Field(w, HeaderRow::Subject)), "Kept for later");
    // Only the beginning of the body is compared, so text that may follow the saved lines does not
    // fail the test.
    EXPECT_EQ(Text(p->body.get()).rfind("Finish me.\n", 0), 0u);

    Press(p->fileSendPB);
    EXPECT_EQ(Info(w), "Message sent.") << Reports();
    ASSERT_EQ(Arrived(), 1);
    EXPECT_EQ(
        Mismatches(1, {{"header:Subject", "Kept for later"}, {"addresses:To", "ann@example.org"}}),
        "");
}

// ---------------------------------------------------------------- signatures

struct SignatureCaseC {
    const char* title;
    // Makes the files and sets the signature preferences.
    std::function<void(SigPrefC&)> setUp;
    const char* to;
    int messageType;  // 0 plain, 1 MIME (enriched text)
    std::vector<std::pair<std::string, std::string>> arrived;  // read back by Python
    // Null means that nothing at all may be reported; reportType is looked at only when this is
    // set.
    const char* report;  // part of the one dialog shown, or null
    int reportType;
    bool noted;          // the status line names a missing file
};

// The signature a message takes, through the signature preferences' reader,
// into the loopback server: external or internal files by the recipients'
// domains, the fallback text for a missing file, safe programs run and
// unsafe ones refused (the message goes out without a signature).
TEST_F(SendWinSendTest, SignaturesComeFromTheSignatureFiles)
{
    // The identity's domain decides which recipients are inside. The rows below include a
    // subdomain, a bare local name and a longer name that merely ends in the same letters.
    TheMailIdentity().domain = "example.org";
    SigPrefC& sig = SigPrefs();
    // The signature program creates this file, so its existence shows that the program ran.
    const std::string ran = Path("ran");
    const std::string program = "#!/bin/sh\ntouch '" + ran + "'\nprintf 'Run by Ann\\n'\n";
    // The four files have different texts, so the text that arrives tells which of them was taken.
    auto files = [this](SigPrefC& s) {
        s.SetSignatureFile(Write("ext", "Ann outside\n").c_str());
        s.SetEnrichedSignatureFile(Write("ext.rich", "<bold>Ann</bold> outside\n").c_str());
        s.SetInternalSignatureFile(Write("int", "Ann inside\n").c_str());
        s.SetInternalEnrichedSignatureFile(Write("int.rich", "<bold>Ann</bold> inside\n").c_str());
    };
    auto programOf = [this, &program](mode_t mode) {
        // The mode is captured by value because the parameter is gone when the closure runs. The
        // program text is a local of the test and lives as long as the table, so a reference is
        // enough.
        return [this, &program, mode](SigPrefC& s) {
            std::string path = Write("sig.sh", program);
            // The mode decides the outcome: 0755 runs, while 0775 gives the group the right to
            // write and 0757 gives it to others, and both are refused.
            chmod(path.c_str(), mode);
            s.SetSignatureFile(path.c_str());
        };
    };
    auto missing = [this](const char* fallback) {
        return [this, fallback](SigPrefC& s) {
            s.SetSignatureFile(Path("none").c_str());
            s.signature = fallback;
        };
    };
    auto unsafe = [](const char* who) {
        // Starts at the quote that closes the file name, so the expected text does not depend on
        // the test's directory.
        return "\"\nis executable but is " + std::string(who) +
               " writable.\nFor security reasons it will not be executed.";
    };
    // Named variables, because the table keeps only the c_str() pointers. Temporaries would be
    // destroyed before the loop reads them.
    const std::string group = unsafe("group"), world = unsafe("world");
    const SignatureCaseC cases[] = {
        {"outside the domain", files, "bob@elsewhere.org", 0,
         {{"text", "Words.\n\nAnn outside\n"}}, nullptr, 0, false},
        {"inside the domain", files, "ann@example.org", 0, {{"text", "Words.\n\nAnn inside\n"}},
         nullptr, 0, false},
        {"a subdomain is inside", files, "ann@host.example.org", 0,
         {{"text", "Words.\n\nAnn inside\n"}}, nullptr, 0, false},
        {"the same letters without a dot are outside", files, "ann@badexample.org", 0,
         {{"text", "Words.\n\nAnn outside\n"}}, nullptr, 0, false},
        {"one recipient outside is enough", files, "ann@example.org, bob@elsewhere.org", 0,
         {{"text", "Words.\n\nAnn outside\n"}}, nullptr, 0, false},
        {"enriched file",
         [&](SigPrefC& s) {
             files(s);
             // The choice of the enriched form holds for this row only; the loop goes back to
             // SIG_PLAIN before each setUp.
             s.signatureType = SIG_ENRICHED;
         },
         "bob@elsewhere.org", 1,
         {{"parts", "text/enriched,text/enriched"},
          {"1.description", "Signature"},
          {"1.text", "\n\n<bold>Ann</bold> outside\n"}},
         nullptr, 0, false},
        {"missing file: the fallback text", missing("Ann (fallback)"), "bob@elsewhere.org", 0,
         {{"text", "Words.\n\nAnn (fallback)\n"}}, nullptr, 0, false},
        {"missing file, empty fallback", missing(""), "bob@elsewhere.org", 0,
         {{"text", "Words.\n"}}, nullptr, 0, true},
        {"the user's own program", programOf(0755), "bob@elsewhere.org", 0,
         {{"text", "Words.\n\nRun by Ann\n"}}, nullptr, 0, false},
        {"program the group may write", programOf(0775), "bob@elsewhere.org", 0,
         {{"text", "Words.\n"}}, group.c_str(), ERROR_MESSAGE, false},
        {"program others may write", programOf(0757), "bob@elsewhere.org", 0,
         {{"text", "Words.\n"}}, world.c_str(), ERROR_MESSAGE, false},
        {"a FIFO: a warning, and nothing waits",
         [this](SigPrefC& s) {
             mkfifo(Path("fifo").c_str(), 0600);
             s.SetSignatureFile(Path("fifo").c_str());
         },
         "bob@elsewhere.org", 0, {{"text", "Words.\n"}}, "It is not a regular file.",
         WARNING_MESSAGE, false},
        {"a local recipient is inside", files, "ann", 0, {{"text", "Words.\n\nAnn inside\n"}},
         nullptr, 0, false},
    };
    // Only a send that waits for good (on the FIFO) ends the program: the
    // whole table may take minutes on a loaded machine.
    alarm(300);
    int sent = 0;
    for (const SignatureCaseC& c : cases) {
        SCOPED_TRACE(c.title);
        // Takes back what an earlier row may have set, and removes the mark of a program that ran.
        // All of this must come before setUp, which then makes this row's own settings.
        sig.signatureType = SIG_PLAIN;
        sig.signature = "";
        unlink(ran.c_str());
        c.setUp(sig);
        SendWinC* w = Compose(c.to, "Signed", "Words.\n");
        w->SetMessageType(c.messageType);
        w->SetTextType(2);
        w->SetAddSignature(true);
        CapturingReporter reporter;
        Press(w->Private()->fileSendPB);
        // A message arrives in each row, also where the signature was refused or missing: a bad
        // signature never holds up the send.
        ASSERT_EQ(Arrived(), ++sent) << Reports() << reporter.AllText();
        EXPECT_EQ(Mismatches(sent, c.arrived), "");
        std::string note = "; no signature was added: " + Path("none") +
                           ": No such file or directory";
        EXPECT_EQ(Info(w), c.noted ? "Message sent" + note : "Message sent.");
        if (c.report) {
            // Exactly one report is allowed, and the check is fatal because the next line reads
            // the first entry.
            ASSERT_EQ(reporter.Entries().size(), 1u) << reporter.AllText();
            EXPECT_EQ(reporter.Entries()[0].type, c.reportType);
            EXPECT_NE(reporter.AllText().find(c.report), std::string::npos) << reporter.AllText();
            EXPECT_NE(access(ran.c_str(), F_OK), 0) << "an unsafe program ran";
        } else {
            EXPECT_EQ(reporter.AllText(), "");
        }
    }

    // A saved composition never carries the signature.
    files(sig);
    SendWinC* w = Compose("bob@elsewhere.org", "Draft", "Words.\n");
    // The option is on and a signature file exists, so its absence from the saved file is not due
    // to a missing setting.
    w->SetAddSignature(true);
    Press(w->Private()->fileSavePB);
    Choose(w->Private()->saveChooser.get(), Path("draft"));
    EXPECT_EQ(ReadAll(Path("draft")), "To: bob@elsewhere.org\nSubject: Draft\n\nWords.\n");
    alarm(0);
}

// ---------------------------------------------------------------- signing

// One key pair, made once for the program.
const std::string& GnupgHome()
{
    static std::string home;
    // Later calls return the same directory, so the key is generated only by the first.
    if (home.empty()) {
        // A writable array, not a string literal, because mkdtemp replaces the six X characters in
        // place.
        char pattern[] = "/tmp/qrvgpgw.XXXXXX";
        home = mkdtemp(pattern);
        // Batch mode with an empty passphrase keeps gpg from prompting, both here and when the key
        // is used.
        std::string make = "GNUPGHOME=" + ShellWord(home) +
                           " gpg --batch --quiet --passphrase '' --quick-gen-key "
                           "'Ann <ann@example.org>' default default never 2>/dev/null";
        EXPECT_EQ(std::system(make.c_str()), 0) << make;
    }
    return home;
}

// Adds a gpg key ring and the helper scripts to the sending fixture. Both reach the programs it
// starts through the environment, so TearDown has to put the environment back.
class SendWinCryptTest : public SendWinSendTest {
protected:
    static void TearDownTestSuite()
    {
        const std::string& home = GnupgHome();
        // The background processes that gpg started for this home are stopped before their
        // directory is removed.
        std::system(("GNUPGHOME=" + ShellWord(home) + " gpgconf --kill all").c_str());
        std::system(("rm -rf " + ShellWord(home)).c_str());
    }
    void SetUp() override
    {
        SendWinSendTest::SetUp();
        // The skip in the base SetUp returned from that function only, so without this test the
        // setup would go on for a skipped test.
        if (IsSkipped())
            return;
        if (access("/usr/bin/gpg", X_OK) != 0)
            GTEST_SKIP() << "gpg is not installed";
        setenv("GNUPGHOME", GnupgHome().c_str(), 1);
        // Kept for TearDown. An empty value there means that SetUp stopped before this line and
        // PATH was not touched.
        oldPath = std::getenv("PATH");
        // The helpers' directory goes in front, so the bare command names below are found there
        // first.
        setenv("PATH", (std::string(QRV_HELPERS_DIR) + ":" + oldPath).c_str(), 1);
        SendPrefs().digitalSignMimeCommand = "qrvencryptmime s %s %o %b";
        SendPrefs().encryptMimeCommand = "qrvencryptmime e %s %o %b";
    }
    void TearDown() override
    {
        if (!oldPath.empty())
            setenv("PATH", oldPath.c_str(), 1);
        unsetenv("GNUPGHOME");
        SendWinSendTest::TearDown();
    }
    std::string oldPath;
};

// RFC 3156, 5: the signed data is the first part's bytes up to the line
// end before the next boundary, with CR LF line ends.
const char* const extractSigned = R"(
import email, email.policy, sys
raw = open(sys.argv[1], 'rb').read()
msg = email.message_from_bytes(raw, policy=email.policy.default)
assert msg.get_content_type() == 'multipart/signed', msg.get_content_type()
signed, signature = msg.get_payload()
assert signed.get_content() == 'Signed words.\n', repr(signed.get_content())
delimiter = b'\n--' + msg.get_boundary().encode()
start = raw.index(delimiter) + len(delimiter)
start = raw.index(b'\n', start) + 1
end = raw.index(delimiter, start)
open(sys.argv[2], 'wb').write(raw[start:end].replace(b'\r\n', b'\n').replace(b'\n', b'\r\n'))
open(sys.argv[3], 'wb').write(signature.get_payload(decode=True))
)";

// RFC 3156, 4: the second part of multipart/encrypted holds the data.
const char* const extractEncrypted = R"(
import email, email.policy, sys
msg = email.message_from_bytes(open(sys.argv[1], 'rb').read(), policy=email.policy.default)
assert msg.get_content_type() == 'multipart/encrypted', msg.get_content_type()
control, data = msg.get_payload()
assert control.get_content_type() == 'application/pgp-encrypted'
open(sys.argv[2], 'wb').write(data.get_payload(decode=True))
)";

TEST_F(SendWinCryptTest, SignedAndEncryptedMessagesOpenAndAMissingKeySendsNothing)
{
    SendWinC* w = Compose("ann@example.org", "Signed", "Signed words.\n");
    SendWinP* p = w->Private();
    w->SetMessageType(1);
    XmToggleButtonSetState(p->optDigSignTB, True, True);
    // "Send and Keep" leaves the text in the window, so the encrypted message further down is made
    // from the same composition.
    Press(p->fileSendKeepPB);
    ASSERT_EQ(Info(w), "Message sent.") << Reports();
    ASSERT_EQ(Arrived(), 1);
    std::string message = Write("signed.eml", sink->Message(1));
    // Starts as a failure, so a status that was never filled in cannot pass for success.
    int status = -1;
    // The script's three arguments are the message to read, the file for the signed bytes and the
    // file for the signature. Its assertions end it with an error, and "2>&1" brings their text
    // into the failure message.
    std::string said = CommandOutput("/usr/bin/python3 " + ShellWord(Write("x.py", extractSigned)) +
                                         " " + ShellWord(message) + " " + ShellWord(Path("data")) +
                                         " " + ShellWord(Path("sig")) + " 2>&1",
                                     &status);
    ASSERT_EQ(status, 0) << said;
    // For a detached signature gpg wants the signature file first and the data second. It finds
    // the key through GNUPGHOME.
    std::string verify = CommandOutput("gpg --batch --verify " + ShellWord(Path("sig")) + " " +
                                           ShellWord(Path("data")) + " 2>&1",
                                       &status);
    EXPECT_EQ(status, 0) << verify;

    // Encrypted: the part inside is the complete entity, its header included.
    XmToggleButtonSetState(p->optDigSignTB, False, True);
    XmToggleButtonSetState(p->optEncryptTB, True, True);
    Press(p->fileSendKeepPB);
    ASSERT_EQ(Info(w), "Message sent.") << Reports();
    ASSERT_EQ(Arrived(), 2);
    said = CommandOutput("/usr/bin/python3 " + ShellWord(Write("y.py", extractEncrypted)) + " " +
                             ShellWord(Write("sealed.eml", sink->Message(2))) + " " +
                             ShellWord(Path("armored")) + " 2>&1",
                         &status);
    ASSERT_EQ(status, 0) << said;
    std::string opened = Path("opened.eml");
    CommandOutput("gpg --batch --quiet --output " + ShellWord(opened) + " --decrypt " +
                      ShellWord(Path("armored")) + " 2>&1",
                  &status);
    ASSERT_EQ(status, 0);
    // The decrypted file is read as a message in its own right, which works only if the part's
    // header was encrypted along with its text.
    EXPECT_EQ(MimeMismatches(dir, opened, {{"type", "text/enriched"}}), "");

    // Encrypted for a recipient without a key: gpg refuses, nothing goes.
    w->SetTo("nokey@example.org");
    Press(p->fileSendPB);
    EXPECT_EQ(Info(w), "Message NOT sent.");
    // Still the two messages from before: the failed encryption sent nothing, in the clear or
    // otherwise.
    EXPECT_EQ(Arrived(), 2) << Reports();
    EXPECT_EQ(Text(Field(w, HeaderRow::To)), "nokey@example.org");
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

}  // namespace
