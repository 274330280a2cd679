// A composition through the whole headless send path: recipients, header
// block, body, delivery by msmtp to a loopback SMTP server, where it
// arrives byte for byte as it was written.
#include "compose/BodyWriterC.h"
#include "compose/HeaderLines.h"
#include "compose/RecipientsC.h"
#include "compose/SendHeaders.h"
#include "compose/SendSettingsC.h"
#include "compose/SplitSender.h"
#include "content/MailIdentityC.h"
#include "foundation/TempFile.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/KnownFolders.h"
#include "tests/support/MimeOracle.h"
#include "tests/support/MuttCopy.h"
#include "tests/support/PiecesBody.h"
#include "tests/support/SmtpSink.h"
#include "tests/support/SpanText.h"
#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class SendThroughMsmtp : public TempDirTest {
protected:
    SendThroughMsmtp() : TempDirTest("sendmsmtp") {}
    void SetUp() override
    {
        TempDirTest::SetUp();
        if (access("/usr/bin/msmtp", X_OK) != 0)
            GTEST_SKIP() << "msmtp is not installed";
        setenv("TMPDIR", dir.c_str(), 1);
        sink = std::make_unique<SmtpSink>(dir);
        ASSERT_GT(sink->port(), 0);
        std::string config = Write("msmtprc", "account default\nhost 127.0.0.1\nport " +
                                                  std::to_string(sink->port()) +
                                                  "\nfrom tester@example.org\nauth off\ntls off\n");
        chmod(config.c_str(), 0600);
        settings.sendmailCmd = ("/usr/bin/msmtp -C " + ShellWord(config)).c_str();
        Installed<SendSettingsC>::Set(&settings);
    }
    void TearDown() override
    {
        Installed<SendSettingsC>::Set(nullptr);
        TempDirTest::TearDown();
    }

    // Sends the composition and returns the file of what arrived as
    // message n; the header lines and a copy of the body file are kept for
    // the Fcc copies.
    std::string Send(const CompositionC& c, BodyDocumentC& body, int n, StringListC& headers,
                     StringC& keptBody)
    {
        SendHostC host;
        RecipientsC r;
        EXPECT_TRUE(r.ParseAddresses(c, host));
        StringListC bodyHeaders;
        EXPECT_TRUE(BuildHeaders(c, r, host, headers, bodyHeaders));
        close(MakeTempFile(sentBodyFile, "body."));
        BodyWriterC writer(c, body, host, r.recipients);
        MessageForm form;
        EXPECT_TRUE(writer.WriteBody(sentBodyFile.data, headers, bodyHeaders, form, false));
        for (unsigned i = 0; i < bodyHeaders.count; ++i)
            EXPECT_TRUE(AddHeaderLine(*bodyHeaders[i], headers, false));
        EXPECT_TRUE(KeepBodyForFcc(sentBodyFile.data, keptBody));
        EXPECT_TRUE(SendFile(sentBodyFile.data, headers, form, r.recipients, host));
        return Write("arrived." + std::to_string(n), sink->Message(n));
    }

    SendSettingsC settings;
    std::unique_ptr<SmtpSink> sink;
    CapturingReporter reports;
    // The body file of the last send, which the delivery removes.
    StringC sentBodyFile;
};

// "From: " and "Message-ID: " of each message of an mbox (or of a message
// file), one line per message, as Python's mailbox module reads them.
std::string FromAndIds(const std::string& dir, const std::string& path, bool mbox)
{
    std::string script = dir + "/ids.py";
    std::ofstream(script)
        << "import sys, mailbox, email\n"
           "from email import policy\n"
           "if sys.argv[2] == 'mbox':\n"
           "    ms = [email.message_from_bytes(m.as_bytes(), policy=policy.default)"
           " for m in mailbox.mbox(sys.argv[1])]\n"
           "else:\n"
           "    ms = [email.message_from_binary_file(open(sys.argv[1], 'rb'),"
           " policy=policy.default)]\n"
           "for m in ms:\n"
           "    print(m['from'], m['message-id'], m['subject'][:20], sep=' | ')\n";
    return CommandOutput("python3 " + ShellWord(script) + " " + ShellWord(path) + " " +
                         (mbox ? "mbox" : "file"));
}

// The longest line of the header block of a message file, the lines of
// the header named except (with its colon) left out.
size_t LongestHeaderLine(const std::string& message, const std::string& except)
{
    size_t longest = 0;
    size_t start = 0;
    bool excepted = false;
    while (start < message.size()) {
        size_t end = message.find('\n', start);
        if (end == start || end == std::string::npos)
            break;
        if (message[start] != ' ' && message[start] != '\t')
            excepted = !except.empty() && message.compare(start, except.size(), except) == 0;
        if (!excepted)
            longest = std::max(longest, end - start);
        start = end + 1;
    }
    return longest;
}

