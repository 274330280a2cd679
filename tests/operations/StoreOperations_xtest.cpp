// What the user's own store operations do to the messages they touch, run
// through the program on its private X server: saving a folder that holds
// every type of message, saving to a folder, moving and expunging,
// archiving and automatic filing, and a re-read after another program's
// change with message/partial pieces present.  Every folder is read back
// with Python's mailbox module: each message kept must be byte for byte
// what it was (status lines aside), and none twice.
// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include <gtest/gtest.h>

#include "app/MailAppC.h"
#include "app/MainWinC.h"
#include "app/MainWinP.h"
#include "app/SaveMgrC.h"
#include "mailstore/FolderC.h"
#include "shell/ModalQuery.h"
#include "tests/support/MailAppFixture.h"
#include "tests/support/MailCensus.h"
#include "toolkit/VBoxC.h"

#include <Xm/Xm.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// A message as mutt stores it: its Content-Length and Lines lines right,
// then its Status line.  The line ends are the body's.
std::string Stored(const std::string& name, const std::string& subject,
                   const std::string& headers, const std::string& body,
                   const char* status = "RO")
{
    bool crlf = body.find("\r\n") != std::string::npos;
    const char* end = crlf ? "\r\n" : "\n";
    std::string text = "From sender@example.org Mon Dec 14 10:00:00 2026\n";
    for (const std::string& line :
         {std::string("From: s@example.org"), "Subject: " + subject, "Message-Id: <" + name + "@example.org>"})
        text += line + end;
    text += headers;
    text += "Content-Length: " + std::to_string(body.size()) + end;
    text += "Lines: " + std::to_string(std::count(body.begin(), body.end(), '\n')) + end;
    if (status)
        text += std::string("Status: ") + status + end;
    return text + end + body + "\n";
}

std::string Id(const std::string& name)
{
    return "<" + name + "@example.org>";
}

const char* const mime = "MIME-Version: 1.0\n";

// One message of each type a folder holds, each with mutt's lines; read
// unless unread is set.
std::vector<std::string> EveryType(const std::string& subject, bool unread = false)
{
    const char* status = unread ? "O" : "RO";
    return {
        Stored("external", subject,
               std::string(mime) +
                   "Content-Type: message/external-body; access-type=local-file;\n"
                   "\tname=\"/tmp/shared.txt\"\n",
               "Content-Type: text/plain; charset=utf-8\n\n", status),
        Stored("rfc822", subject, std::string(mime) + "Content-Type: message/rfc822\n",
               "Subject: inner\nMessage-Id: <inner@example.org>\n\ninner body\n", status),
        Stored("uuencode", subject,
               std::string(mime) +
                   "Content-Type: application/octet-stream; name=\"a.bin\"\n"
                   "Content-Transfer-Encoding: x-uuencode\n",
               "begin 644 a.bin\n#86)C\n`\nend\n", status),
        Stored("crlf", subject, "X-Mailer: crlf\r\n", "a line\r\nanother\r\n", status),
        Stored("escaped", subject, "", "text\n>From here on\nmore\n", "O"),
        Stored("multipart", subject,
               std::string(mime) + "Content-Type: multipart/mixed; boundary=\"b\"\n",
               "preamble\n--b\nContent-Type: text/plain\n\npart\n--b--\n", status),
    };
}

std::set<std::string> EveryTypeIds()
{
    return {Id("external"), Id("rfc822"), Id("uuencode"), Id("crlf"), Id("escaped"),
            Id("multipart")};
}

std::string Joined(const std::vector<std::string>& messages)
{
    std::string text;
    for (const std::string& message : messages)
        text += message;
    return text;
}

// The two pieces of a message/partial set, and the message they join to.
std::string Piece(int n)
{
    std::string number = std::to_string(n);
    return Stored("piece" + number, "piece " + number,
                  std::string(mime) +
                      "Content-Type: message/partial; id=\"set@example.org\"; number=" + number +
                      "; total=2\n",
                  n == 1 ? "Subject: whole\nMessage-Id: <whole@example.org>\n"
                           "Content-Type: text/plain\n\nfirst half\n"
                         : "second half\n");
}

int Agree(Widget, void*)
{
    return QUERY_OK;
}

class StoreOperationsTest : public MailAppFixture {
protected:
    StoreOperationsTest() : MailAppFixture("storeops")
    {
        programDefaults = false;
        testMailcap = false;
    }

    void SetUp() override
    {
        MailAppFixture::SetUp();
        suiteLines = "Quorvel*checkInterval:\t0\nQuorvel*folderDirectory:\t" + Path("Mail") + "\n";
        SetQueryResponder(Agree, nullptr);
    }

    void TearDown() override
    {
        SetQueryResponder(nullptr, nullptr);
        MailAppFixture::TearDown();
    }

    CensusT Census(const std::string& file) const
    {
        return LocalCensus(CensusFormat::Mbox, Path(file), LineEnds::Exact);
    }

    // The in-box's rows of the messages whose ids are among ids.
    VItemListC Rows(const std::set<std::string>& ids) const
    {
        VItemListC rows;
        FolderC* inBox = app->InBox();
        for (unsigned i = 0; i < inBox->MsgCount(); ++i) {
            MsgC* message = inBox->MsgAt(i);
            CharSpanC id = message->Id();
            if (message->Item() && ids.count(std::string(id.data, id.length)))
                rows.Add(message->Item());
        }
        return rows;
    }

    // The message command on the rows, as the menu runs it.
    void RunOnRows(const char* item, const VItemListC& rows)
    {
        win->MsgVBox()->SelectItemsOnly(rows);
        Settle();
        XtCallCallbacks(priv->Item(item), XmNactivateCallback, nullptr);
        Settle();
    }
};

