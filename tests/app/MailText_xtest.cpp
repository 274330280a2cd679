// Ordinary mail in the running application, made by Python's email
// package: an in-box of multipart/mixed, multipart/alternative and
// single-part messages in utf-8, iso-8859-1 and iso-8859-2 with encoded
// names and subjects, read with Debian's own mailcap as the system's file.
// Every message shows its text in line and every list row its subject as
// Python decodes them; replies keep the characters and go out through
// msmtp to a loopback server labelled with the charset their bytes are in.
#include "tests/support/MailAppFixture.h"
#include "tests/support/SystemMailcaps.h"

#include "content/Mailcap.h"
#include "prefs/ConfirmPrefC.h"
#include "prefs/MailPrefC.h"
#include "prefs/ReplyPrefC.h"
#include "richtext/MimeRichTextC.h"
#include "shell/ModalQuery.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SmtpSink.h"
#include "windows/ReadWinC.h"
#include "windows/ReadWinP.h"
#include "windows/SendWinC.h"
#include "windows/SendWinP.h"

#include <memory>

namespace {

// Writes the in-box to argv[1]/spool and, for message N (from 1), what
// Python reads in it: N.subject (str(make_header(decode_header(...)))),
// N.name (the sender's display name) and N.body (the text part shown).
const char* const fixtureScript = R"PY(
import sys, mailbox, os
from email.header import Header, decode_header, make_header
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText
from email.mime.application import MIMEApplication
from email.mime.image import MIMEImage
from email.message import EmailMessage

d = sys.argv[1]
png = bytes.fromhex('89504e470d0a1a0a0000000d4948445200000001000000010806000000'
                    '1f15c4890000000d49444154789c63f8ffff3f0005fe02fea7d6a4c00000'
                    '000049454e44ae426082')

def text(body, charset):
    return MIMEText(body, 'plain', charset)

def html(body):
    return MIMEText('<p>%s</p>' % body, 'html', 'utf-8')

def mixed(*parts):
    m = MIMEMultipart('mixed')
    for p in parts:
        m.attach(p)
    return m

def alternative(*parts):
    m = MIMEMultipart('alternative')
    for p in parts:
        m.attach(p)
    return m

def attachment(part, name):
    part.add_header('Content-Disposition', 'attachment', filename=name)
    return part

def eight_bit(body):
    m = EmailMessage()
    m.set_content(body, cte='8bit')
    del m['MIME-Version']
    return m

cases = [
    ('J\u00fcrgen M\u00fcller', 'utf-8', 'Gr\u00fc\u00dfe aus M\u00fcnchen',
     mixed(text('Hallo, sch\u00f6ne Gr\u00fc\u00dfe aus M\u00fcnchen!\n', 'utf-8'),
           attachment(MIMEApplication(b'%PDF-1.4 not much', 'pdf'), 'plan.pdf'))),
    ('\u0410\u043d\u043d\u0430 \u041f\u0435\u0442\u0440\u043e\u0432\u0430', 'utf-8',
     '\u041f\u0440\u0438\u0432\u0435\u0442, \u043a\u0430\u043a \u0434\u0435\u043b\u0430?',
     alternative(text('\u041f\u0440\u0438\u0432\u0435\u0442! \u0412\u0441\u0442\u0440\u0435'
                      '\u0447\u0430 \u0432 \u043f\u044f\u0442\u043d\u0438\u0446\u0443.\n',
                      'utf-8'),
                 html('\u041f\u0440\u0438\u0432\u0435\u0442!'))),
    ('\u5c71\u7530\u592a\u90ce', 'utf-8', '\u4f1a\u8b70\u306e\u4e88\u5b9a',
     text('\u660e\u65e5\u306e\u4f1a\u8b70\u306f\u5341\u6642\u304b\u3089\u3067\u3059\u3002\n',
          'utf-8')),
    ('J\u00f3zef Wi\u015bniewski', 'iso-8859-2', 'Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105',
     text('Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144.\n', 'iso-8859-2')),
    ('Fran\u00e7ois Dupont', 'iso-8859-1', 'Caf\u00e9 cr\u00e8me',
     text("Un caf\u00e9 cr\u00e8me, s'il vous pla\u00eet.\n", 'iso-8859-1')),
    ('Jos\u00e9 \u00c1lvarez', 'utf-8', 'Reuni\u00f3n ma\u00f1ana \u2615',
     text('\u00bfNos vemos ma\u00f1ana a las diez? \u2615\n', 'utf-8')),
    ('Bob Plain', 'us-ascii', 'Plain ASCII', text('Just ASCII text.\n', 'us-ascii')),
    ('\u017dofia', 'utf-8', 'Price \u20ac and \u0416',
     mixed(text('It costs 5 \u20ac, says \u0416\u0435\u043d\u044f.\n', 'utf-8'),
           MIMEImage(png, 'png'))),
    ('Ren\u00e9e', 'iso-8859-1', 'R\u00e9union',
     alternative(text('La r\u00e9union est \u00e0 midi.\n', 'iso-8859-1'),
                 html('La r\u00e9union'))),
    ('\u0395\u03bb\u03ad\u03bd\u03b7', 'utf-8', '\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac',
     mixed(alternative(text('\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 \u03c3\u03b5 '
                            '\u03cc\u03bb\u03bf\u03c5\u03c2.\n', 'utf-8'),
                       html('\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1')),
           attachment(MIMEApplication(b'\x00\x01\x02', 'octet-stream'), 'data.bin'))),
    ('\u00d6laf', 'utf-8', 'Stra\u00dfe in 8 bit',
     eight_bit('Die Stra\u00dfe hei\u00dft \u00d6lweg.\n')),
    ('Ma\u0142gorzata', 'utf-8', 'Notatki i za\u0142\u0105cznik',
     mixed(text('Notatki w tre\u015bci.\n', 'utf-8'),
           attachment(text('Za\u0142\u0105cznik.\n', 'utf-8'), 'notes.txt'))),
]

box = mailbox.mbox(os.path.join(d, 'spool'), create=True)
for n, (name, charset, subject, m) in enumerate(cases, 1):
    m['From'] = '%s <sender%d@example.org>' % (Header(name, charset).encode(), n)
    m['To'] = 'tester@example.org'
    m['Subject'] = Header(subject, charset).encode()
    m['Date'] = 'Mon, 14 Dec 2026 10:%02d:00 +0000' % n
    m['Message-ID'] = '<fixture%d@example.org>' % n
    if 'MIME-Version' not in m:
        m['MIME-Version'] = '1.0'
    box.add(m)
    raw_subject = m['Subject']
    open(os.path.join(d, '%d.subject' % n), 'w', encoding='utf-8').write(
        str(make_header(decode_header(raw_subject))))
    open(os.path.join(d, '%d.name' % n), 'w', encoding='utf-8').write(
        str(make_header(decode_header(m['From'].split(' <')[0]))))
    shown = next(p for p in m.walk() if p.get_content_type() == 'text/plain'
                 and p.get_content_disposition() != 'attachment')
    body = shown.get_payload(decode=True).decode(shown.get_content_charset() or 'us-ascii')
    open(os.path.join(d, '%d.body' % n), 'w', encoding='utf-8').write(body)
box.close()
)PY";

