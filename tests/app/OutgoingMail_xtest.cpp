// What the running application sends, through msmtp to a loopback SMTP
// server and read back by Python's email package (policy default): a reply
// to all names each recipient once and references its thread, the sender
// is named by NAME, and a text file attached through the description
// dialog names the character set of its bytes.
#include "tests/support/MailAppFixture.h"

#include "compose/CompositionSaver.h"
#include "prefs/ConfirmPrefC.h"
#include "prefs/MailPrefC.h"
#include "prefs/ReplyPrefC.h"
#include "richtext/MimeRichTextC.h"
#include "shell/ModalQuery.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SmtpSink.h"
#include "windows/IncludeWinC.h"
#include "windows/SendWinC.h"
#include "windows/SendWinP.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>
#include <memory>
#include <netdb.h>
#include <unistd.h>

namespace {

// A list's message, answered by a reply to all: the list stands in
// Reply-To, To and (in other letter case, under another name) Cc.
const char* const listMessage =
    "From alice@example.org Mon Dec 14 10:00:00 2026\n"
    "From: Alice Example <alice@example.org>\n"
    "Reply-To: Dev List <dev@lists.example.org>\n"
    "To: dev@lists.example.org, Bob <bob@example.org>\n"
    "Cc: \"The List\" <DEV@Lists.Example.ORG>, carol@example.org, BOB@example.org\n"
    "Subject: Plans\n"
    "Date: Mon, 14 Dec 2026 10:00:00 +0000\n"
    "Message-ID: <plans-3@example.org>\n"
    "In-Reply-To: <plans-2@example.org>\n"
    "References: <plans-1@example.org>\n"
    " <plans-2@example.org>\n"
    "\n"
    "What are the plans?\n"
    "\n";

// Prints a line for each argument KEY=VALUE that the message (argv[1])
// does not bear out; nothing when all hold.  Keys: "to" and "cc" (the
// addresses, comma-joined), "once" (every To and Cc address once, case
// ignored), "from" (the sender's display name), "sender" (the sender's
// address), a header name in
// brackets (its value), and "attachment" (charset and text of the part
// with a filename, as "charset|text").
const char* const checkScript = R"PY(
import sys, email
from email import policy
m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=policy.default)
def addresses(name):
    return [a.addr_spec for a in m[name].addresses] if m[name] is not None else []
def field(key):
    if key in ('to', 'cc'):
        return ','.join(addresses(key))
    if key == 'once':
        every = [a.lower() for a in addresses('to') + addresses('cc')]
        return str(len(every) == len(set(every)))
    if key == 'from':
        return m['from'].addresses[0].display_name
    if key == 'sender':
        return m['from'].addresses[0].addr_spec
    if key.startswith('['):
        return str(m[key[1:-1]])
    if key == 'attachment':
        part = next(p for p in m.walk() if p.get_filename())
        return '%s|%s' % (part.get_content_charset(), part.get_content())
    raise KeyError(key)
out = ['%s defects %r' % (p.get_content_type(), p.defects) for p in m.walk() if p.defects]
for arg in sys.argv[2:]:
    key, _, want = arg.partition('=')
    got = field(key)
    if got != want:
        out.append('%s: got %r, want %r' % (key, got, want))
print('\n'.join(out))
)PY";

class OutgoingMailTest : public MailAppFixture {
protected:
    void SetUp() override
    {
        if (access("/usr/bin/msmtp", X_OK) != 0)
            GTEST_SKIP() << "msmtp is not installed";
        MailAppFixture::SetUp();
        setenv("LOGNAME", "tester", 1);
        setenv("NAME", "Test User", 1);
        suiteLines += "Quorvel*mailNameFile:\t" + Write("mailname", "mail.example.org\n") + "\n";
        Start(listMessage);
        sink = SinkAsTransport();
        ASSERT_GT(sink->port(), 0);
        ConfirmPrefC& confirm = ConfirmPrefs();
        confirm.confirmSendPlain = confirm.confirm8BitPlain = false;
        confirm.confirmSendNoBody = confirm.confirmSendNoSubject = false;
        ReplyPrefs().stripComments = false;
        SetQueryResponder(Answer, this);
    }
    void TearDown() override
    {
        SetQueryResponder(nullptr, nullptr);
        sink.reset();
        unsetenv("NAME");
        MailAppFixture::TearDown();
    }

    // No question is expected: each is answered OK and named.
    static int Answer(Widget dialog, void* self)
    {
        static_cast<OutgoingMailTest*>(self)->asked += std::string(XtName(dialog)) + " ";
        return QUERY_OK;
    }

