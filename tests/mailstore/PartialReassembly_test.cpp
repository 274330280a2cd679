#include <gtest/gtest.h>

#include "content/PartialMsgC.h"
#include "foundation/PartialMsgDictC.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/MhFolderC.h"
#include "mailstore/MsgC.h"
#include "mailstore/UnixFolderC.h"
#include "content/ParseHeaderLines.h"
#include "content/HeaderC.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/mailstore/TestFolder.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Piece n of a set, the first carrying the enclosed message's header block.
std::string Piece(const std::string& id, const std::string& number, const std::string& total,
                  const std::string& body)
{
    return "From: split@example.org\n"
           "Subject: part " +
           number +
           "\n"
           "Message-Id: <piece" +
           number +
           "@x>\n"
           "X-Keep: outer\n"
           "Mime-Version: 1.0\n"
           "Content-Type: message/partial; id=\"" +
           id + "\"; number=" + number + (total.empty() ? "" : "; total=" + total) + "\n\n" + body;
}

const std::string firstBody = "Subject: the whole\n"
                              "Message-Id: <whole@x>\n"
                              "X-Dropped: inner\n"
                              "Content-Type: text/plain;\n"
                              "  charset=us-ascii\n"
                              "\n"
                              "first part\n";

const std::string joined = "From: split@example.org\n"
                           "X-Keep: outer\n"
                           "Subject: the whole\n"
                           "Message-Id: <whole@x>\n"
                           "Content-Type: text/plain;  charset=us-ascii\n"
                           "\n"
                           "first part\nsecond part\nthird part\n";

class PartialTest : public StoreFiles {
protected:
    void SetUp() override
    {
        StoreFiles::SetUp();
        folderDir = Path("f");
        mkdir(folderDir.c_str(), 0700);
    }

    // Writes the pieces as messages 1.. in the given order and scans.
    void Arrive(TestFolder& folder, const std::vector<std::string>& pieces)
    {
        for (size_t i = 0; i < pieces.size(); ++i)
            Write("f/" + std::to_string(i + 1), pieces[i]);
        ASSERT_TRUE(folder.Scan());
    }

    static const std::string& Body(int n)
    {
        static const std::string bodies[] = {firstBody, "second part\n", "third part\n"};
        return bodies[n - 1];
    }

    static std::string P(int n, const std::string& total = "3", const std::string& id = "set1")
    {
        return Piece(id, std::to_string(n), total, Body(n));
    }

    RowHost host;
    std::string folderDir;
};

}  // namespace