// What Python's email package (policy default) reads in a sent message:
// a line for each field that is not as expected, nothing when all are.
// Arguments: the file, the Subject, the To name, the charset every text
// part must name, then texts the text parts must hold.
const char* const checkScript = R"PY(
import sys, email
from email import policy
m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=policy.default)
subject, name, charset = sys.argv[2:5]
out = []
if str(m['subject']) != subject:
    out.append('subject %r' % str(m['subject']))
names = [a.display_name for a in m['to'].addresses]
if names != [name]:
    out.append('to %r' % names)
for key, value in m.items():
    if getattr(value, 'defects', None):
        out.append('%s defects %r' % (key, value.defects))
parts = [p for p in m.walk() if p.get_content_maintype() == 'text']
for p in m.walk():
    if p.defects:
        out.append('defects %r' % p.defects)
labels = [p.get_content_charset() for p in parts]
if not parts or labels != [charset] * len(parts):
    out.append('charsets %r' % labels)
body = ''.join(p.get_content() for p in parts)
for t in sys.argv[5:]:
    if t not in body:
        out.append('missing %r in %r' % (t, body))
print('\n'.join(out))
)PY";

// Each test starts the program on an in-box that fixtureScript has just written and takes its
// expected values from the files the script leaves beside the spool. The order in SetUp matters:
// environment and mailcap first, then the script, then Start, which needs the finished spool.
class MailTextTest : public MailAppFixture {
protected:
    // Must equal the number of entries in the script's cases list. SetUp compares it with the
    // in-box, so a message added there without raising it here stops the test before its body.
    static constexpr int count = 12;

