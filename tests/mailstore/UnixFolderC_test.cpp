// "From "-separated folders: what ends a message, what a save writes back,
// new mail read from where the folder left off, the index counts checked
// against the file, and appends made while a scan runs.
#include "foundation/FromLinePattern.h"
#include "content/AddressC.h"
#include "content/CharsetTableC.h"
#include "content/HeaderC.h"
#include "content/MimeCodes.h"
#include "content/MsgPartC.h"
#include "foundation/FileUtils.h"
#include "mailstore/MmdfFolderC.h"
#include "mailstore/UnixFolderC.h"
#include "mailstore/UnixMsgC.h"
#include "tests/mailstore/MailStoreFixture.h"
#include "tests/mailstore/MsgTexts.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/mailstore/TestFolder.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/MailCensus.h"
#include "tests/support/MimeOracle.h"
#include "tests/support/WorkGrowth.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

std::string Msg(int n, const std::string& body = "", const std::string& extra = "")
{
    std::string id = std::to_string(n);
    return "From sender" + id + "@example.org Mon Jan 25 10:00:0" + std::to_string(n % 10) +
           " 1999\nFrom: sender" + id + "@example.org\nSubject: message " + id + "\nMessage-ID: <" +
           id + "@example.org>\n" + extra + "\n" + (body.empty() ? "Body " + id + "\n" : body) +
           "\n";
}

class UnixFolderTest : public StoreFiles {
protected:
    void SetUp() override
    {
        StoreFiles::SetUp();
        host.home = dir;
    }

    std::unique_ptr<UnixFolderC> Open(const std::string& file, bool create = false)
    {
        auto folder = std::make_unique<UnixFolderC>(Path(file).c_str(), create);
        return folder;
    }

    RowHost host;
    CapturingReporter reports;
};

TEST_F(UnixFolderTest, SeparatorLinesAloneEndMessages)
{
    std::string longLine(5000, 'x');
    // A later piece of a long line that reads like a separator line.
    std::string tricky = longLine + "From me Mon Jan 25 10:00:00 1999\n";
    std::string box =
        Msg(1, "From here on it is a body line\n") +
        Msg(2, "first\n\nFrom me Mon Jan 25 10:00:00 1999\nSubject: split off\n\nrest\n") +
        Msg(3, tricky, "Content-Length: 3\n") +
        "From bare Mon Jan 25 10:00:00 1999\nSubject: no empty line\n" + Msg(4, "");
    Write("box", box);
    auto folder = Open("box");
    ASSERT_TRUE(folder->opened);
    ASSERT_TRUE(folder->Scan());
    ASSERT_EQ(folder->MsgCount(), 6u);
    EXPECT_EQ(BodyOf(folder->MsgAt(0)), "From here on it is a body line\n");
    EXPECT_EQ(BodyOf(folder->MsgAt(1)), "first\n");
    EXPECT_EQ(SubjectOf(folder->MsgAt(2)), "split off");
    EXPECT_EQ(BodyOf(folder->MsgAt(2)), "rest\n");
    // Content-Length decides nothing.
    EXPECT_EQ(BodyOf(folder->MsgAt(3)), tricky);
    // A header block without its empty line ends at the next separator.
    EXPECT_EQ(SubjectOf(folder->MsgAt(4)), "no empty line");
    EXPECT_EQ(BodyOf(folder->MsgAt(4)), "");
    EXPECT_EQ(BodyOf(folder->MsgAt(5)), "Body 4\n");
    // The message without a From header got one from its separator line.
    HeaderC* from = folder->MsgAt(2)->Header("From");
    ASSERT_NE(from, nullptr);
    EXPECT_EQ(Str(from->raw), "From: me");
    EXPECT_TRUE(reports.Entries().empty()) << reports.AllText();
}

TEST_F(UnixFolderTest, OpeningRefusesOtherFiles)
{
    struct {
        const char* content;
        bool opens;
    } const cases[] = {
        {"", true},
        {"From a Mon Jan 25 10:00:00 1999\n\nbody\n", true},
        {"From someone\n\nbody\n", false},
        {"From a Mon Jan 25 10:00:00\n\nbody\n", false},
        {"From user at host  Tue Jul 10 11:29:44 2012\n\nbody\n", true},
        {"Subject: no separator\n\nbody\n", false},
    };
    for (const auto& c : cases) {
        reports.Clear();
        Write("case", c.content);
        UnixFolderC folder(Path("case").c_str(), false);
        EXPECT_EQ(folder.opened, c.opens) << c.content;
        if (!c.opens) {
            EXPECT_NE(reports.AllText().find(" is not a Unix-format mail folder.\n"),
                      std::string::npos);
            EXPECT_NE(reports.AllText().find("then the sender, weekday, month, day and time."),
                      std::string::npos);
        }
    }
    reports.Clear();
    UnixFolderC missing(Path("missing").c_str(), false);
    EXPECT_FALSE(missing.opened);
    EXPECT_NE(reports.AllText().find("Could not stat "), std::string::npos);
    UnixFolderC made(Path("made").c_str(), true);
    EXPECT_TRUE(made.opened);
    EXPECT_EQ(access(Path("made").c_str(), F_OK), 0);
    mkdir(Path("adir").c_str(), 0700);
    reports.Clear();
    UnixFolderC directory(Path("adir").c_str(), false);
    EXPECT_FALSE(directory.opened);
    EXPECT_NE(reports.AllText().find(" is not a folder."), std::string::npos);
    UnixFolderC devNull("/dev/null", false);
    EXPECT_TRUE(devNull.opened);
    EXPECT_TRUE(devNull.Scan());
    EXPECT_EQ(devNull.MsgCount(), 0u);
    EXPECT_FALSE(devNull.Save());
}