// Sets arriving in any order join once complete; the whole message is
// stored through the folder's append and its pieces are deleted.
TEST_F(PartialTest, JoinsWhenComplete)
{
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        bool joins;
    } const cases[] = {
        {"in order", {P(1), P(2), P(3)}, true},
        {"out of order", {P(3), P(1), P(2)}, true},
        {"duplicate piece", {P(2), P(2), P(3), P(1)}, true},
        {"missing piece", {P(1), P(3)}, false},
        {"no total", {P(1, ""), P(2, ""), P(3, "")}, false},
        {"total only on the last", {P(1, ""), P(2, ""), P(3)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::system(("rm -f '" + folderDir + "'/*").c_str());
        TestFolder folder(folderDir);
        Arrive(folder, c.pieces);
        // The scan kept the folder busy: the joined message was stored, the
        // next new-mail check reads it.
        folder.NewMail();
        unsigned n = static_cast<unsigned>(c.pieces.size());
        ASSERT_EQ(folder.MsgCount(), c.joins ? n + 1 : n);
        if (!c.joins) {
            EXPECT_EQ(folder.DeletedMsgCount(), 0);
            EXPECT_EQ(PartialMsgDict()->Size(), 1u);
            continue;
        }
        EXPECT_EQ(Read(folder.FileOf(static_cast<int>(n + 1))), joined);
        EXPECT_EQ(PartialMsgDict()->Size(), 0u);
        for (unsigned i = 0; i < n; ++i) {
            // The piece a duplicate replaced stays as it was.
            bool replaced = std::string(c.what) == "duplicate piece" && i == 0;
            EXPECT_EQ(folder.MsgAt(i)->IsDeleted(), !replaced) << i;
        }
        EXPECT_EQ(host.newMailCalls, 1);
        host.newMailCalls = 0;
        EXPECT_FALSE(folder.MsgAt(n)->IsDeleted());
    }
}

// Numbers and totals that are no piece count: nothing grows, nothing
// breaks, the message stays an ordinary one.
TEST_F(PartialTest, HostilePieceNumbers)
{
    const char* const numbers[] = {"0", "-1", "4294967297", "99999999999999", "2x", "", "1e9"};
    std::vector<std::string> pieces;
    for (const char* number : numbers)
        pieces.push_back(Piece("evil", number, "3", "body\n"));
    pieces.push_back(Piece("evil2", "1", "-5", "body\n"));
    pieces.push_back(Piece("evil3", "7", "3", "body\n"));
    pieces.push_back(Piece("evil4", "1", "1000000000", "body\n"));
    TestFolder folder(folderDir);
    Arrive(folder, pieces);
    for (unsigned i = 0; i < folder.MsgCount(); ++i) {
        EXPECT_FALSE(folder.AddPartial(folder.MsgAt(i))) << i;
        EXPECT_FALSE(folder.MsgAt(i)->IsDeleted());
    }
    EXPECT_EQ(PartialMsgDict()->Size(), 0u);
}

// A folder that discards its messages takes its pieces out of every set,
// and the sets it owns away altogether.
TEST_F(PartialTest, DiscardedFolderDropsItsPieces)
{
    std::string otherDir = Path("g");
    mkdir(otherDir.c_str(), 0700);
    TestFolder folder(folderDir);
    Arrive(folder, {P(1)});
    Write("g/1", P(2));
    {
        TestFolder other(otherDir);
        ASSERT_TRUE(other.Scan());
        ASSERT_EQ(PartialMsgDict()->Size(), 1u);
        PartialMsgC* set = *PartialMsgDict()->ValueAt(0);
        ASSERT_EQ(set->pieces.Size(), 2u);
        EXPECT_EQ(set->pieces[1], other.MsgAt(0));
    }
    PartialMsgC* set = *PartialMsgDict()->ValueAt(0);
    EXPECT_EQ(set->pieces[1], nullptr);
    EXPECT_EQ(set->folder, &folder);
    folder.DeleteAllMsgs();
    EXPECT_EQ(PartialMsgDict()->Size(), 0u);
}

TEST(ParseHeaderLines, BlockAndRest)
{
    struct Case {
        const char* text;
        std::vector<std::string> lines;
        const char* rest;
    } const cases[] = {
        {"", {}, ""},
        {"\nbody\n", {}, "body\n"},
        {"A: 1\nB: 2\n\tmore\n\nbody\n", {"A: 1", "B: 2\tmore"}, "body\n"},
        {"A: 1\nB: 2", {"A: 1", "B: 2"}, ""},
        // RFC 5322, 2.1: the first line that is no field begins the body.
        {"A: 1\n\tmore\ntext\n\nbody\n", {"A: 1\tmore"}, "text\n\nbody\n"},
        {"text at once\nA: 1\n", {}, "text at once\nA: 1\n"},
    };
    for (const Case& c : cases) {
        CharSpanC text(c.text);
        HeaderC* headers = ParseHeaderLines(text);
        std::vector<std::string> got;
        for (HeaderC* h = headers; h; h = h->next)
            got.push_back(Str(h->raw));
        delete headers;
        EXPECT_EQ(got, c.lines) << c.text;
        EXPECT_EQ(Str(text), c.rest) << c.text;
    }
    // A header block of 200,000 lines costs no call depth.
    std::string big;
    for (int i = 0; i < 200000; ++i)
        big += "X: y\n";
    CharSpanC text(big.c_str(), static_cast<unsigned>(big.size()));
    HeaderC* headers = ParseHeaderLines(text);
    EXPECT_NE(headers, nullptr);
    delete headers;
}

// A set joined during a scan rewrites its pieces' lines: the lines after
// them still match, and a later scan does not join the deleted pieces
// again.
TEST_F(PartialTest, JoinDuringScanKeepsTheIndex)
{
    const uint32_t piece = MSG_NEW | MSG_MIME | MSG_PARTIAL;
    auto line = [](uint32_t status, const std::string& body, const std::string& id) {
        char text[40];
        std::snprintf(text, sizeof text, "%08x %08zx %08zx ", status, body.size(),
                      static_cast<size_t>(std::count(body.begin(), body.end(), '\n')));
        return text + id + "\n";
    };
    Write(".f-idx", line(piece, Body(3), "<piece3@x>") + line(piece, Body(1), "<piece1@x>") +
                        line(piece, Body(2), "<piece2@x>") + line(MSG_READ, "plain\n", "<m4@x>"));
    Write("f/4", "Message-Id: <m4@x>\nSubject: plain\n\nplain\n");
    {
        TestFolder folder(folderDir);
        Arrive(folder, {P(3), P(1), P(2)});
        EXPECT_TRUE(folder.MsgAt(3)->IsRead());
        EXPECT_EQ(folder.DeletedMsgCount(), 3);
        EXPECT_EQ(Read(folder.FileOf(5)), joined);
    }
    TestFolder again(folderDir);
    ASSERT_TRUE(again.Scan());
    EXPECT_EQ(again.MsgCount(), 5u);
    EXPECT_EQ(again.DeletedMsgCount(), 3);
    EXPECT_TRUE(again.MsgAt(3)->IsRead());
    EXPECT_NE(access(again.FileOf(6).c_str(), F_OK), 0);
}

// With the folder status shown, the icon update of a piece deleted during
// the first scan does not start a scan inside the scan.
TEST_F(PartialTest, JoinDuringFirstScanDoesNotScanAgain)
{
    RowHost rows;
    FolderPrefC prefs;
    prefs.showFolderStatus = true;
    TestFolder folder(folderDir);
    folder.modTime = std::time(nullptr) + 1000;  // the index is never current
    folder.CreateIcon();                         // its status test scans the folder once
    int before = folder.scans;
    Arrive(folder, {P(1), P(2), P(3)});
    EXPECT_EQ(folder.scans, before + 1);
    EXPECT_EQ(folder.DeletedMsgCount(), 3);
}

// A set whose joined message the folder already holds is not joined again
// when another program's change makes the folder read its messages anew
// (the pieces' deletion marks lost with the index's trust).
TEST_F(PartialTest, AReadAfterAnotherProgramsChangeJoinsNoSecondCopy)
{
    const std::string plain = "From: a@x\nSubject: plain\nMessage-Id: <plain@x>\n\nplain\n";
    const std::string mark = "X-Keep: outer\nSubject: the whole\n";
    auto copies = [&](const std::string& text) {
        size_t n = 0;
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
            ++n;
        return n;
    };
    {
        SCOPED_TRACE("unix");
        auto separated = [](const std::string& message) {
            return "From split@example.org Mon Jan 25 10:00:00 1999\n" + message + "\n";
        };
        Write("box", separated(plain) + separated(P(1)) + separated(P(2)) + separated(P(3)));
        UnixFolderC folder(Path("box").c_str(), false);
        ASSERT_TRUE(folder.Scan());
        folder.NewMail();
        ASSERT_EQ(copies(Read(Path("box"))), 1u);
        // Another program marks the first message read, as a mail reader
        // rewrites the file.
        std::string text = Read(Path("box"));
        text.insert(text.find("\n\nplain"), "\nStatus: RO");
        Write("box", text);
        // The mail check reads the folder again, the marks carried over.
        folder.NewMail();
        EXPECT_EQ(copies(Read(Path("box"))), 1u);
        ASSERT_TRUE(folder.Save());
        EXPECT_EQ(copies(Read(Path("box"))), 1u);
        EXPECT_EQ(Read(Path("box")).find("Subject: part"), std::string::npos);
    }
    {
        SCOPED_TRACE("mh");
        Write("f/1", plain);
        for (int n = 1; n <= 3; ++n)
            Write("f/" + std::to_string(n + 1), P(n));
        MhFolderC folder(folderDir.c_str(), false);
        ASSERT_TRUE(folder.Scan());
        folder.NewMail();
        auto joinedFiles = [&]() {
            size_t n = 0;
            for (int i = 1; i <= 9; ++i)
                n += copies(Read(folderDir + "/" + std::to_string(i)));
            return n;
        };
        ASSERT_EQ(joinedFiles(), 1u);
        // Another program removes the first message: the folder is read
        // again from its files.
        ASSERT_EQ(rename((folderDir + "/1").c_str(), (folderDir + "/,1").c_str()), 0);
        // The mail check reads the folder again, the marks carried over.
        folder.NewMail();
        EXPECT_EQ(joinedFiles(), 1u);
    }
}

// The joined message is dated as its first piece, and pieces the user took
// back from the deleted stay so when another program's change makes the
// folder read them again.
TEST_F(PartialTest, AJoinedMessageIsDatedAsItsFirstPieceAndAnUndeleteStands)
{
    auto separated = [](const std::string& message) {
        return "From split@example.org Mon Jan 25 10:00:00 1999\n" + message + "\n";
    };
    for (bool dated : {true, false}) {
        SCOPED_TRACE(dated ? "with a Date line" : "without a Date line");
        std::string pieces;
        for (int n = 1; n <= 3; ++n) {
            std::string piece = P(n);
            if (dated)
                piece.insert(0, "Date: Mon, 25 Jan 1999 10:00:00 +0000\n");
            pieces += separated(piece);
        }
        const std::string box = dated ? "dated" : "undated";
        Write(box, separated("From: a@x\nSubject: plain\n\nplain\n") + pieces);
        UnixFolderC folder(Path(box).c_str(), false);
        ASSERT_TRUE(folder.Scan());
        folder.NewMail();
        ASSERT_EQ(folder.MsgCount(), 5u);
        std::string text = Read(Path(box));
        size_t whole = text.rfind("\nFrom ");
        ASSERT_NE(whole, std::string::npos);
        std::string separator = text.substr(whole + 1, text.find('\n', whole + 1) - whole - 1);
        EXPECT_EQ(separator.find("1970"), std::string::npos) << separator;
        if (dated) {
            EXPECT_NE(separator.find("1999"), std::string::npos) << separator;
        }

        for (unsigned i = 1; i <= 3; ++i)
            folder.MsgAt(i)->ClearStatus(MSG_DELETED);
        text.insert(text.find("\n\nplain"), "\nStatus: RO");
        Write(box, text);
        // The mail check reads the folder again, the marks carried over.
        folder.NewMail();
        ASSERT_EQ(folder.MsgCount(), 5u);
        for (unsigned i = 1; i <= 3; ++i)
            EXPECT_FALSE(folder.MsgAt(i)->IsDeleted()) << i;
    }
}