    void SetUp() override
    {
        MailAppFixture::SetUp();
        testMailcap = false;
        // The sender's own address on the replies.
        setenv("LOGNAME", "tester", 1);
        // No ~/.mailcap: Debian's file is the only one, as on a new machine.
        unsetenv("MAILCAPS");
        SetSystemMailcaps(QRV_DEBIAN_MAILCAP);
        // The script opens files in this directory but does not create it, so it has to exist
        // before Python runs.
        mkdir(Path("fixture").c_str(), 0700);
        std::string script = Write("fixture.py", fixtureScript);
        int status = 0;
        // Standard error is folded into the captured output, so a Python traceback shows up in the
        // failure message below.
        std::string out = CommandOutput(
            "/usr/bin/python3 " + ShellWord(script) + " " + ShellWord(Path("fixture")) + " 2>&1",
            &status);
        ASSERT_EQ(status, 0) << out;
        // A fatal failure above returns from SetUp, and GoogleTest then skips the test body, so no
        // test runs on a half-written fixture.
        Start(Read(Path("fixture/spool")));
        // The tests address message N by index N - 1, which holds only if the program splits the
        // spool into the same twelve messages.
        ASSERT_EQ(app->InBox()->MsgCount(), static_cast<unsigned>(count));
    }
    void TearDown() override
    {
        // Set through a free function, not a member of the fixture, so it is put back here rather
        // than left for the next test.
        SetSystemMailcaps(nullptr);
        MailAppFixture::TearDown();
    }

    // The reading window that shows the message, or null.
    ReadWinC* Showing(MsgC* message)
    {
        for (unsigned i = 0; i < app->ReadWindows().Size(); ++i) {
            auto* window = static_cast<ReadWinC*>(*app->ReadWindows()[i]);
            // Holding the message is not enough: a window may hold it and be hidden.
            if (window->Msg() == message && window->IsShown())
                return window;
        }
        return nullptr;
    }

    // Reads one of the script's result files. n counts from 1, as enumerate(cases, 1) does, and
    // what is subject, name or body: Expected(6, "subject") reads fixture/6.subject.
    std::string Expected(int n, const char* what)
    {
        return Read(Path("fixture/" + std::to_string(n) + "." + what));
    }
};

TEST_F(MailTextTest, EveryMessageShowsItsTextInLineAndItsSubjectInTheList)
{
    // The window is looked up by message in each round, so it does not matter whether the program
    // opens a new one or reuses the last.
    for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE("message " + std::to_string(n) + ": " + Expected(n, "subject"));
        MsgC* message = InBoxMsg(static_cast<unsigned>(n - 1));
        // Column 3 of the row is compared with the subject. The span carries its own length, so
        // the string is built without relying on a terminating null.
        CharSpanC subject = message->Item()->Field(3);
        ASSERT_NE(subject.data, nullptr);
        EXPECT_EQ(std::string(subject.data, subject.length), Expected(n, "subject"));
        app->DisplayMessage(message);
        Settle();
        ReadWinC* window = Showing(message);
        ASSERT_NE(window, nullptr);
        std::string body = PlainText(window->Contents()->bodyText.get());
        // A search rather than an equality, since the window may show more than the text. For
        // message 12 the expected body is the message text and not notes.txt, because the script
        // passes over parts marked as attachments.
        EXPECT_NE(body.find(WithoutFinalNewlines(Expected(n, "body"))), std::string::npos) << body;
        std::string headers = PlainText(window->Contents()->headText.get());
        // The prefix ties the match to the subject line, so the same words elsewhere in the
        // headers would not do.
        EXPECT_NE(headers.find("Subject: " + Expected(n, "subject")), std::string::npos)
            << headers;
        if (n == 6)
            SaveScreenshot("mailtext-reading-utf8");
    }
}