TEST_F(UnixFolderTest, SaveWritesBackExactlyWhatWasKept)
{
    std::string longLine(3000, 'y');
    // Broken MIME, doubled semicolons, a header block without its empty
    // line and a last message without the empty line after it.
    std::string bare = "From bare Mon Jan 25 10:00:00 1999\nSubject: no empty line\nX-Semi: a;;b\n";
    std::string last = "From last Mon Jan 25 10:00:00 1999\nSubject: last\n\nno empty line after\n";
    // A separator without a year is one only with the blank after its time.
    std::string yearless = "From yearless Mon Jan 25 10:00:00 \nSubject: no year\n\nbody\n";
    std::string box = Msg(1) + Msg(2, ">From escaped stays\nFrom here on\n" + longLine + "\n") +
                      Msg(3, "", "Content-Type: multipart/mixed;; boundary=\"none\"\n") + bare +
                      Msg(4, "") + last + yearless;
    Write("box", box);
    {
        auto folder = Open("box");
        ASSERT_TRUE(folder->Scan());
        ASSERT_EQ(folder->MsgCount(), 7u);
        ASSERT_TRUE(folder->Save());
        ASSERT_TRUE(folder->Save());
    }
    // Every message New: no status lines, nothing else changed.
    EXPECT_EQ(Read(Path("box")), box);
    {
        auto folder = Open("box");
        ASSERT_TRUE(folder->Scan());
        folder->MsgAt(0)->SetRead();
        folder->MsgAt(2)->SetDeleted();
        ASSERT_TRUE(folder->Save());
        ASSERT_EQ(folder->MsgCount(), 6u);
        EXPECT_EQ(folder->MsgAt(3)->Number(), 4);
        // The offsets moved with the save.
        EXPECT_EQ(BodyOf(folder->MsgAt(3)), "Body 4\n");
    }
    std::string first = Msg(1);
    first.insert(first.find("\n\n") + 1, "Status: RO\n");
    EXPECT_EQ(Read(Path("box")),
              first + Msg(2, ">From escaped stays\nFrom here on\n" + longLine + "\n") + bare +
                  Msg(4, "") + last + yearless);
    auto again = Open("box");
    ASSERT_TRUE(again->Scan());
    ASSERT_EQ(again->MsgCount(), 6u);
    EXPECT_TRUE(again->MsgAt(0)->IsRead());
    EXPECT_FALSE(again->MsgAt(0)->IsNew());
}

// The descriptors of this process that are open on a file no longer linked
// anywhere (their links in /proc read "... (deleted)").
int DescriptorsOnRemovedFiles()
{
    int found = 0;
    for (int fd = 0; fd < 1024; ++fd) {
        std::string link = "/proc/self/fd/" + std::to_string(fd);
        char target[4096];
        ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        if (length > 0 && std::string(target, static_cast<size_t>(length)).find(" (deleted)") !=
                              std::string::npos)
            ++found;
    }
    return found;
}

// The file a save renames its new file over is let go while the list
// follows the new one: by the time the save returns nothing holds it, so
// the space it took is free again.
TEST_F(UnixFolderTest, ASaveHoldsNothingOfTheReplacedFileOnceDone)
{
    std::string box;
    for (int n = 1; n <= 50; ++n)
        box += Msg(n);
    Write("box", box);
    int before = DescriptorsOnRemovedFiles();
    auto folder = Open("box");
    ASSERT_TRUE(folder->Scan());
    for (int round = 0; round < 3; ++round) {
        folder->MsgAt(0)->SetDeleted();
        ASSERT_TRUE(folder->Save());
        EXPECT_EQ(DescriptorsOnRemovedFiles(), before) << round;
    }
    EXPECT_EQ(folder->MsgCount(), 47u);
}

// The scan reads the lines the list needs without making header lines of
// them; what it takes must be what a full read of the same block gives.
TEST_F(UnixFolderTest, ScanTakesWhatAFullReadOfTheLinesGives)
{
    const char* blocks[] = {
        "From: =?utf-8?Q?J=C3=B6rg?= <j@example.org>\nSubject: =?utf-8?Q?caf=C3=A9?=\n"
        " =?utf-8?Q?_au_lait?= (fwd)\nDate: Mon, 25 Jan 1999 10:00:00 +0000\n"
        "Message-Id: <a1@example.org>\nStatus: RO\n",
        "Subject: Re: Re: first\nSubject: second\nDate: Tue, 26 Jan 1999 10:00:00 +0000\n"
        "Date: Mon, 25 Jan 1999 10:00:00 +0000\nMessage-Id: <x>\nMessage-Id: <y>\n",
        "From: plain@example.org\nStatus: O\nMime-Version: 1.0\n"
        "Content-Type: text/plain\nContent-Transfer-Encoding: base64\n",
        "Mime-Version: 1.0\nContent-Type: text/plain\n"
        "Content-Disposition: attachment; filename=a.txt\n",
        "Subject:\nDate:\tnot a date\nMessage-Id:  <spaced>  \n"
        "Content-Type: message/partial; id=\"p\"; number=1; total=2\n",
        "Mime-Version: 1.0\n"
        "Content-Type: message/external-body; access-type=local-file; name=\"/tmp/x\"\n"
        "\nSubject: in the external block\nDate: Wed, 27 Jan 1999 10:00:00 +0000\n",
    };
    std::string box;
    for (const char* block : blocks)
        box += std::string("From someone Mon Jan 25 10:00:00 1999\n") + block + "\nbody\n\n";
    Write("box", box);
    auto folder = Open("box");
    ASSERT_TRUE(folder->Scan());
    ASSERT_EQ(folder->MsgCount(), std::size(blocks));
    for (unsigned i = 0; i < std::size(blocks); ++i) {
        SCOPED_TRACE(blocks[i]);
        MsgC* scanned = folder->MsgAt(i);
        EXPECT_TRUE(scanned->HeadersDropped());
        TestMsg full(Write("whole" + std::to_string(i), std::string(blocks[i]) + "\nbody\n"),
                     nullptr);
        EXPECT_EQ(SubjectOf(scanned), SubjectOf(&full));
        StringC scannedDate, fullDate;
        EXPECT_EQ(scanned->GetDateText(scannedDate), full.GetDateText(fullDate));
        EXPECT_EQ(Str(scannedDate), Str(fullDate));
        EXPECT_EQ(scanned->Date(), full.Date());
        EXPECT_EQ(Str(scanned->Id()), Str(full.Id()));
        EXPECT_EQ(scanned->Status(), full.Status());
        EXPECT_STREQ(scanned->ThreadKey() ? scanned->ThreadKey() : "(none)",
                     full.ThreadKey() ? full.ThreadKey() : "(none)");
        // Without a From line the folder takes its separator's sender.
        if (full.From()) {
            ASSERT_NE(scanned->From(), nullptr);
            EXPECT_EQ(Str(scanned->From()->address), Str(full.From()->address));
            StringC scannedName, fullName;
            if (scanned->From()->name)
                scanned->From()->name->GetText(scannedName);
            if (full.From()->name)
                full.From()->name->GetText(fullName);
            EXPECT_EQ(Str(scannedName), Str(fullName));
        }
    }
}

// A find or a copy reads the lines again and lets them go: the texts the
// list keeps for them are not kept once more each time.
TEST_F(UnixFolderTest, LinesReadAgainAndLetGoKeepNoMoreTexts)
{
    Write("box", Msg(1) + Msg(2) + "From bare Mon Jan 25 10:00:00 1999\nSubject: bare\n\nx\n\n");
    auto folder = Open("box");
    ASSERT_TRUE(folder->Scan());
    size_t kept = folder->ListTexts().TextsKept();
    for (int round = 0; round < 3; ++round) {
        for (unsigned i = 0; i < folder->MsgCount(); ++i) {
            MsgC* message = folder->MsgAt(i);
            ASSERT_NE(message->Headers(), nullptr);
            message->LetHeadersGo();
            EXPECT_TRUE(message->HeadersDropped());
        }
    }
    EXPECT_EQ(folder->ListTexts().TextsKept(), kept);
    EXPECT_EQ(SubjectOf(folder->MsgAt(1)), "message 2");
    EXPECT_EQ(SubjectOf(folder->MsgAt(2)), "bare");
}

