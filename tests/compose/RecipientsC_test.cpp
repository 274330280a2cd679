// The recipients read from the fields at send time, and the Fcc copies,
// read back by Python's mailbox and by mutt.
#include "compose/RecipientsC.h"

#include "compose/SendSettingsC.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/MuttCopy.h"
#include "tests/support/SpanText.h"
#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Join(const StringListC& list)
{
    std::string out;
    for (unsigned i = 0; i < list.count; ++i)
        out += (i ? "|" : "") + Text(*list[i]);
    return out;
}

// Knows the alias "team" and the hidden alias "secret".
class AliasHost : public SendHostC {
public:
    StringC ExpandAliases(const CharSpanC& text, int, bool honourHidden) override
    {
        std::string s = Text(text);
        auto put = [&](const std::string& name, const std::string& value) {
            size_t at = s.find(name);
            if (at != std::string::npos)
                s.replace(at, name.size(), value);
        };
        put("team", "ann@example.org, bob@example.org");
        put("secret", honourHidden ? "secret:;" : "spy@example.org");
        return StringC(s.c_str());
    }
    bool ConfirmAddress(const char* address) override
    {
        confirmed.push_back(address);
        return confirm;
    }
    void ShowStatus(const char* text) override { status = text; }
    std::vector<std::string> confirmed;
    bool confirm = true;
    std::string status;
};

class RecipientsTest : public TempDirTest {
protected:
    RecipientsTest() : TempDirTest("recipients") {}
    void SetUp() override
    {
        TempDirTest::SetUp();
        Installed<SendSettingsC>::Set(&settings);
    }
    void TearDown() override
    {
        // The registry keeps the folders it made for the run.
        FolderListC& known = FolderPrefs().KnownFolders();
        while (known.Size()) {
            FolderC* folder = known[0];
            FolderPrefs().FolderClosed(folder);
            delete folder;
        }
        Installed<SendSettingsC>::Set(nullptr);
        TempDirTest::TearDown();
    }
    SendSettingsC settings;
    CompositionC c;
    RecipientsC r;
    AliasHost host;
    CapturingReporter reports;
};

