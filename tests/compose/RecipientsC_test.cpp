// The recipients read from the fields at send time, and the Fcc copies,
// read back by Python's mailbox and by mutt.
#include "compose/RecipientsC.h"

#include "compose/SendSettingsC.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/InboxLockC.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/KnownFolders.h"
#include "tests/support/MuttCopy.h"
#include "tests/support/SpanText.h"
#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Joins with a bar, which none of the expected addresses or folders contains, so the borders
// between items stay visible in the compared string.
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
        // Replaces the first occurrence only, and by substring, so no other address used with this
        // host may contain either alias name.
        auto put = [&](const std::string& name, const std::string& value) {
            size_t at = s.find(name);
            if (at != std::string::npos)
                s.replace(at, name.size(), value);
        };
        put("team", "ann@example.org, bob@example.org");
        put("secret", honourHidden ? "secret:;" : "spy@example.org");
        return StringC(s.c_str());
    }
    // Records the address asked about and answers with confirm, so a test can see which addresses
    // raised a question and can play a user who declines.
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

// The settings reach the tested code through Installed and not as an argument, so they must be
// installed before the first parse and stay alive until they are taken out again.
class RecipientsTest : public TempDirTest {
protected:
    RecipientsTest() : TempDirTest("recipients") {}
    void SetUp() override
    {
        TempDirTest::SetUp();
        Installed<SendSettingsC>::Set(&settings);
    }
    // The folders are closed while the settings are still installed and the test directory is
    // still there; the base class comes last.
    void TearDown() override
    {
        // The registry keeps the folders it made for the run.
        CloseKnownFolders();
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
    // The same c and r serve all rows, so a parse has to replace the earlier results; leftovers of
    // one row would show in the next.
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
    // Text in a field that is not shown does not count: the Bcc address is passed over, and the
    // derived folders, split at the comma, stand in for the hidden Fcc field.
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
    // Declining one address refuses the whole send, not just that address.
    host.confirm = false;
    EXPECT_FALSE(r.ParseAddresses(c, host));
    EXPECT_EQ(host.status, "Mail NOT sent");

    // A leading dash would make the address look like an option on a mailer's command line. The
    // confirm answer is still false here, but no listed address is in this To, so the refusal
    // comes from the dash alone.
    c.to = "a@x, -oQ/tmp/x";
    EXPECT_FALSE(r.ParseAddresses(c, host));
    EXPECT_NE(reports.AllText().find("\"-oQ/tmp/x\""), std::string::npos);
    EXPECT_NE(reports.AllText().find("Message NOT sent."), std::string::npos);
}

TEST_F(RecipientsTest, FccCopiesReadBackByOtherPrograms)
{
    std::string mail = Path("Mail");
    mkdir(mail.c_str(), 0700);
    // Holds for this process and for the programs it starts, so the readers below do not pick up
    // the user's own files from the home directory.
    setenv("HOME", dir.c_str(), 1);
    settings.folderDirectory = mail.c_str();
    StringListC headers;
    headers.Append("From: \"Smith, John\" <j@example.org>\n");
    headers.Append("To: a@example.org\n");
    headers.Append("Subject: copied\n");
    // In an mbox a line starting with "From " opens a new message, so the copy puts a ">" before
    // the third line. The second line already has one and stays as it is.
    std::string body = Write("body", "first line\n>From the middle\nFrom here on\nlast\n");
    StringC why;
    ASSERT_TRUE(WriteFcc(headers, body.c_str(), "+outgoing", host, why));
    // The first call makes the folder and this one appends to it, so the reader must find two
    // separate messages.
    ASSERT_TRUE(WriteFcc(headers, body.c_str(), "+outgoing", host, why));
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
    EXPECT_FALSE(WriteFcc(headers, body.c_str(), (dir + "/elsewhere").c_str(), host, why));
    // The false result alone would not show that no empty file was left behind.
    EXPECT_NE(access((dir + "/elsewhere").c_str(), F_OK), 0);
    // The plus stands for the folder directory, so this path would end up beside Mail, outside of
    // it.
    EXPECT_FALSE(WriteFcc(headers, body.c_str(), "+../escaped", host, why));
    EXPECT_NE(access((dir + "/escaped").c_str(), F_OK), 0);

    // A comma separates addresses in a header, so a name holding one needs quotes. John Smith goes
    // without them, and an empty name drops the angle brackets too.
    EXPECT_EQ(Text(FromLine("Smith, John", "j@example.org")),
              "From: \"Smith, John\" <j@example.org>\n");
    EXPECT_EQ(Text(FromLine("John Smith", "j@example.org")), "From: John Smith <j@example.org>\n");
    EXPECT_EQ(Text(FromLine("", "j@example.org")), "From: j@example.org\n");
}

TEST_F(RecipientsTest, TheBodyKeptForTheCopies)
{
    // With TMPDIR in the test directory the body and the kept file can share one file system,
    // which a hard link requires.
    setenv("TMPDIR", dir.c_str(), 1);
    std::string body = Write("body.x", "the body\n");
    StringC kept;
    ASSERT_TRUE(KeepBodyForFcc(body.c_str(), kept));
    EXPECT_EQ(Read(kept.data), "the body\n");
    // The kept name must hold the text by itself. A hard link or a copy survives the removal of
    // the first name, a symbolic link would not.
    unlink(body.c_str());
    EXPECT_EQ(Read(kept.data), "the body\n");
    unlink(kept.data);

    // Across file systems no link can be made: the body is copied.
    char shm[] = "/dev/shm/recipients.XXXXXX";
    // mkstemp writes the final name into its argument, hence the array and not a string literal;
    // the same array then names the file for the calls below.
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
    // The mask leaves just the permission bits: the copied body is readable and writable by its
    // owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    unlink(kept.data);
}

}  // namespace