// The scan lets each message's header lines go and keeps what the list
// shows; whatever asks for the lines later gets them as they stand in the
// file, also after a save moved the message.
TEST_F(UnixFolderTest, HeaderLinesComeBackAsTheyStandInTheFile)
{
    std::string extra = "To: Ann <ann@example.org>, bob@example.org\nCc: carol@example.org\n"
                        "Received: from a\n\tby b\nX-Other: =?utf-8?q?caf=C3=A9?=\n";
    std::string box = Msg(1) + Msg(2, "", extra) +
                      "From bare Mon Jan 25 10:00:00 1999\nSubject: bare\n\nx\n\n";
    Write("box", box);
    auto folder = Open("box");
    ASSERT_TRUE(folder->Scan());
    ASSERT_EQ(folder->MsgCount(), 3u);
    MsgC* second = folder->MsgAt(1);
    EXPECT_TRUE(second->HeadersDropped());
    // What the rows need comes without reading the lines again.
    EXPECT_EQ(SubjectOf(second), "message 2");
    EXPECT_EQ(Str(second->From()->address), "sender2@example.org");
    EXPECT_EQ(Str(second->Id()), "<2@example.org>");
    EXPECT_TRUE(second->HeadersDropped());

    ASSERT_NE(second->To(), nullptr);
    EXPECT_FALSE(second->HeadersDropped());
    EXPECT_EQ(Str(second->To()->next->address), "bob@example.org");
    EXPECT_EQ(Str(second->Cc()->address), "carol@example.org");
    std::vector<std::string> lines;
    for (HeaderC* header = second->Headers(); header; header = header->next)
        lines.push_back(Str(header->raw));
    EXPECT_EQ(lines, (std::vector<std::string>{"From: sender2@example.org", "Subject: message 2",
                                               "Message-ID: <2@example.org>",
                                               "To: Ann <ann@example.org>, bob@example.org",
                                               "Cc: carol@example.org", "Received: from a\n\tby b",
                                               "X-Other: =?utf-8?q?caf=C3=A9?="}));

    // A save reads the lines for its copy and lets them go again; read
    // after it, they come from where the save put the message, and the bare
    // one gets its separator's From again.
    MsgC* bare = folder->MsgAt(2);
    folder->MsgAt(0)->SetDeleted();
    bare->SetRead();
    ASSERT_TRUE(folder->Save());
    EXPECT_TRUE(bare->HeadersDropped());
    ASSERT_NE(bare->Header("Subject"), nullptr);
    EXPECT_EQ(Str(bare->Header("Subject")->raw), "Subject: bare");
    ASSERT_NE(bare->Header("From"), nullptr);
    EXPECT_EQ(Str(bare->Header("From")->raw), "From: bare");
    EXPECT_EQ(BodyOf(bare), "x\n");
    ASSERT_TRUE(folder->Save());
    EXPECT_EQ(Read(Path("box")),
              Msg(2, "", extra) +
                  "From bare Mon Jan 25 10:00:00 1999\nSubject: bare\nStatus: RO\n\nx\n\n");
    EXPECT_TRUE(reports.Entries().empty()) << reports.AllText();
}

// A save copies a message whose lines it does not hold as it stands in the
// file, where writing its lines one by one gives the same bytes; the two
// ways must agree for every kind of block.  One copy of the folder is
// saved with every message's lines read (written line by line), the other
// straight after the scan.
TEST_F(UnixFolderTest, SaveCopiesWhatTheLinesWouldGiveBack)
{
    auto message = [](const std::string& name, const std::string& headers,
                      const std::string& rest) {
        return "From " + name + " Mon Jan 25 10:00:00 1999\nSubject: " + name + "\n" + headers +
               rest;
    };
    const std::string external =
        "Content-Type: message/external-body; access-type=local-file; name=\"/tmp/x\"\n";
    std::string box = message("plain", "", "\nbody\n\n") +
                      message("read", "Status: RO\n", "\nbody\n\n") +
                      message("unread", "Status: O\n", "\nbody\n\n") +
                      message("added", "", "\nbody\n\n") +
                      message("middle", "Status: RO\nX-After: 1\n", "\nbody\n\n") +
                      message("twice", "Status: RO\nStatus: RO\n", "\nbody\n\n") +
                      message("lower", "status: RO\n", "\nbody\n\n") +
                      message("spaced", "Status : RO\n", "\nbody\n\n") +
                      message("length", "Content-Length: 5\n", "\nbody\n\n") +
                      message("wrong-length", "Content-Length: 99\n", "\nbody\n\n") +
                      message("crlf", "X-Crlf: 1\r\n", "\r\nbody\r\n\n") +
                      message("folded", "Received: a\n\tb\n \nX-No-Colon\n", "\nbody\n\n") +
                      message("external", external, "\nContent-Type: text/plain\n\nx\n\n") +
                      message("escaped", "", "\n>From me Mon Jan 25 10:00:00 1999\n\n") +
                      message("bare", "X-Bare: 1\n", "") +
                      "From empty Mon Jan 25 10:00:00 1999\n\nempty block\n\n" +
                      message("deleted", "", "\ngone\n\n") +
                      message("last", "Status: RO\n", "\nno newline");
    Write("lines", box);
    Write("copied", box);
    for (const char* name : {"lines", "copied"}) {
        auto folder = Open(name);
        ASSERT_TRUE(folder->Scan());
        ASSERT_EQ(folder->MsgCount(), 18u) << name;
        for (unsigned i = 0; i < folder->MsgCount(); ++i) {
            MsgC* msg = folder->MsgAt(i);
            if (name == std::string("lines"))
                msg->Headers();
            std::string subject = SubjectOf(msg);
            if (subject == "unread" || subject == "middle" || subject == "added")
                msg->SetRead();
            if (subject == "deleted")
                msg->SetDeleted();
        }
        ASSERT_TRUE(folder->Save()) << name;
    }
    std::string lines = Read(Path("lines"));
    EXPECT_EQ(Read(Path("copied")), lines);
    // The copy gives back what needs no change.
    EXPECT_NE(lines.find(message("read", "Status: RO\n", "\nbody\n\n")), std::string::npos);
    EXPECT_NE(lines.find(message("length", "Content-Length: 5\n", "\nbody\n\n")),
              std::string::npos);
    EXPECT_NE(lines.find(message("added", "Status: RO\n", "\nbody\n\n")), std::string::npos);
    EXPECT_EQ(lines.find("gone"), std::string::npos);
    // An external body keeps its own header block and its body.
    const std::string externalRest = message("external", external,
                                             "\nContent-Type: text/plain\n\nx\n\n");
    EXPECT_NE(lines.find(externalRest), std::string::npos);
    // A second save of the saved files, now with their index files and
    // status lines, agrees too.
    for (const char* name : {"lines", "copied"}) {
        auto again = Open(name);
        ASSERT_TRUE(again->Scan());
        if (name == std::string("lines")) {
            for (unsigned i = 0; i < again->MsgCount(); ++i)
                again->MsgAt(i)->Headers();
        }
        again->MsgAt(0)->SetDeleted();
        ASSERT_TRUE(again->Save()) << name;
    }
    EXPECT_EQ(Read(Path("copied")), Read(Path("lines")));
    EXPECT_NE(Read(Path("lines")).find(externalRest), std::string::npos);
}