TEST_F(RecipientsTest, FieldsToRecipientsHeadersAndFolders)
{
    struct Case {
        const char* name;
        const char* to;
        const char* bcc;
        const char* other;
        const char* toHeader;
        const char* recipients;
        const char* folders;
    } cases[] = {
        {"two lines", "a@x\nb@y", "", "", "a@x, b@y", "a@x|b@y", ""},
        {"a folder among addresses", "+outgoing, a@x, /tmp/f", "", "", "a@x", "a@x",
         "+outgoing|/tmp/f"},
        {"plus address", "+tag@example.org", "", "", "+tag@example.org", "+tag@example.org", ""},
        {"quoted whole", "\"a@x\"", "", "", "a@x", "a@x", ""},
        {"same in To and Bcc", "a@x", "a@x, c@z", "", "a@x", "a@x|c@z", ""},
        {"Other lines", "a@x", "", "X-A: 1\nbcc: o@x\nFcc: +copies", "a@x", "a@x|o@x", "+copies"},
        {"alias", "team", "", "", "ann@example.org, bob@example.org",
         "ann@example.org|bob@example.org", ""},
        {"hidden alias", "secret", "", "", "secret:;", "spy@example.org", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.to = k.to;
        c.bcc = k.bcc;
        c.bccShown = true;
        c.other = k.other;
        c.otherShown = true;
        ASSERT_TRUE(r.ParseAddresses(c, host));
        EXPECT_EQ(Text(r.toHeader), k.toHeader);
        EXPECT_EQ(Join(r.recipients), k.recipients);
        EXPECT_EQ(Join(r.fccFolders), k.folders);
    }
    c.to = "a@x";
    c.bccShown = false;
    c.bcc = "hidden@x";
    c.fccShown = false;
    c.derivedFcc = "+derived, +second";
    ASSERT_TRUE(r.ParseAddresses(c, host));
    EXPECT_EQ(Join(r.recipients), "a@x");
    EXPECT_EQ(Join(r.fccFolders), "+derived|+second");
}

TEST_F(RecipientsTest, ConfirmationsAndRefusals)
{
    settings.confirmMailTo.Append("Boss@Example.org");
    c.to = "a@x, boss@example.org";
    ASSERT_TRUE(r.ParseAddresses(c, host));
    EXPECT_EQ(host.confirmed, std::vector<std::string>{"boss@example.org"});
    host.confirm = false;
    EXPECT_FALSE(r.ParseAddresses(c, host));
    EXPECT_EQ(host.status, "Mail NOT sent");

    c.to = "a@x, -oQ/tmp/x";
    EXPECT_FALSE(r.ParseAddresses(c, host));
    EXPECT_NE(reports.AllText().find("\"-oQ/tmp/x\""), std::string::npos);
    EXPECT_NE(reports.AllText().find("Message NOT sent."), std::string::npos);
}

TEST_F(RecipientsTest, FccCopiesReadBackByOtherPrograms)
{
    std::string mail = Path("Mail");
    mkdir(mail.c_str(), 0700);
    setenv("HOME", dir.c_str(), 1);
    settings.folderDirectory = mail.c_str();
    StringListC headers;
    headers.Append("From: \"Smith, John\" <j@example.org>\n");
    headers.Append("To: a@example.org\n");
    headers.Append("Subject: copied\n");
    std::string body = Write("body", "first line\n>From the middle\nFrom here on\nlast\n");
    ASSERT_TRUE(WriteFcc(headers, body.c_str(), "+outgoing", host));
    ASSERT_TRUE(WriteFcc(headers, body.c_str(), "+outgoing", host));
    std::string box = mail + "/outgoing";
    std::string script = Write(
        "read.py", "import mailbox, sys\n"
                   "for m in mailbox.mbox(sys.argv[1]):\n"
                   "    print(m['from'], '|', m['subject'], '|', repr(m.get_payload()))\n");
    EXPECT_EQ(
        CommandOutput("/usr/bin/python3 " + ShellWord(script) + " " + ShellWord(box)),
        "\"Smith, John\" <j@example.org> | copied | "
        "'first line\\n>From the middle\\n>From here on\\nlast\\n'\n"
        "\"Smith, John\" <j@example.org> | copied | "
        "'first line\\n>From the middle\\n>From here on\\nlast\\n'\n");

    std::string out = Path("copied.mbox");
    if (MuttCopy(dir, box, out)) {
        EXPECT_EQ(CommandOutput("grep -c '^Subject: copied$' " + ShellWord(out)), "2\n");
    }

    // A missing folder is made only inside the folder directories.
    EXPECT_FALSE(WriteFcc(headers, body.c_str(), (dir + "/elsewhere").c_str(), host));
    EXPECT_NE(access((dir + "/elsewhere").c_str(), F_OK), 0);
    EXPECT_FALSE(WriteFcc(headers, body.c_str(), "+../escaped", host));
    EXPECT_NE(access((dir + "/escaped").c_str(), F_OK), 0);

    EXPECT_EQ(Text(FromLine("Smith, John", "j@example.org")),
              "From: \"Smith, John\" <j@example.org>\n");
    EXPECT_EQ(Text(FromLine("John Smith", "j@example.org")),
              "From: John Smith <j@example.org>\n");
    EXPECT_EQ(Text(FromLine("", "j@example.org")), "From: j@example.org\n");
}

TEST_F(RecipientsTest, TheBodyKeptForTheCopies)
{
    setenv("TMPDIR", dir.c_str(), 1);
    std::string body = Write("body.x", "the body\n");
    StringC kept;
    ASSERT_TRUE(KeepBodyForFcc(body.c_str(), kept));
    EXPECT_EQ(Read(kept.data), "the body\n");
    unlink(body.c_str());
    EXPECT_EQ(Read(kept.data), "the body\n");
    unlink(kept.data);

    // Across file systems no link can be made: the body is copied.
    char shm[] = "/dev/shm/recipients.XXXXXX";
    int fd = mkstemp(shm);
    if (fd < 0)
        GTEST_SKIP() << "no /dev/shm";
    ASSERT_EQ(write(fd, "other fs\n", 9), 9);
    close(fd);
    ASSERT_TRUE(KeepBodyForFcc(shm, kept));
    unlink(shm);
    EXPECT_EQ(Read(kept.data), "other fs\n");
    struct stat st;
    ASSERT_EQ(stat(kept.data, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    unlink(kept.data);
}

}  // namespace
