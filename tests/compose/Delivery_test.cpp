// Delivery through the transport command: the exact command lines seen by
// a recorder command, exit codes and signals, and real delivery by msmtp
// to a loopback SMTP server.
#include "compose/Delivery.h"

#include "foundation/ProcessSwitches.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/SignalLoop.h"
#include "tests/support/SmtpSink.h"
#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fixture with a recorder script in place of the mail transport. The script notes its arguments
// and its input in files that the tests read back, and its exit code is set through the
// environment.
class DeliveryTest : public TempDirTest {
protected:
    DeliveryTest() : TempDirTest("delivery") {}

    void SetUp() override
    {
        TempDirTest::SetUp();
        // A blank in the temporary directory: every file name is quoted.
        tmp = Path("tmp dir");
        mkdir(tmp.c_str(), 0700);
        setenv("TMPDIR", tmp.c_str(), 1);
        // The arguments are written in brackets, one per line, so their borders are visible;
        // standard input is copied whole; one line goes to standard error, where a real mailer
        // would complain. REC_EXIT then selects the end: a number is the exit code, "kill" a death
        // by signal, and unset means 0.
        recorder = Write("recorder",
                         "#!/bin/sh\n"
                         "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$REC_DIR/args\"\n"
                         "cat > \"$REC_DIR/input\"\n"
                         "echo 'recorder says hello' >&2\n"
                         // Its own session (the runner's): the shell dies with it.
                         "[ \"$REC_EXIT\" = kill ] && kill -9 0\n"
                         "exit ${REC_EXIT:-0}\n");
        chmod(recorder.c_str(), 0755);
        // The recordings go to the directory above TMPDIR, so the tests can demand that TMPDIR
        // itself ends up empty.
        setenv("REC_DIR", dir.c_str(), 1);
        // TearDown does not clear this variable, so a value set by an earlier test would otherwise
        // make the recorder fail here.
        unsetenv("REC_EXIT");
        // The head carries the empty line that ends the headers, because head and body are passed
        // on joined with nothing between them.
        head = Write("head", "Subject: test\n\n");
        body = Write("body", "the body\n");
    }
    void TearDown() override
    {
        unsetenv("TMPDIR");
        // The debug level outlives the test that raises it, and would make later deliveries print
        // their command lines.
        SetDebugLevel(0);
        TempDirTest::TearDown();
    }

    static StringListC List(std::initializer_list<const char*> items)
    {
        StringListC list;
        for (const char* item : items)
            list.Append(item);
        return list;
    }

    std::string tmp, recorder, head, body;
    CapturingReporter reports;
};