// A save of a folder holding every type writes each message kept back as
// it stood: the external body's right Content-Length among them, and the
// joined message of the pieces once.
TEST_F(StoreOperationsTest, SavingAFolderOfEveryTypeKeepsEachMessageWhole)
{
    std::vector<std::string> kept = EveryType("kept");
    std::string spool = Stored("gone", "gone", "", "deleted\n") + Joined(kept) + Piece(1) +
                        Piece(2);
    Write("spool", spool);
    CensusT before = Census("spool");
    ASSERT_EQ(before.size(), kept.size() + 3);
    Write("whole", "From x Mon Dec 14 10:00:00 2026\nFrom: s@example.org\nLines: 5\n"
                   "Subject: whole\nMessage-Id: <whole@example.org>\n"
                   "Content-Type: text/plain\n\nfirst half\nsecond half\n\n");
    CensusT whole = Census("whole");

    Start(spool);
    FolderC* inBox = app->InBox();
    ASSERT_NE(inBox, nullptr);
    app->CheckMailNow();
    RunOnRows("msgDelPB", Rows({Id("gone")}));
    ASSERT_TRUE(inBox->MsgAt(0)->IsDeleted());
    ASSERT_TRUE(priv->SaveFolder(inBox));

    CensusT want = CensusJoined(CensusSelected(before, EveryTypeIds()), whole);
    EXPECT_EQ(CensusText(Census("spool")), CensusText(want)) << Read(Path("spool"));
    // And again, with the index and the status lines the first save wrote.
    app->CheckMailNow();
    ASSERT_TRUE(priv->SaveFolder(inBox));
    EXPECT_EQ(CensusText(Census("spool")), CensusText(want));
}

// Another program's rewrite of the in-box (Python's mailbox module marking
// a message read) makes the program read the in-box again: the pieces,
// deleted when they were joined, are not joined a second time.
TEST_F(StoreOperationsTest, AReReadAfterAnotherProgramsChangeJoinsThePiecesOnce)
{
    std::string spool = Stored("plain", "plain", "", "plain text\n", nullptr) + Piece(1) + Piece(2);
    Start(spool);
    FolderC* inBox = app->InBox();
    ASSERT_NE(inBox, nullptr);
    app->CheckMailNow();
    ASSERT_EQ(Census("spool").size(), 4u);
    std::string script =
        "import mailbox, sys\n"
        "box = mailbox.mbox(sys.argv[1])\n"
        "box.lock()\n"
        "key = next(iter(box.keys()))\n"
        "m = box[key]\n"
        "m.set_flags('RO')\n"
        "box[key] = m\n"
        "box.flush()\n"
        "box.unlock()\n";
    Write("mark.py", script);
    ASSERT_EQ(std::system(("/usr/bin/python3 " + Path("mark.py") + " " + Path("spool")).c_str()),
              0);
    app->CheckMailNow();
    app->CheckMailNow();
    ASSERT_TRUE(priv->SaveFolder(inBox));
    std::vector<std::string> ids = CensusIds(Census("spool"));
    EXPECT_EQ(ids, (std::vector<std::string>{Id("plain"), "<whole@example.org>"}))
        << CensusText(Census("spool"));
}

// Saving to a folder, moving and expunging, archiving on save and
// automatic filing each carry every type of message into their folder
// whole, and take from the in-box only what they moved.  One case a
// process: the program starts once in each.
enum class Filing { Copy, Move, Archive, AutoFile };

class FilingOperationsTest : public StoreOperationsTest,
                             public ::testing::WithParamInterface<Filing> {};

TEST_P(FilingOperationsTest, CarryEveryTypeWhole)
{
    Filing operation = GetParam();
    bool removes = operation != Filing::Copy;
    std::string plain = Stored("plain", "plain", "", "stays\n", nullptr);
    // The rules file only what is not read yet.
    std::string typed = Joined(EveryType("typed", operation == Filing::AutoFile));
    std::string target = Path("Mail/target");
    std::string lines;
    if (operation == Filing::Archive)
        lines = "Quorvel*archiveOnSave:\tTrue\nQuorvel*archiveFolder:\t" + target + "\n";
    if (operation == Filing::AutoFile)
        lines = "Quorvel*automaticFilingRules:\tSubject: typed\t:: " + target + ";\n";
    Write("all", plain + typed);
    CensusT all = Census("all");
    // The rules take the unread mail the program finds at its start.
    Start(plain + typed, lines);
    FolderC* inBox = app->InBox();
    ASSERT_NE(inBox, nullptr);
    VItemListC rows = Rows(EveryTypeIds());
    ASSERT_EQ(rows.Size(), EveryTypeIds().size());
    if (operation == Filing::Copy || operation == Filing::Move)
        app->SaveMgr()->SaveMsgsToFolder(rows, StringC(target.c_str()), removes);
    if (operation == Filing::Archive)
        RunOnRows("msgMarkReadPB", rows);
    ASSERT_TRUE(priv->SaveFolder(inBox));

    CensusT filed = Census("Mail/target");
    std::sort(filed.begin(), filed.end());
    CensusT want = CensusSelected(all, EveryTypeIds());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(CensusText(filed), CensusText(want));
    EXPECT_EQ(CensusText(Census("spool")),
              CensusText(removes ? CensusSelected(all, {Id("plain")}) : all));
}

std::string FilingName(const ::testing::TestParamInfo<Filing>& info)
{
    static const char* const names[] = {"SaveToFolder", "MoveAndExpunge", "ArchiveOnSave",
                                        "AutomaticFiling"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Operations, FilingOperationsTest,
                         ::testing::Values(Filing::Copy, Filing::Move, Filing::Archive,
                                           Filing::AutoFile),
                         FilingName);

}  // namespace