namespace {

// A folder directory with an mbox "outgoing" of one message, and the
// header lines of a copy.
class FccFolderTest : public RecipientsTest {
protected:
    // The base class goes first because its directory is needed for the paths. box is only a name
    // at this point; the tests that need the folder write it themselves.
    void SetUp() override
    {
        RecipientsTest::SetUp();
        mail = Path("Mail");
        mkdir(mail.c_str(), 0700);
        setenv("HOME", dir.c_str(), 1);
        settings.folderDirectory = mail.c_str();
        box = mail + "/outgoing";
        headers.Append("From: me@example.org\n");
        headers.Append("Subject: copied\n");
        body = Write("body", "the body\n");
    }
    // The lock waits belong to the process and not to the fixture, so without this reset a test's
    // count and callback would stay in force for later tests.
    void TearDown() override
    {
        SetLockWaits(60, nullptr);
        RecipientsTest::TearDown();
    }
    std::string mail, box, body;
    StringListC headers;
};

// A complete mbox of one message; the held-lock cases compare the folder with it byte for byte.
const char* const firstMessage = "From a@example.org Mon Jan 25 10:00:00 1999\nSubject: 1\n\nx\n\n";

// Released by the lock's first wait, when set.
std::function<void()> releaseLock;
int waitsSeen = 0;

// Takes the place of the pause between two attempts at the lock. The first call drops the other
// program's lock, so a later attempt can succeed without sleeping; with releaseLock empty it
// merely counts.
void CountedWait()
{
    if (waitsSeen++ == 0 && releaseLock)
        releaseLock();
}

}  // namespace