// Adds sending to the fixture: mail goes to a loopback SMTP sink, and a responder notes each
// question asked on the way. TearDown undoes both before the base class takes the program down.
class MailTextReplyTest : public MailTextTest {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so the body is not run. TearDown still is, with sink
        // empty, and resetting an empty pointer does nothing.
        if (access("/usr/bin/msmtp", X_OK) != 0)
            GTEST_SKIP() << "msmtp is not installed";
        MailTextTest::SetUp();
        sink = SinkAsTransport();
        ASSERT_GT(sink->port(), 0);
        ConfirmPrefC& confirm = ConfirmPrefs();
        // With these questions off a reply should go out unasked. One that comes up all the same
        // lands in asked and fails the test.
        confirm.confirmSendPlain = confirm.confirm8BitPlain = false;
        confirm.confirmSendNoBody = confirm.confirmSendNoSubject = false;
        ReplyPrefs().stripComments = false;
        // The responder gets a raw pointer to this fixture, so it must be cleared before the
        // object goes; TearDown does that first.
        SetQueryResponder(Answer, this);
    }
    void TearDown() override
    {
        SetQueryResponder(nullptr, nullptr);
        sink.reset();
        MailTextTest::TearDown();
    }

    // No question is expected: each is answered OK and named.
    static int Answer(Widget dialog, void* self)
    {
        // Each name is followed by a space, so several questions read as one list. Answering OK
        // lets the send go on, and the test then fails with the names instead of waiting on a
        // dialog.
        static_cast<MailTextReplyTest*>(self)->asked += std::string(XtName(dialog)) + " ";
        return QUERY_OK;
    }

    std::unique_ptr<SmtpSink> sink;
    // Not cleared between the cases of a test, so an empty string after a round means no question
    // up to that point.
    std::string asked;
};

// The reply's fields hold the characters, and what arrives reads back the
// same, labelled us-ascii, the composition charset or utf-8 as its bytes
// are.
TEST_F(MailTextReplyTest, RepliesKeepTheCharactersAndNameTheirCharset)
{
    // source is the message replied to, counted from 1, and charset the label expected on arrival.
    // Message 5 fits iso-8859-1 and keeps it; message 6 holds U+2615, beyond the 0xFF where that
    // charset ends, so both its cases must arrive as utf-8.
    struct Case {
        const char* configured;
        int source;
        const char* charset;
    } cases[] = {
        {"us-ascii", 6, "utf-8"},
        {"iso-8859-1", 5, "iso-8859-1"},
        {"iso-8859-1", 6, "utf-8"},
    };
    std::string script = Write("check.py", checkScript);
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.configured) + ", message " + std::to_string(c.source));
        // Set before the reply window is fetched, so the composition starts with this case's
        // charset.
        MailPrefs().composeCharset = c.configured;
        MsgC* message = InBoxMsg(static_cast<unsigned>(c.source - 1));
        SendWinC* reply = app->GetSendWin();
        ASSERT_NE(reply, nullptr);
        reply->Reply(message, false, true);
        Settle();
        SendWinP* p = reply->Private();
        std::string subject = "Re: " + Expected(c.source, "subject");
        std::string name = Expected(c.source, "name");
        // Both source bodies are one line long, so the text can be found whole even with a quote
        // mark in front of it.
        std::string quoted = WithoutFinalNewlines(Expected(c.source, "body"));
        EXPECT_EQ(PlainText(p->Field(HeaderRow::Subject)), subject);
        EXPECT_EQ(PlainText(p->Field(HeaderRow::To)),
                  name + " <sender" + std::to_string(c.source) + "@example.org>");
        std::string body = PlainText(p->body.get());
        EXPECT_NE(body.find(name), std::string::npos) << body;
        EXPECT_NE(body.find(quoted), std::string::npos) << body;
        // Message 6 comes up twice in the table; the test on sent limits the picture to its first
        // reply.
        if (c.source == 6 && sent == 0)
            SaveScreenshot("mailtext-reply-utf8");
        XtCallCallbacks(p->fileSendPB, XmNactivateCallback, nullptr);
        // The counter goes up once per case: the first reply is awaited as sink/msg.1, the second
        // as sink/msg.2.
        std::string arrived = Path("sink/msg." + std::to_string(++sent));
        // Delivery runs through msmtp, outside this process, so the file may turn up well after
        // the callback returns. The checks below need it to be there.
        ASSERT_TRUE(RunUntil([&] { return access(arrived.c_str(), F_OK) == 0; }, 30)) << asked;
        EXPECT_EQ(asked, "");
        std::string command = "/usr/bin/python3 " + ShellWord(script) + " " + ShellWord(arrived);
        // The order is the one checkScript unpacks: subject, To name and charset, then the texts
        // to look for in the body. The name is passed twice because it is checked in both places.
        for (const std::string& arg : {subject, name, std::string(c.charset), name, quoted})
            command += " " + ShellWord(arg);
        int status = 0;
        std::string out = CommandOutput(command + " 2>&1", &status);
        // The script exits with 0 even when a field differs, so the status only catches a crash;
        // the differences are in the output.
        EXPECT_EQ(status, 0);
        // With nothing to report Python still prints an empty line, hence the stripping before the
        // comparison.
        EXPECT_EQ(WithoutFinalNewlines(out), "") << Read(arrived);
    }
}

}  // namespace