TEST_F(DeliveryTest, CommandLinesAsTheRecorderSeesThem)
{
    struct Case {
        const char* name;
        StringListC recipients;
        DeliveryMode mode;
        // The expected contents of the recorder's "args" file.
        const char* args;
    } cases[] = {
        {"one recipient", List({"a@example.org"}), DeliveryMode::Wait,
         "[-oi]\n[-oem]\n[a@example.org]\n"},
        {"delivered at once", List({"a@x", "b@y"}), DeliveryMode::WaitAndDeliver,
         "[-oi]\n[-oem]\n[-odi]\n[a@x]\n[b@y]\n"},
        {"quotes and metacharacters",
         List({"o'brien@x", "$(touch pwned)@x", "a;b|c@x", "`id` \"q\"@x"}), DeliveryMode::Wait,
         "[-oi]\n[-oem]\n[o'brien@x]\n[$(touch pwned)@x]\n[a;b|c@x]\n[`id` \"q\"@x]\n"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The files are written anew for each row because a successful delivery with both last
        // arguments true removes them, as the checks below require.
        std::string file = Write("h", "Subject: x\n\n"), b = Write("b", "body\n");
        ASSERT_TRUE(DeliverHeadAndBody(file.c_str(), b.c_str(), c.recipients, recorder.c_str(),
                                       c.mode, true, true));
        EXPECT_EQ(Read(Path("args")), c.args);
        EXPECT_EQ(Read(Path("input")), "Subject: x\n\nbody\n");
        EXPECT_NE(access(file.c_str(), F_OK), 0);
        EXPECT_NE(access(b.c_str(), F_OK), 0);
    }
    EXPECT_NE(access(Path("pwned").c_str(), F_OK), 0);
    // The delivery's own temporary files must be gone as well.
    EXPECT_EQ(CommandOutput("ls " + ShellWord(tmp)), "");
    EXPECT_EQ(reports.AllText(), "");

    // Raised only after the table, so that just the next delivery prints its command line into the
    // captured output.
    SetDebugLevel(1);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(DeliverFileToList(body.c_str(), List({"a@example.org"}), recorder.c_str(),
                                  DeliveryMode::Wait, false));
    std::string traced = testing::internal::GetCapturedStdout();
    // Address and file name are quoted, but the mailer command is used as it stands, so that it
    // can bring options of its own, as the msmtp test needs.
    EXPECT_EQ(traced, recorder + " -oi -oem 'a@example.org' < '" + body + "'\n");
}

// A mailer would read an address that starts with a dash as an option, so such an address must
// stop the delivery before any command runs.
TEST_F(DeliveryTest, OptionLikeAddressesAreRefused)
{
    // One bad address refuses the whole delivery, including the good one beside it.
    EXPECT_FALSE(DeliverHeadAndBody(head.c_str(), body.c_str(), List({"a@x", "-X/tmp/log"}),
                                    recorder.c_str(), DeliveryMode::Wait, true, true));
    EXPECT_NE(reports.AllText().find("\"-X/tmp/log\""), std::string::npos);
    EXPECT_NE(reports.AllText().find("Message NOT sent."), std::string::npos);
    // No "args" file means that the recorder was never started, and the head file is still there
    // for another try.
    EXPECT_NE(access(Path("args").c_str(), F_OK), 0);
    EXPECT_EQ(access(head.c_str(), F_OK), 0);
    EXPECT_FALSE(DeliverFile(body.c_str(), "-oQ/tmp", recorder.c_str(), DeliveryMode::Wait, false));
    // A line break inside a single address is refused too.
    EXPECT_FALSE(
        DeliverFile(body.c_str(), "a@x\nb@y", recorder.c_str(), DeliveryMode::Wait, false));
}

// Compares waiting and background deliveries that fail. Waiting returns false with the report
// already made; in the background the call returns true once started, and the failure is reported
// later.
TEST_F(DeliveryTest, ExitCodesAndSignals)
{
    struct Case {
        const char* exit;
        DeliveryMode mode;
        // Looked for as a part of the report. After the heading comes the text for the exit code,
        // such as "Addressee unknown" for 67, or the bare signal number, 9 for the kill, and then
        // what the command wrote.
        std::string report;
    } cases[] = {
        {"67", DeliveryMode::Wait,
         recorder + " reported the following error:\nAddressee unknown\nrecorder says hello"},
        {"78", DeliveryMode::Wait,
         recorder + " reported the following error:\nUnknown error: 78\nrecorder says hello"},
        {"67", DeliveryMode::Background,
         " reported the following error:\nAddressee unknown\nrecorder says hello"},
        {"kill", DeliveryMode::Background,
         " reported the following error:\n9\nrecorder says hello"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exit);
        reports.Clear();
        setenv("REC_EXIT", c.exit, 1);
        std::string h = Write("h", "Subject: x\n\n"), b = Write("b", "body\n");
        bool waiting = c.mode != DeliveryMode::Background;
        bool started = DeliverHeadAndBody(h.c_str(), b.c_str(), List({"a@x"}), recorder.c_str(),
                                          c.mode, true, true);
        EXPECT_EQ(started, !waiting);
        if (!waiting) {
            // The end of a background delivery is noticed only while the event loop runs, so the
            // loop must turn until none is pending before report and files are checked.
            ASSERT_TRUE(DispatchUntil([] { return PendingDeliveries() == 0; }));
        }
        std::string all = reports.AllText();
        EXPECT_NE(all.find(c.report), std::string::npos) << all;
        // A failed wait leaves the files to the caller; a background
        // delivery removes them whatever its end.
        EXPECT_EQ(access(h.c_str(), F_OK) == 0, waiting);
        EXPECT_EQ(access(b.c_str(), F_OK) == 0, waiting);
        EXPECT_EQ(CommandOutput("ls " + ShellWord(tmp)), "");
    }
}

// The missing file is noticed before the recorder starts, so no message with an empty body goes
// out, and the head is kept.
TEST_F(DeliveryTest, AMissingBodySendsNothing)
{
    unlink(body.c_str());
    EXPECT_FALSE(DeliverHeadAndBody(head.c_str(), body.c_str(), List({"a@x"}), recorder.c_str(),
                                    DeliveryMode::Wait, true, true));
    EXPECT_NE(access(Path("args").c_str(), F_OK), 0);
    EXPECT_EQ(access(head.c_str(), F_OK), 0);
}

// Sends a message through the real msmtp to a local server and expects it back unchanged, then has
// a recipient refused.
TEST_F(DeliveryTest, MsmtpDeliversToALoopbackServer)
{
    if (access("/usr/bin/msmtp", X_OK) != 0)
        GTEST_SKIP() << "msmtp is not installed";
    SmtpSink sink(dir);
    ASSERT_GT(sink.port(), 0);
    // The port is the one the sink got, so the configuration can be written only after the sink
    // has started.
    std::string config = Write("msmtprc", "account default\nhost 127.0.0.1\nport " +
                                              std::to_string(sink.port()) +
                                              "\nfrom tester@example.org\nauth off\ntls off\n");
    // msmtp can refuse a configuration file that others may read.
    chmod(config.c_str(), 0600);
    std::string mailer = "/usr/bin/msmtp -C " + ShellWord(config);
    // With Date and Message-ID the message needs nothing added on the way.
    std::string message = "Date: Fri, 1 Jan 1999 12:00:00 +0000\nMessage-ID: <sink.1@example.org>\n"
                          "From: tester@example.org\nTo: a@example.org\nSubject: sink\n\n"
                          "line one\n.starts with a dot\n\nFrom the start\nlast line\n";
    // The cut lies after the first empty line, which stays with the head, so head and body joined
    // give the message again.
    std::string h = Write("h", message.substr(0, message.find("\n\n") + 2));
    std::string b = Write("b", message.substr(message.find("\n\n") + 2));
    ASSERT_TRUE(DeliverHeadAndBody(h.c_str(), b.c_str(), List({"a@example.org"}), mailer.c_str(),
                                   DeliveryMode::Wait, true, true));
    // The body's awkward lines must arrive as written: the leading dot, which SMTP doubles on the
    // way, and the line starting with "From", which mailbox software likes to change.
    EXPECT_EQ(sink.Message(1), message);

    std::string h2 = Write("h", "Subject: refused\n\n"), b2 = Write("b", "x\n");
    EXPECT_FALSE(DeliverHeadAndBody(h2.c_str(), b2.c_str(), List({"refused@example.org"}),
                                    mailer.c_str(), DeliveryMode::Wait, true, true));
    std::string all = reports.AllText();
    // This phrase is the text for the mailer's exit status; the one checked next has to come from
    // the mailer's captured output.
    EXPECT_NE(all.find("reported the following error:\nData format error"), std::string::npos)
        << all;
    EXPECT_NE(all.find("No such user here"), std::string::npos) << all;
}

// The waiting delivery catches the transport command's output in a file
// through the user's own shell, whichever family it is of: a message goes
// through, and a refusal is reported with what the command said.
TEST_F(DeliveryTest, TheWaitingDeliveryRunsInTheUsersShell)
{
    const char* saved = std::getenv("SHELL");
    // Copied at once, because the setenv calls below may invalidate the pointer; afterwards the
    // pointer serves only to tell an unset variable from an empty one.
    const std::string before = saved ? saved : "";
    for (const char* shell : {"/bin/sh", "/bin/bash", "/usr/bin/tcsh"}) {
        SCOPED_TRACE(shell);
        setenv("SHELL", shell, 1);
        for (const char* exit : {"0", "67"}) {
            reports.Clear();
            setenv("REC_EXIT", exit, 1);
            std::string h = Write("h", "Subject: x\n\n"), b = Write("b", "body\n");
            bool sent = DeliverHeadAndBody(h.c_str(), b.c_str(), List({"a@x"}), recorder.c_str(),
                                           DeliveryMode::Wait, true, true);
            EXPECT_EQ(sent, exit[0] == '0') << reports.AllText();
            // Holds for the failing run too, since the recorder reads all its input before it
            // exits.
            EXPECT_EQ(Read(Path("input")), "Subject: x\n\nbody\n");
            // The whole report is compared, so any extra line from one of the shells would fail
            // the test.
            EXPECT_EQ(reports.AllText(), sent
                                             ? ""
                                             : recorder + " reported the following error:\n"
                                                          "Addressee unknown\nrecorder says hello");
            EXPECT_EQ(CommandOutput("ls " + ShellWord(tmp)), "");
        }
    }
    if (saved)
        setenv("SHELL", before.c_str(), 1);
    else
        unsetenv("SHELL");
}

// 64 and 77 are known codes, and their neighbours 63 and 78 fall through to the text with the bare
// number.
TEST(ExitStatusText, Table)
{
    EXPECT_STREQ(ExitStatusText(64).data, "Command line usage error");
    EXPECT_STREQ(ExitStatusText(71).data, "System error (e.g., can't fork)");
    EXPECT_STREQ(ExitStatusText(77).data, "Permission denied");
    EXPECT_STREQ(ExitStatusText(63).data, "Unknown error: 63");
    EXPECT_STREQ(ExitStatusText(78).data, "Unknown error: 78");
}

}  // namespace