// A FIFO, a device or a file of no folder format as the copy folder: no
// copy, the reason given back for the status line, and nothing waits (the
// watchdog ends the program should anything block).
TEST_F(FccFolderTest, SpecialFileAsTheFolderGivesTheReason)
{
    alarm(10);
    // Opening a FIFO that nobody has open at the other end can block, and /dev/zero never comes to
    // an end, so the kind of file must be known before anything is read. The second case goes
    // through a symbolic link, so the kind of its target is what counts.
    ASSERT_EQ(mkfifo((mail + "/fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (mail + "/zero").c_str()), 0);
    const struct {
        const char* folder;
        const char* why;
    } cases[] = {
        {"+fifo", "Not a regular file"},
        {"+zero", "Not a regular file"},
        {"+plain", "it is not a folder"},
    };
    Write("Mail/plain", "neither a mailbox nor an MMDF file\n");
    for (const auto& c : cases) {
        StringC why;
        EXPECT_FALSE(WriteFcc(headers, body.c_str(), c.folder, host, why)) << c.folder;
        EXPECT_EQ(Text(why), c.why) << c.folder;
    }
    // Cancels the watchdog, which would otherwise end the program during a later test.
    alarm(0);
}

// Another program's dot-lock (made by dotlockfile) or fcntl lock on the
// folder: the append waits, and goes in once the lock is released, or is
// refused, the folder untouched, when the lock outlasts every wait.
TEST_F(FccFolderTest, AppendWaitsForOtherProgramsLocks)
{
    if (access("/usr/bin/dotlockfile", X_OK) != 0)
        GTEST_SKIP() << "dotlockfile (liblockfile-bin) is not installed";
    const std::string lockFile = box + ".lock";
    pid_t holder = 0;
    auto holdDotLock = [&] {
        ASSERT_EQ(std::system(("dotlockfile -l -r 0 " + ShellWord(lockFile)).c_str()), 0);
        releaseLock = [&] { std::system(("dotlockfile -u " + ShellWord(lockFile)).c_str()); };
    };
    // A child holds a classic fcntl lock on the whole file until killed.
    auto holdFcntlLock = [&] {
        // The pipe puts the two processes in order: the child writes its byte once it has the
        // lock, and the parent goes no further before reading it.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        // fcntl locks belong to a process and never conflict with locks of the same process, so
        // another one has to hold this lock.
        holder = fork();
        ASSERT_GE(holder, 0);
        if (holder == 0) {
            int fd = open(box.c_str(), O_RDWR);
            // l_start and l_len stay zero, which covers the file from its start to its end,
            // however far it grows.
            struct flock whole = {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            if (fd < 0 || fcntl(fd, F_SETLK, &whole) != 0)
                _exit(1);
            (void)!write(ready[1], "x", 1);
            // Gone by itself should the test never release it.
            alarm(30);
            pause();
            _exit(0);
        }
        char byte;
        // While the parent keeps its own write end open, the read below could not see the end of
        // the pipe. Closed, a child that exits without the lock gives a read of 0 and a failed
        // assertion instead of a hang.
        close(ready[1]);
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        // The kernel drops a process's fcntl locks when it ends, and waitpid makes sure that it
        // has ended before the append tries again. holder at 0 says that no child is left.
        releaseLock = [&] {
            kill(holder, SIGKILL);
            waitpid(holder, nullptr, 0);
            holder = 0;
        };
    };
    for (bool fcntlLock : {false, true}) {
        for (bool released : {true, false}) {
            SCOPED_TRACE(std::string(fcntlLock ? "fcntl lock" : "dot-lock") +
                         (released ? ", released" : ", held"));
            Write("Mail/outgoing", firstMessage);
            if (fcntlLock)
                holdFcntlLock();
            else
                holdDotLock();
            // The held case empties releaseLock so that the wait callback frees nothing, yet the
            // lock must still be dropped after the checks; this copy does that.
            std::function<void()> release = releaseLock;
            if (!released)
                releaseLock = nullptr;
            waitsSeen = 0;
            SetLockWaits(3, CountedWait);
            StringC why;
            reports.Clear();
            EXPECT_EQ(WriteFcc(headers, body.c_str(), "+outgoing", host, why), released);
            EXPECT_GT(waitsSeen, 0);
            if (released) {
                EXPECT_NE(Read(box).find("Subject: copied\n\nthe body\n"), std::string::npos);
            } else {
                EXPECT_EQ(Text(why), "Another program holds its lock.");
                EXPECT_EQ(Read(box), firstMessage);
                release();
            }
            // Against the fcntl holder nobody but the append would make a dot-lock, so this also
            // shows that a refused append takes its own away.
            EXPECT_EQ(access(lockFile.c_str(), F_OK), -1) << "the lock file stays behind";
            // Still set only if the child was not released by the wait callback or by the held
            // branch.
            if (holder)
                release();
        }
    }
}

// procmail delivers into the folder while copies are appended: every
// message of both arrives whole and in one piece, as Python's mailbox
// module reads the folder.
TEST_F(FccFolderTest, CopiesAndProcmailDeliveriesDoNotMix)
{
    if (access("/usr/bin/procmail", X_OK) != 0)
        GTEST_SKIP() << "procmail is not installed";
    const int each = 12;
    Write("Mail/outgoing", "");
    // Bodies far larger than a write buffer: without the locks they would
    // interleave.
    std::string big;
    for (int i = 0; i < 3000; ++i)
        big += "copy line " + std::to_string(i) + "\n";
    body = Write("body", big);
    // The second colon of ":0:" asks procmail for a lock file beside the folder, and LOCKSLEEP
    // cuts its pause between attempts to one second.
    std::string rc = Write("procmailrc", "LOCKSLEEP=1\n:0:\n" + box + "\n");
    std::string delivered;
    for (int i = 0; i < 3000; ++i)
        delivered += "delivered line " + std::to_string(i) + "\n";
    std::string message = Write("message", "From agent@example.org Mon Jan 25 10:00:00 1999\n"
                                           "From: agent@example.org\nSubject: delivered\n\n" +
                                               delivered);
    std::string loop = "for i in $(seq " + std::to_string(each) + "); do procmail -m " +
                       ShellWord(rc) + " < " + ShellWord(message) + " || exit 1; done";
    pid_t agent = fork();
    ASSERT_GE(agent, 0);
    if (agent == 0) {
        execl("/bin/sh", "sh", "-c", loop.c_str(), static_cast<char*>(nullptr));
        // Reached only if the exec fails; _exit keeps the child from running the exit handlers and
        // flushing the buffers it shares with the test program.
        _exit(127);
    }
    // procmail may hold the lock for most of its loop on a loaded machine;
    // the copies wait until it lets go, however long its deliveries take.
    SetLockWaits(30000, [] { usleep(20000); });
    for (int i = 0; i < each; ++i) {
        StringC why;
        EXPECT_TRUE(WriteFcc(headers, body.c_str(), "+outgoing", host, why)) << Text(why);
    }
    // The folder is read only after the loop has ended. The loop stops with 1 at the first failed
    // delivery, so a delivery that failed is not mistaken for a mixed-up folder.
    int status = 0;
    ASSERT_EQ(waitpid(agent, &status, 0), agent);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // A copy counts only when its body equals the source file, a delivery by its first and last
    // lines and the absence of "copy". Anything torn or mixed prints as broken, so the output is
    // exactly "12 12" only for a sound folder.
    std::string script = Write(
        "check.py",
        "import mailbox, sys\n"
        "copies = delivered = 0\n"
        "for m in mailbox.mbox(sys.argv[1]):\n"
        "    body = m.get_payload()\n"
        "    if m['subject'] == 'copied' and body == open(sys.argv[2]).read():\n"
        "        copies += 1\n"
        "    elif m['subject'] == 'delivered' and body.startswith('delivered line 0\\n')"
        " and body.endswith('delivered line 2999\\n') and 'copy' not in body:\n"
        "        delivered += 1\n"
        "    else:\n"
        "        print('broken:', m['subject'])\n"
        "print(copies, delivered)\n");
    EXPECT_EQ(CommandOutput("/usr/bin/python3 " + ShellWord(script) + " " + ShellWord(box) + " " +
                            ShellWord(body)),
              std::to_string(each) + " " + std::to_string(each) + "\n");
}