TEST_F(SendThroughMsmtp, ArrivesAsWritten)
{
    CompositionC c;
    c.to = "Ann Example <ann@example.org>,\nbob@example.org";
    c.subject = "Through the sink";
    c.mime = true;
    c.other = "From: tester@example.org\nMessage-ID: <one@example.org>";
    c.otherShown = true;
    settings.charset = "iso-8859-1";
    PiecesBody body;
    // The composition's UTF-8 goes out in the composition charset.
    body.AddText("Caf\xc3\xa9 au lait\n.a dot line\nFrom the start\n");
    StringListC headers;
    StringC keptBody;
    std::string arrived = Send(c, body, 1, headers, keptBody);
    std::string expected;
    for (unsigned i = 0; i < headers.count; ++i)
        expected += Text(*headers[i]);
    expected += "\n" + Read(keptBody.data);
    EXPECT_EQ(Read(arrived), expected);
    EXPECT_NE(access(sentBodyFile.data, F_OK), 0);
    EXPECT_EQ(
        MimeMismatches(
            dir, arrived,
            {{"addresses:To", "ann@example.org,bob@example.org"},
             {"param:charset", "iso-8859-1"},
             {"cte", "quoted-printable"},
             {"payload", "@" + Write("want", "Caf\xe9 au lait\n.a dot line\nFrom the start\n")}}),
        "");
    EXPECT_EQ(reports.AllText(), "");
}

// Long header lines are folded, a 5,000-octet body line goes out
// quoted-printable, and the message names its sender and has an id: the
// same in what the transport got and in the Fcc copies, which Python's
// mailbox and mutt read back as exactly the messages written.
TEST_F(SendThroughMsmtp, LongLinesFoldAndTheCopiesAreTheMessagesSent)
{
    MailIdentityC& me = TheMailIdentity();
    const MailIdentityC kept = me;
    me.userName = "tester";
    me.domain = "example.org";
    settings.fullName = "Test Er";
    std::string mail = Path("Mail");
    mkdir(mail.c_str(), 0700);
    setenv("HOME", dir.c_str(), 1);
    settings.folderDirectory = mail.c_str();

    CompositionC c;
    std::string to, subject, addresses;
    for (int i = 0; i < 200; ++i) {
        std::string a = "person" + std::to_string(i) + "@example.org";
        to += (i ? ", " : "") + a;
        addresses += (i ? "," : "") + a;
    }
    for (int i = 0; i < 250; ++i)
        subject += (i ? " " : "") + std::string("word") + std::to_string(i);
    c.to = to.c_str();
    c.subject = subject.c_str();
    c.other = ("X-Token: " + std::string(1200, 't')).c_str();
    c.otherShown = true;
    c.mime = false;
    const std::string longLine(5000, 'x');
    PiecesBody body;
    body.AddText(("Short\n" + longLine + "\nFrom here on\n").c_str());
    SendHostC host;
    StringListC headers;
    StringC keptBody;
    std::string arrived = Send(c, body, 1, headers, keptBody);
    EXPECT_NE(reports.AllText().find("longer than 998 characters"), std::string::npos);
    EXPECT_EQ(MimeMismatches(
                  dir, arrived,
                  {{"defects", ""},
                   {"addresses:To", addresses},
                   {"header:Subject", subject},
                   {"cte", "quoted-printable"},
                   {"payload", "@" + Write("want", "Short\n" + longLine + "\nFrom here on\n")}}),
              "");
    std::string sent = Read(arrived);
    EXPECT_LE(LongestHeaderLine(sent, ""), 998u);
    EXPECT_LE(LongestHeaderLine(sent, "X-Token:"), 78u);
    StringC why;
    ASSERT_TRUE(WriteFcc(headers, keptBody.data, "+outgoing", host, why)) << Text(why);
    unlink(keptBody.data);

    // A second message, plain, whose body line "From " stays a body line.
    CompositionC second;
    second.to = "ann@example.org";
    second.subject = "Second";
    PiecesBody secondBody;
    secondBody.AddText("Hello\nFrom here on\n");
    StringListC secondHeaders;
    std::string arrivedSecond = Send(second, secondBody, 2, secondHeaders, keptBody);
    ASSERT_TRUE(WriteFcc(secondHeaders, keptBody.data, "+outgoing", host, why)) << Text(why);
    unlink(keptBody.data);

    std::string box = mail + "/outgoing";
    std::string sentIds = FromAndIds(dir, arrived, false) + FromAndIds(dir, arrivedSecond, false);
    EXPECT_NE(sentIds.find("Test Er <tester@example.org> | <"), std::string::npos) << sentIds;
    EXPECT_EQ(FromAndIds(dir, box, true), sentIds);
    std::string out = Path("copied.mbox");
    if (MuttCopy(dir, box, out)) {
        EXPECT_EQ(CommandOutput("grep -c '^Message-ID: ' " + ShellWord(out)), "2\n");
    }
    me = kept;
    CloseKnownFolders();
}

}  // namespace