    // Sends the window and returns what Python finds amiss in what arrived.
    std::string SendAndCheck(SendWinP* p, const std::vector<std::string>& expectations)
    {
        XtCallCallbacks(p->fileSendPB, XmNactivateCallback, nullptr);
        std::string arrived = Path("sink/msg." + std::to_string(++sent));
        if (!RunUntil([&] { return access(arrived.c_str(), F_OK) == 0; }, 30))
            return "nothing arrived; asked: " + asked;
        std::string command = "/usr/bin/python3 " + ShellWord(Write("check.py", checkScript)) +
                              " " + ShellWord(arrived);
        for (const std::string& expectation : expectations)
            command += " " + ShellWord(expectation);
        int status = 0;
        std::string out = CommandOutput(command + " 2>&1", &status);
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return status == 0 && out.empty() ? asked : out + "\n" + Read(arrived);
    }

    std::unique_ptr<SmtpSink> sink;
    std::string asked;
    int sent = 0;
};

TEST_F(OutgoingMailTest, AReplyToAllNamesEachRecipientOnceAndReferencesItsThread)
{
    SendWinC* reply = app->GetSendWin();
    ASSERT_NE(reply, nullptr);
    reply->Reply(InBoxMsg(0), true, false);
    Settle();
    SendWinP* p = reply->Private();
    EXPECT_EQ(PlainText(p->Field(HeaderRow::To)), "Dev List <dev@lists.example.org>");
    SaveScreenshot("outgoing-reply-all");
    p->body->SetString("The plans are made.\n");
    EXPECT_EQ(SendAndCheck(p, {"to=dev@lists.example.org", "cc=bob@example.org,carol@example.org",
                               "once=True", "from=Test User", "[in-reply-to]=<plans-3@example.org>",
                               "[references]=<plans-1@example.org> <plans-2@example.org> "
                               "<plans-3@example.org>"}),
              "");
}

// On a host whose name has no domain, the user's address is at the
// system's mail name.
TEST_F(OutgoingMailTest, TheSenderIsAtTheSystemsMailNameOnAHostWithoutADomain)
{
    char host[256] = "";
    gethostname(host, sizeof host - 1);
    const hostent* entry = gethostbyname(host);
    if (std::strchr(host + 1, '.') || (entry && std::strchr(entry->h_name + 1, '.')))
        GTEST_SKIP() << host << " has a domain of its own";
    SendWinC* window = app->GetSendWin();
    ASSERT_NE(window, nullptr);
    window->SetTo("someone@example.org");
    window->SetSubject("Hello");
    window->Show();
    window->Private()->body->SetString("Hello.\n");
    EXPECT_EQ(SendAndCheck(window->Private(), {"sender=tester@mail.example.org"}), "");
    // The dead letter's separator names the same address.
    std::string dead = Path("dead.letter");
    ASSERT_TRUE(AppendToDeadLetter(dead.c_str(), Write("unsent", "Subject: x\n\nx\n").c_str()));
    EXPECT_EQ(Read(dead).rfind("From tester@mail.example.org ", 0), 0u) << Read(dead);
}

// The dialog offers an encoding that carries the file's 8-bit bytes, and
// the attached part names the set they are in.
TEST_F(OutgoingMailTest, AnAttachedTextFileNamesItsCharset)
{
    const std::string text = "Gr\u00fc\u00dfe aus K\u00f6ln, \u0416\u0435\u043d\u044f.\n";
    std::string file = Write("notes.txt", text);
    SendWinC* window = app->GetSendWin();
    ASSERT_NE(window, nullptr);
    window->SetTo("someone@example.org");
    window->SetSubject("Notes");
    window->Show();
    SendWinP* p = window->Private();
    XmToggleButtonSetState(p->optMimeTB, True, True);
    p->body->SetString("The notes are attached.\n");
    IncludeWinC* dialog = p->DescriptionDialog();
    StringListC files;
    files.Append(StringC(file.c_str()));
    dialog->ShowFiles(files);
    Settle();
    Widget encodeQp = XtNameToWidget(dialog->Shell(), "*encodeQpTB");
    EXPECT_TRUE(XmToggleButtonGetState(encodeQp));
    // The dialog names the set the part will be labelled with.
    char* charset = XmTextFieldGetString(XtNameToWidget(dialog->Shell(), "*charTF"));
    EXPECT_STREQ(charset, "utf-8");
    XtFree(charset);
    XmToggleButtonSetState(XtNameToWidget(dialog->Shell(), "*includeAsFileTB"), True, True);
    Settle();
    SaveScreenshot("outgoing-describe-8bit-file");
    XtCallCallbacks(XtNameToWidget(dialog->Shell(), "*okPB"), XmNactivateCallback, nullptr);
    Settle();
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(
        SendAndCheck(p, {"to=someone@example.org", "from=Test User", "attachment=utf-8|" + text}),
        "");
}

}  // namespace