// A header block of nothing but a status line, or of no line at all,
// keeps its empty line: the body's first line must not become a header.
TEST_F(UnixFolderTest, NearlyEmptyHeaderBlocksKeepTheirEmptyLine)
{
    std::string statusOnly =
        "From a Mon Jan 25 10:00:00 1999\nStatus: RO\n\nNote: not a header\n\n";
    std::string none = "From b Mon Jan 25 10:00:00 1999\n\nSubject: not a header\n\n";
    Write("box", statusOnly + none);
    for (int round = 0; round < 2; ++round) {
        auto folder = Open("box");
        ASSERT_TRUE(folder->Scan());
        ASSERT_EQ(folder->MsgCount(), 2u);
        EXPECT_EQ(BodyOf(folder->MsgAt(0)), "Note: not a header\n");
        EXPECT_EQ(SubjectOf(folder->MsgAt(1)), "[No subject]");
        EXPECT_EQ(BodyOf(folder->MsgAt(1)), "Subject: not a header\n");
        ASSERT_TRUE(folder->Save());
        EXPECT_EQ(Read(Path("box")), statusOnly + none);
    }
}

// A list archive gives each sender as "user at host" on its separator
// lines: its messages are read one by one, as Python's mailbox module
// splits them, and a save keeps each whole.
TEST_F(UnixFolderTest, ListArchiveSeparatorsSplitAsPythonSplitsThem)
{
    std::string box;
    for (int n = 1; n <= 3; ++n) {
        std::string id = std::to_string(n);
        box += "From user" + id + " at example.org  Tue Jul 10 11:29:4" + id +
               " 2012\nFrom: user" + id + " at example.org (User)\nSubject: post " + id +
               "\nMessage-ID: <" + id + "@lists.example.org>\n\nposted text " + id + "\n\n";
    }
    Write("archive", box);
    CensusT python = LocalCensus(CensusFormat::Mbox, Path("archive"), LineEnds::Exact);
    ASSERT_EQ(python.size(), 3u);
    auto folder = Open("archive");
    ASSERT_TRUE(folder->opened);
    ASSERT_TRUE(folder->Scan());
    ASSERT_EQ(folder->MsgCount(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(SubjectOf(folder->MsgAt(i)), "post " + std::to_string(i + 1));
        EXPECT_EQ(BodyOf(folder->MsgAt(i)), "posted text " + std::to_string(i + 1) + "\n");
    }
    folder->MsgAt(1)->SetRead();
    ASSERT_TRUE(folder->Save());
    EXPECT_EQ(LocalCensus(CensusFormat::Mbox, Path("archive"), LineEnds::Exact), python);
}

// A right Content-Length line stays as it stands through a save, whatever
// the type of the body it counts: the stored bytes decide it, not what the
// part tree makes of them (an external body's phantom part holds none).
TEST_F(UnixFolderTest, RightContentLengthsStayThroughASave)
{
    struct Case {
        const char* name;
        const char* type;
        const char* body;
    } cases[] = {
        {"plain", "text/plain", "two\nlines\n"},
        {"external", "message/external-body; access-type=local-file; name=\"/tmp/x\"",
         "Content-Type: text/plain; charset=utf-8\n\n"},
        {"external-text", "message/external-body; access-type=local-file; name=\"/tmp/y\"",
         "Content-Type: text/plain\n\nsome words that are not the file\n"},
        {"rfc822", "message/rfc822", "Subject: inner\n\ninner body\n"},
        {"partial", "message/partial; id=\"p@x\"; number=1; total=2",
         "Subject: whole\n\nfirst half\n"},
        {"multipart", "multipart/mixed; boundary=b",
         "--b\nContent-Type: text/plain\n\npart\n--b--\n"},
        {"crlf", "text/plain", "a line\r\n"},
    };
    auto message = [](const Case& c) {
        std::string body = c.body;
        return "From me Mon Jan 25 10:00:00 1999\nSubject: " + std::string(c.name) +
               "\nMIME-Version: 1.0\nContent-Type: " + c.type +
               "\nContent-Length: " + std::to_string(body.size()) + "\nStatus: RO\n\n" +
               body + "\n";
    };
    for (const Case& c : cases) {
        std::string gone = message({"gone", "text/plain", "deleted\n"});
        std::string kept = message({"kept", "text/plain", "kept\n"});
        Write("box", gone + kept + message(c));
        // Without the index, then with the index the save wrote, the
        // header lines let go and then read.
        for (int round = 0; round < 3; ++round) {
            bool lines = round == 2;
            auto folder = Open("box");
            ASSERT_TRUE(folder->Scan());
            ASSERT_EQ(folder->MsgCount(), round ? 2u : 3u) << c.name;
            for (unsigned i = 0; lines && i < folder->MsgCount(); ++i) {
                folder->MsgAt(i)->Headers();
                folder->MsgAt(i)->Body();
            }
            if (round == 0)
                folder->MsgAt(0)->SetDeleted();
            else
                folder->MsgAt(0)->SetRead();
            ASSERT_TRUE(folder->Save()) << c.name;
            EXPECT_EQ(Read(Path("box")), kept + message(c)) << c.name << " round " << round;
            // A second save of the folder as the first left it.
            folder->MsgAt(0)->SetReplied();
            ASSERT_TRUE(folder->Save()) << c.name;
            EXPECT_EQ(Read(Path("box")), kept + message(c)) << c.name << " again " << round;
        }
    }
}

// A body whose MIME structure is broken is scanned once: its errors are
// shown when it is read, not again at every save.
TEST_F(UnixFolderTest, BrokenBodyIsScannedOnce)
{
    std::string broken = Msg(
        1, "--zz\nContent-Type: text/plain\n\npart one\n--zz\nContent-Type: text/plain\n\n",
        "Content-Type: multipart/mixed; boundary=\"zz\"\n");
    Write("box", broken + Msg(2));
    auto folder = Open("box");
    ASSERT_TRUE(folder->Scan());
    ASSERT_EQ(folder->MsgCount(), 2u);
    folder->MsgAt(0)->Body();
    folder->MsgAt(0)->Body();
    std::string first = reports.AllText();
    EXPECT_NE(first.find("Cannot find closing boundary"), std::string::npos);
    reports.Clear();
    ASSERT_TRUE(folder->Save());
    folder->MsgAt(0)->Body();
    EXPECT_EQ(reports.AllText(), "");
    EXPECT_EQ(Read(Path("box")), broken + Msg(2));
}

TEST_F(UnixFolderTest, EscapedFromLinesShowUnescaped)
{
    Write("box", Msg(1, ">From me Mon Jan 25 10:00:00 1999\n>From here\n"));
    auto folder = Open("box");
    ASSERT_TRUE(folder->Scan());
    MsgC* message = folder->MsgAt(0);
    EXPECT_EQ(BodyOf(message), "From me Mon Jan 25 10:00:00 1999\n>From here\n");
    EXPECT_TRUE(message->IsSafeFroms());
    EXPECT_FALSE(message->IsOpenFroms());
    EXPECT_TRUE(message->IsFromsChecked());
}

// A search's first pass over a folder just opened reads each body once
// (the check of its "From " lines takes the text the search reads) and
// keeps nothing of what it read, part trees and header lines alike.
TEST_F(UnixFolderTest, ASearchPassReadsEachBodyOnceAndKeepsNothing)
{
    std::string big;
    for (int n = 0; n < 20000; ++n)
        big += "The quick brown fox jumps over the lazy dog, line " + std::to_string(n) + ".\n";
    const std::string multipart =
        "--b\nContent-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: base64\n\n"
        "YSBuZWVkbGUgaGVyZQo=\n--b--\n";
    const std::string text =
        Msg(1, big) + Msg(2, ">From me Mon Jan 25 10:00:00 1999\n" + big) +
        Msg(3, multipart, "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b\"\n") +
        Msg(4, big);
    Write("box", text);
    auto folder = Open("box");
    ASSERT_TRUE(folder->Scan());
    ASSERT_EQ(folder->MsgCount(), 4u);
    std::vector<bool> found;
    folder->KeepStorageOpen(true);
    uint64_t before = BytesReadByProcess();
    for (unsigned i = 0; i < folder->MsgCount(); ++i) {
        MsgC* message = folder->MsgAt(i);
        EXPECT_FALSE(message->RootHeld());
        found.push_back(message->TestAndLetGo([message] {
            return message->BodyTextFound([](const CharSpanC& text) {
                return text.StartsWith("From me ", 8, 0, true) || text.Find("needle", 6, 0, true);
            });
        }));
        EXPECT_FALSE(message->RootHeld());
        EXPECT_TRUE(message->HeadersDropped());
    }
    uint64_t read = BytesReadByProcess() - before;
    folder->KeepStorageOpen(false);
    EXPECT_EQ(found, (std::vector<bool>{false, true, true, false}));
    EXPECT_LE(read, text.size() * 5 / 4);
}

// One test of a message that searches its header values and then its
// body, as the find dialog's and a Message term do, reads the stored
// header block once: the body read goes on where the block's stopped.
// Blocks larger than the folder stream's buffer are read from the file
// each time they are read, so the bytes the process reads count them.
TEST_F(UnixFolderTest, ATestOfHeadersAndBodyReadsTheBlockOnce)
{
    const std::string note = "X-Note: " + std::string(400000, 'a') + "\n";
    const std::string text = Msg(1, "", note) + Msg(2, "", note);
    Write("box", text);
    auto folder = Open("box");
    ASSERT_TRUE(folder->Scan());
    ASSERT_EQ(folder->MsgCount(), 2u);
    auto found = [](const CharSpanC& value) {
        return value.Find("needle", 6, 0, true) != nullptr;
    };
    folder->KeepStorageOpen(true);
    uint64_t before = BytesReadByProcess();
    for (unsigned i = 0; i < folder->MsgCount(); ++i) {
        MsgC* message = folder->MsgAt(i);
        ASSERT_FALSE(message->RootHeld());
        EXPECT_FALSE(message->TestAndLetGo([&] {
            return message->HeaderValueFound(found, true) || message->BodyTextFound(found);
        }));
    }
    uint64_t read = BytesReadByProcess() - before;
    folder->KeepStorageOpen(false);
    EXPECT_GE(read, 2 * note.size());
    EXPECT_LE(read, text.size() * 5 / 4);
}

// What one search of every message finds: each body searched for "needle"
// (decoded parts included) and "From me" (an escaped line reads unescaped).
std::vector<bool> SearchEveryBody(FolderC& folder)
{
    std::vector<bool> found;
    for (unsigned i = 0; i < folder.MsgCount(); ++i) {
        MsgC* message = folder.MsgAt(i);
        found.push_back(message->TestAndLetGo([message] {
            return message->BodyTextFound([](const CharSpanC& text) {
                return text.StartsWith("From me ", 8, 0, true) || text.Find("needle", 6, 0, true);
            });
        }));
    }
    return found;
}

// A search pass holds its index rewrites (the first reading of each body
// records its "From " lines) and writes them once, as it ends.  A run that
// ends before that write, or in the middle of it, leaves an index that is
// read as it was or found stale, never misread: the folder reopened from
// it finds the same messages and reads each body as before.
TEST_F(UnixFolderTest, HeldIndexRewritesLostOrCutShortAreNeverMisread)
{
    const std::string multipart =
        "--b\nContent-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: base64\n\n"
        "YSBuZWVkbGUgaGVyZQo=\n--b--\n";
    Write("box", Msg(1) + Msg(2, ">From me Mon Jan 25 10:00:00 1999\nhere\n") +
                     Msg(3, multipart,
                         "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b\"\n") +
                     Msg(4, "a needle\n"));
    const std::vector<bool> expected{false, true, true, true};
    std::string before, after;
    {
        auto folder = Open("box");
        ASSERT_TRUE(folder->Scan());
        before = Read(Str(folder->IndexFile()));
        folder->KeepStorageOpen(true);
        folder->HoldIndexRewrites(true);
        EXPECT_EQ(SearchEveryBody(*folder), expected);
        // Nothing is written while the pass runs.
        EXPECT_EQ(Read(Str(folder->IndexFile())), before);
        folder->HoldIndexRewrites(false);
        folder->KeepStorageOpen(false);
        after = Read(Str(folder->IndexFile()));
        ASSERT_EQ(after.size(), before.size());
        EXPECT_NE(after, before);
    }
    // The index as the pass left it, as before it (the write lost) and cut
    // off at every few bytes (killed in the middle of the write).
    std::vector<std::string> indexes{after, before};
    for (size_t cut = 1; cut < after.size(); cut += 5)
        indexes.push_back(after.substr(0, cut) + before.substr(cut));
    for (size_t k = 0; k < indexes.size(); ++k) {
        SCOPED_TRACE("index " + std::to_string(k));
        auto folder = Open("box");
        std::ofstream(Str(folder->IndexFile()), std::ios::binary) << indexes[k];
        ASSERT_TRUE(folder->Scan());
        ASSERT_EQ(folder->MsgCount(), 4u);
        for (unsigned i = 0; i < 4; ++i) {
            MsgC* message = folder->MsgAt(i);
            EXPECT_EQ(SubjectOf(message), "message " + std::to_string(i + 1));
            if (message->IsFromsChecked())
                EXPECT_EQ(message->IsSafeFroms(), i == 1);
            else
                EXPECT_NE(k, 0u);
        }
        EXPECT_EQ(SearchEveryBody(*folder), expected);
        EXPECT_EQ(BodyOf(folder->MsgAt(1)), "From me Mon Jan 25 10:00:00 1999\nhere\n");
    }
}

// A search of header values that rules messages out on their stored
// header block finds what reading every header line finds: folds, CR LF
// line ends, encoded words, 8-bit values, a Subject whose reply prefixes
// are joined, the sender of the separator line, a field's name.  Bodies
// likewise, whatever their encoding and character set.
TEST_F(UnixFolderTest, SearchesWithoutTheLinesFindWhatTheLinesHold)
{
    const struct {
        const char* pattern;
        const char* extra;  // header lines
        const char* body;
        bool inHeaders, inBody;
    } cases[] = {
        {"zebra crossing", "X-Note: a zebra\n crossing\n", "", true, false},
        {"zebra crossing", "X-Note: a zebra\r\n crossing\r\n", "", true, false},
        {"zebra crossing", "X-Note: =?utf-8?q?zebra_crossing?=\n", "", true, false},
        {"caf\xc3\xa9", "X-Note: caf\xe9\n", "", true, false},
        {"Re[2]: zebra", "X-Subject: Re: Re: zebra\n", "", false, false},
        // An enclosed message's Subject is none of the message's lines.
        {"Re[2]: zebra", "MIME-Version: 1.0\nContent-Type: message/rfc822\n",
         "Subject: Re: Re: zebra\n\nzebra\n", false, false},
        {"Subject", "", "", false, false},
        {"zebra", "", "a zebra here\n", false, true},
        {"zebra", "MIME-Version: 1.0\nContent-Transfer-Encoding: base64\n", "YSB6ZWJyYQo=\n",
         false, true},
        {"zebra", "MIME-Version: 1.0\nContent-Transfer-Encoding: quoted-printable\n",
         "a ze=\nbra\n", false, true},
        {"caf\xc3\xa9", "MIME-Version: 1.0\nContent-Type: text/plain; charset=iso-8859-1\n",
         "caf\xe9\n", false, true},
        {"zebra", "MIME-Version: 1.0\nContent-Type: text/plain;\n charset=\"utf-7\"\n",
         "+AHoAZQBiAHIAYQ-\n", false, true},
        // Of two base64 parts only the text is searched decoded.
        {"zebra", "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b\"\n",
         "--b\nContent-Type: application/octet-stream\nContent-Transfer-Encoding: base64\n\n"
         "AAEC\n--b\nContent-Transfer-Encoding: base64\n\nYSB6ZWJyYQo=\n--b--\n",
         false, true},
        {"zebra", "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b\"\n",
         "--b\nContent-Type: application/octet-stream\nContent-Transfer-Encoding: base64\n\n"
         "YSB6ZWJyYQo=\n--b--\n",
         false, false},
    };
    std::string box;
    int n = 0;
    for (const auto& c : cases)
        box += Msg(++n, c.body[0] ? c.body : "nothing\n", c.extra);
    // Its Subject line joins the prefixes; without a From line the sender
    // of the separator line becomes one.
    box += "From bob@example.org Mon Jan 25 10:00:00 1999\nSubject: Re: Re: zebra\n\nx\n\n";
    Write("box", box);
    auto folder = Open("box");
    ASSERT_TRUE(folder->Scan());
    ASSERT_EQ(folder->MsgCount(), n + 1u);
    auto search = [](MsgC* message, const std::string& pattern, bool body) {
        auto found = [&pattern](const CharSpanC& text) {
            return text.Find(pattern.data(), static_cast<unsigned>(pattern.size()), 0, true) !=
                   nullptr;
        };
        return message->TestAndLetGo([&] {
            return body ? message->BodyTextFound(found) : message->HeaderValueFound(found, true);
        });
    };
    for (int i = 0; i <= n; ++i) {
        SCOPED_TRACE("message " + std::to_string(i + 1));
        MsgC* message = folder->MsgAt(static_cast<unsigned>(i));
        std::vector<std::pair<std::string, std::pair<bool, bool>>> checks;
        if (i < n)
            checks.push_back({cases[i].pattern, {cases[i].inHeaders, cases[i].inBody}});
        else
            checks = {{"Re[2]: zebra", {true, false}}, {"bob@example.org", {true, false}}};
        ASSERT_FALSE(message->RootHeld());
        // Then the same with the lines and the part tree read first.
        for (bool held : {false, true}) {
            if (held)
                message->Body();
            for (const auto& check : checks) {
                SCOPED_TRACE(check.first + (held ? " held" : ""));
                EXPECT_EQ(search(message, check.first, false), check.second.first);
                EXPECT_EQ(search(message, check.first, true), check.second.second);
            }
            EXPECT_EQ(message->RootHeld(), held);
        }
    }
}

// The charset facts are one table: a name added to it is read alike by the
// text shown and by a search that decides on the stored message whether
// to build its part tree, in a single body and in a multipart's part.
// UTF-8 text under a label the table does not know reads as Latin-1;
// added as UTF-8, as stored, and the search then builds no tree.
TEST_F(UnixFolderTest, ACharsetAddedToTheTableIsShownAndSearchedAlike)
{
    const std::string text = "caf\xc3\xa9 zebra\n";
    const std::string type = "Content-Type: text/plain; charset=x-mail-utf8\n";
    Write("box", Msg(1, text, "MIME-Version: 1.0\n" + type) +
                     Msg(2, "--b\n" + type + "\n" + text + "--b--\n",
                         "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b\"\n"));
    auto folder = Open("box");
    ASSERT_TRUE(folder->Scan());
    ASSERT_EQ(folder->MsgCount(), 2u);
    // The texts a search looks in, the stored body first, and whether it
    // built the message's part tree to read them.
    auto searched = [](MsgC* message, bool& built) {
        std::vector<std::string> texts;
        message->TestAndLetGo([&] {
            message->BodyTextFound([&texts](const CharSpanC& t) {
                texts.emplace_back(t.data, t.length);
                return false;
            });
            built = message->RootHeld();
            return true;
        });
        return texts;
    };
    // The stored body, then the text part's text as the reading window
    // shows it when that is not its stored text.
    auto shown = [](MsgC* message) {
        std::vector<std::string> texts;
        message->TestAndLetGo([&] {
            StringC body, stored, data, text;
            message->GetBodyText(body);
            texts.emplace_back(body.data, body.length);
            MsgPartC* part = message->Body();
            if (part->child)
                part = part->child;
            message->GetPartText(part, stored, PartPieces::Body);
            message->GetPartData(part, data);
            part->AppendTextAsUtf8(data, text);
            if (!CharSpanC(text).Equals(stored))
                texts.emplace_back(text.data, text.length);
            return true;
        });
        return texts;
    };
    for (bool added : {false, true}) {
        std::unique_ptr<CharsetEntryC> entry;
        if (added)
            entry = std::make_unique<CharsetEntryC>("x-mail-utf8", CharsetKind::Utf8);
        for (unsigned i = 0; i < 2; ++i) {
            SCOPED_TRACE("message " + std::to_string(i + 1) + (added ? " added" : ""));
            MsgC* message = folder->MsgAt(i);
            ASSERT_FALSE(message->RootHeld());
            bool built = true;
            std::vector<std::string> texts = searched(message, built);
            EXPECT_EQ(texts, shown(message));
            EXPECT_EQ(texts.size(), added ? 1u : 2u);
            EXPECT_EQ(built, !added);
        }
    }
}

TEST_F(UnixFolderTest, NewMailReadsOnlyWhatWasAppended)
{
    Write("box", Msg(1) + Msg(2));
    auto folder = Open("box");
    ASSERT_TRUE(folder->Scan());
    EXPECT_FALSE(folder->NewMail());
    {
        std::ofstream out(Path("box"), std::ios::app | std::ios::binary);
        out << Msg(3) << Msg(4);
    }
    MsgC* first = folder->MsgAt(0);
    EXPECT_TRUE(folder->NewMail());
    ASSERT_EQ(folder->MsgCount(), 4u);
    EXPECT_EQ(folder->MsgAt(0), first);
    EXPECT_EQ(SubjectOf(folder->MsgAt(3)), "message 4");
    EXPECT_EQ(BodyOf(folder->MsgAt(3)), "Body 4\n");

    // A file rewritten behind the folder's back is read again.
    reports.Clear();
    Write("box", Msg(7) + Msg(8) + Msg(9) + Msg(10) + Msg(11));
    EXPECT_TRUE(folder->NewMail());
    ASSERT_EQ(folder->MsgCount(), 5u);
    EXPECT_EQ(SubjectOf(folder->MsgAt(0)), "message 7");
    EXPECT_NE(reports.AllText().find("appears to be different than I think it should be"),
              std::string::npos);

    // A shrunk file too.
    reports.Clear();
    Write("box", Msg(12));
    folder->NewMail();
    ASSERT_EQ(folder->MsgCount(), 1u);
    EXPECT_NE(reports.AllText().find(" has shrunk from "), std::string::npos);
}

// A save first reads what was delivered since the last check, so a save
// never drops it.
TEST_F(UnixFolderTest, SaveKeepsMailDeliveredSinceTheLastCheck)
{
    Write("box", Msg(1) + Msg(2));
    auto folder = Open("box");
    ASSERT_TRUE(folder->Scan());
    folder->MsgAt(0)->SetDeleted();
    {
        std::ofstream out(Path("box"), std::ios::app | std::ios::binary);
        out << Msg(3);
    }
    ASSERT_TRUE(folder->Save());
    EXPECT_EQ(Read(Path("box")), Msg(2) + Msg(3));
    ASSERT_EQ(folder->MsgCount(), 2u);
}

TEST_F(UnixFolderTest, StaleIndexCountsAreMeasuredAgain)
{
    Write("box", Msg(1) + Msg(2, "short\n") + Msg(3));
    {
        auto folder = Open("box");
        ASSERT_TRUE(folder->Scan());
    }
    // Another program makes message 2's body longer, and the index file
    // still holds the old counts: the body is not cut at them.
    std::string longer = "short\nand a second line\nand a third\n";
    Write("box", Msg(1) + Msg(2, longer) + Msg(3));
    auto folder = Open("box");
    ASSERT_TRUE(folder->Scan());
    ASSERT_EQ(folder->MsgCount(), 3u);
    EXPECT_EQ(BodyOf(folder->MsgAt(1)), longer);
    EXPECT_EQ(folder->MsgAt(1)->BodyLines(), 3);
    EXPECT_EQ(SubjectOf(folder->MsgAt(2)), "message 3");
    ASSERT_TRUE(folder->Save());
    EXPECT_EQ(Read(Path("box")), Msg(1) + Msg(2, longer) + Msg(3));
}

// A folder reached through a link is saved where the link points.
TEST_F(UnixFolderTest, LinkedFolderIsSavedWhereTheLinkPoints)
{
    Write("real", Msg(1) + Msg(2));
    ASSERT_EQ(symlink(Path("real").c_str(), Path("link").c_str()), 0);
    auto folder = Open("link");
    ASSERT_TRUE(folder->Scan());
    folder->MsgAt(0)->SetDeleted();
    ASSERT_TRUE(folder->Save());
    struct stat status;
    ASSERT_EQ(lstat(Path("link").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(Read(Path("real")), Msg(2));
}

TEST_F(UnixFolderTest, AppendsWriteEveryFormatsSeparator)
{
    Write("box", Msg(1).substr(0, Msg(1).size() - 2));  // ends without a newline
    Write("mmdf", "");
    auto folder = Open("box");
    MmdfFolderC mmdf(Path("mmdf").c_str(), false);
    ASSERT_TRUE(folder->Scan());
    ASSERT_TRUE(mmdf.Scan());
    // From here into the MMDF folder and back: the separator line is made
    // from the From address and the date.
    Write("body", "From me Mon Jan 25 10:00:00 1999\nline\n");
    HeaderC headers(CharSpanC("Subject: from a file"));
    ASSERT_TRUE(mmdf.AddFile(&headers, Path("body").c_str()));
    ASSERT_EQ(mmdf.MsgCount(), 1u);
    ASSERT_TRUE(folder->AddMsg(mmdf.MsgAt(0)));
    ASSERT_EQ(folder->MsgCount(), 2u);
    EXPECT_EQ(BodyOf(folder->MsgAt(0)), "Body 1");
    EXPECT_EQ(BodyOf(folder->MsgAt(1)), "From me Mon Jan 25 10:00:00 1999\nline\n");
    std::string text = Read(Path("box"));
    EXPECT_NE(text.find("\nFrom unknown "), std::string::npos);
    EXPECT_NE(text.find("\n>From me Mon Jan 25"), std::string::npos);
}

// Messages copied into another folder arrive as they stand, whether their
// own folder's file is open meanwhile or not, one after another and, from
// the folder itself, behind its own last message.
TEST_F(UnixFolderTest, CopiedMessagesArriveAsTheyStand)
{
    std::string box = Msg(1) + Msg(2, "two\nlines\n") + Msg(3);
    Write("box", box);
    Write("copies", "");
    auto source = Open("box");
    auto target = Open("copies");
    ASSERT_TRUE(source->Scan());
    ASSERT_TRUE(target->Scan());
    for (unsigned i = 0; i < source->MsgCount(); ++i)
        ASSERT_TRUE(target->AddMsg(source->MsgAt(i))) << i;
    EXPECT_EQ(Read(Path("copies")), box);
    source->KeepStorageOpen(true);
    ASSERT_TRUE(target->AddMsg(source->MsgAt(1)));
    source->KeepStorageOpen(false);
    ASSERT_TRUE(source->AddMsg(source->MsgAt(0)));
    EXPECT_EQ(Read(Path("copies")), box + Msg(2, "two\nlines\n"));
    EXPECT_EQ(Read(Path("box")), box + Msg(1));
    ASSERT_EQ(target->MsgCount(), 4u);
    EXPECT_EQ(BodyOf(target->MsgAt(3)), "two\nlines\n");
}

// A shape real senders write: the header block runs straight into the
// preamble and the first delimiter, with no empty line.
const std::string runOnMessage =
    "From ann@example.org Mon Jan 25 10:00:00 1999\n"
    "Message-ID: <prices@example.org>\n"
    "Date: Mon, 25 Jan 1999 10:00:00 +0100\n"
    "From: Ann <ann@example.org>\n"
    "MIME-Version: 1.0\n"
    "To: bob@example.org\n"
    "Subject: Preise\n"
    "Content-Type: multipart/alternative;\n"
    " boundary=\"------------0A1B2C3D4E5F\"\n"
    "This is a multi-part message in MIME format.\n"
    "--------------0A1B2C3D4E5F\n"
    "Content-Type: text/plain; charset=ISO-8859-1\n"
    "Content-Transfer-Encoding: 8bit\n"
    "\n"
    "Gr\xfc\xdf Gott, der Preis ist 5 \xa4.\n"
    "\n"
    "--------------0A1B2C3D4E5F\n"
    "Content-Type: text/html; charset=UTF-8\n"
    "Content-Transfer-Encoding: quoted-printable\n"
    "\n"
    "<html><body><p>Gr=C3=BC=C3=9F Gott, der Preis ist 5 =E2=82=AC.</p></body></html>\n"
    "\n"
    "--------------0A1B2C3D4E5F--\n"
    "\n";

// What the reader shows of a message, as the keys of Python's email
// package (MimeOracle.h) name it.
std::vector<std::pair<std::string, std::string>> Shown(MsgC* message)
{
    MsgPartC* root = message->Body();
    std::string names, parts;
    for (HeaderC* header = message->Headers(); header; header = header->next)
        names += (names.empty() ? "" : ",") + Str(header->key);
    std::vector<std::pair<std::string, std::string>> shown = {{"headers", names},
                                                              {"type", Str(root->typeText)}};
    int n = 0;
    for (MsgPartC* part = root->child; part; part = part->next, ++n) {
        std::string at = std::to_string(n) + ".";
        parts += (parts.empty() ? "" : ",") + Str(part->typeText);
        const CharSpanC* charset = part->ParamValue("charset");
        shown.push_back({at + "param:charset", charset ? Str(*charset) : "None"});
        StringC encoding, bytes, text;
        part->GetHeaderText("Content-Transfer-Encoding", encoding);
        shown.push_back({at + "cte", Str(encoding)});
        EXPECT_TRUE(message->GetPartData(part, bytes));
        part->AppendTextAsUtf8(bytes, text);
        shown.push_back({at + "text", Str(text)});
    }
    shown.push_back({"parts", parts});
    return shown;
}

// RFC 5322, 2.1: the block ends at the preamble, the first line that is
// no field, as Python's email package reads it.  A save writes the message
// back with only its status line added, and the folder opened again from
// its index reads it alike.
TEST_F(UnixFolderTest, HeaderBlockRunningIntoItsPreambleReadsAsPythonReadsIt)
{
    Write("box", runOnMessage + Msg(2));
    std::string alone = Write("alone", runOnMessage);
    auto folder = Open("box");
    ASSERT_TRUE(folder->Scan());
    ASSERT_EQ(folder->MsgCount(), 2u);
    MsgC* message = folder->MsgAt(0);
    ASSERT_EQ(message->Body()->kind, CT_MULTIPART_ALTERNATIVE);
    EXPECT_EQ(message->Body()->ChildCount(), 2);
    EXPECT_EQ(MimeMismatches(dir, alone, Shown(message)), "");
    EXPECT_EQ(SubjectOf(message), "Preise");
    EXPECT_EQ(SubjectOf(folder->MsgAt(1)), "message 2");

    message->SetRead();
    ASSERT_TRUE(folder->Save());
    std::string saved = runOnMessage;
    saved.insert(saved.find("This is a multi-part"), "Status: RO\n");
    EXPECT_EQ(Read(Path("box")), saved + Msg(2));
    Write("alone", saved);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "after the save" : "opened again");
        if (round == 1) {
            folder = Open("box");
            ASSERT_TRUE(folder->Scan());
        }
        StringC block;
        ASSERT_TRUE(folder->MsgAt(0)->GetHeaderBlock(block));
        EXPECT_EQ(Str(block),
                  saved.substr(saved.find('\n') + 1, saved.find("This is") - saved.find('\n') - 1));
        auto shown = Shown(folder->MsgAt(0));
        // The lines a reader held through the save are those it read before.
        if (round == 0)
            shown.erase(shown.begin());
        EXPECT_EQ(MimeMismatches(dir, alone, shown), "");
        EXPECT_EQ(BodyOf(folder->MsgAt(1)), "Body 2\n");
    }
    EXPECT_TRUE(reports.Entries().empty()) << reports.AllText();
}

// A message whose first line is already text has no header lines; a
// check for new mail still finds it where it was and reads on after it.
TEST_F(UnixFolderTest, NewMailAfterAMessageOfTextAlone)
{
    const std::string textAlone = "From a Mon Jan 25 10:00:00 1999\nplain text at once\n\n";
    Write("box", Msg(1) + textAlone);
    auto folder = Open("box");
    ASSERT_TRUE(folder->Scan());
    ASSERT_EQ(folder->MsgCount(), 2u);
    MsgC* second = folder->MsgAt(1);
    EXPECT_EQ(second->HeaderLines(), 0);
    EXPECT_EQ(BodyOf(second), "plain text at once\n");
    std::ofstream(Path("box"), std::ios::app | std::ios::binary) << Msg(3);
    EXPECT_TRUE(folder->NewMail());
    ASSERT_EQ(folder->MsgCount(), 3u);
    EXPECT_EQ(folder->MsgAt(1), second);
    EXPECT_EQ(SubjectOf(folder->MsgAt(2)), "message 3");
    EXPECT_TRUE(reports.Entries().empty()) << reports.AllText();
}

}  // namespace
