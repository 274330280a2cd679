// MMDF folders: the exact separator line, what lies between messages, saves
// that give back what was read, new mail and index counts checked against
// the closing separator.
#include "content/HeaderC.h"
#include "mailstore/MmdfFolderC.h"
#include "mailstore/MmdfMsgC.h"
#include "mailstore/UnixFolderC.h"
#include "tests/mailstore/MsgTexts.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/mailstore/TestFolder.h"
#include "tests/support/CapturingReporter.h"

#include <gtest/gtest.h>

namespace {

// Four Ctrl-A bytes and a newline. Msg puts this line before and after a message, so two messages
// in a row have two of them in between, a closing and an opening one.
const std::string sep = "\1\1\1\1\n";

std::string Msg(int n, const std::string& body = "")
{
    std::string id = std::to_string(n);
    // The closing separator follows the body directly. A body without a final newline therefore
    // swallows it: the Ctrl-A bytes end the body's last line, and no separator line is left to
    // close the message.
    return sep + "From: sender" + id + "@example.org\nSubject: message " + id + "\nMessage-ID: <" +
           id + "@example.org>\n\n" + (body.empty() ? "Body " + id + "\n" : body) + sep;
}

class MmdfFolderTest : public StoreFiles {
protected:
    void SetUp() override
    {
        StoreFiles::SetUp();
        host.home = dir;
    }

    RowHost host;
    CapturingReporter reports;
};

TEST_F(MmdfFolderTest, OnlyTheExactSeparatorDelimits)
{
    std::string longLine(3000, 'q');
    // Four messages come out of this: message 1 with look-alike separators in its body, the stray
    // line, message 3, and message 4, whose closing separator is glued to its last line, so that
    // the file ends without one.
    std::string box = Msg(1, "\1\1\1\1\1\nFrom me Mon Jan 25 10:00:00 1999\n" + longLine +
                                 "\1\1\1\1\n") +
                      "stray text between messages\n" + Msg(3, "") + Msg(4, "no final newline");
    Write("box", box);
    MmdfFolderC folder(Path("box").c_str(), false);
    ASSERT_TRUE(folder.opened);
    ASSERT_TRUE(folder.Scan());
    ASSERT_EQ(folder.MsgCount(), 4u);
    // Five Ctrl-A characters, and four after a long line's first piece,
    // are body text.
    EXPECT_EQ(BodyOf(folder.MsgAt(0)),
              "\1\1\1\1\1\nFrom me Mon Jan 25 10:00:00 1999\n" + longLine + "\1\1\1\1\n");
    // Text between a closing and an opening separator line is a message
    // of its own, all body: its first line is no header field.
    EXPECT_EQ(folder.MsgAt(1)->HeaderLines(), 0);
    EXPECT_EQ(BodyOf(folder.MsgAt(1)), "stray text between messages\n");
    EXPECT_EQ(SubjectOf(folder.MsgAt(2)), "message 3");
    EXPECT_EQ(BodyOf(folder.MsgAt(2)), "Body 3\n");
    EXPECT_EQ(SubjectOf(folder.MsgAt(3)), "message 4");
    EXPECT_TRUE(reports.Entries().empty()) << reports.AllText();
}

TEST_F(MmdfFolderTest, OpeningRefusesOtherFiles)
{
    struct {
        std::string content;
        bool opens;
    } const cases[] = {
        {"", true},
        {Msg(1), true},
        {"\1\1\1\1 \nSubject: x\n\nbody\n" + sep, false},
        {"From a Mon Jan 25 10:00:00 1999\n\nbody\n", false},
    };
    for (const auto& c : cases) {
        // Without this, the report on the third case would still be there to satisfy the check on
        // the fourth.
        reports.Clear();
        Write("case", c.content);
        MmdfFolderC folder(Path("case").c_str(), false);
        EXPECT_EQ(folder.opened, c.opens) << c.content;
        if (!c.opens) {
            EXPECT_NE(reports.AllText().find(" is not an MMDF-format mail folder.\n"),
                      std::string::npos);
        }
    }
}

TEST_F(MmdfFolderTest, SaveGivesBackWhatWasKept)
{
    std::string box = Msg(1) + Msg(2, "From here\n>From there\n") + Msg(3);
    Write("box", box);
    {
        MmdfFolderC folder(Path("box").c_str(), false);
        ASSERT_TRUE(folder.Scan());
        ASSERT_TRUE(folder.Save());
    }
    // Saving untouched messages adds no Status line and leaves the body's "From " line unescaped.
    EXPECT_EQ(Read(Path("box")), box);
    MmdfFolderC folder(Path("box").c_str(), false);
    ASSERT_TRUE(folder.Scan());
    folder.MsgAt(0)->SetDeleted();
    folder.MsgAt(2)->SetRead();
    ASSERT_TRUE(folder.Save());
    std::string third = Msg(3);
    // find gives the newline that ends the last header line; one past it is the empty line, so the
    // Status line goes in as the last header field.
    third.insert(third.find("\n\n") + 1, "Status: RO\n");
    EXPECT_EQ(Read(Path("box")), Msg(2, "From here\n>From there\n") + third);
    ASSERT_EQ(folder.MsgCount(), 2u);
    // After the save the deleted message is gone from memory too and message 3 lies earlier in the
    // file, so this read shows that its position was brought up to date.
    EXPECT_EQ(BodyOf(folder.MsgAt(1)), "Body 3\n");

    // Written into a "From "-separated folder, the body's line that begins
    // with "From " is escaped and its escaped one stays.
    Write("unix", "");
    UnixFolderC unix(Path("unix").c_str(), false);
    ASSERT_TRUE(unix.Scan());
    ASSERT_TRUE(unix.AddMsg(folder.MsgAt(0)));
    ASSERT_EQ(unix.MsgCount(), 1u);
    std::string text = Read(Path("unix"));
    EXPECT_EQ(text.rfind("From sender2@example.org ", 0), 0u) << text;
    EXPECT_NE(text.find("\n\n>From here\n>From there\n\n"), std::string::npos) << text;
}

TEST_F(MmdfFolderTest, NewMailAndStaleCounts)
{
    Write("box", Msg(1) + Msg(2, "short\n"));
    {
        MmdfFolderC folder(Path("box").c_str(), false);
        ASSERT_TRUE(folder.Scan());
        // The stream is a temporary, closed at the end of the statement, so the whole message is
        // in the file before NewMail looks.
        std::ofstream(Path("box"), std::ios::app | std::ios::binary) << Msg(3);
        EXPECT_TRUE(folder.NewMail());
        ASSERT_EQ(folder.MsgCount(), 3u);
        EXPECT_EQ(BodyOf(folder.MsgAt(2)), "Body 3\n");
        Write("body", "appended\nwithout newline");
        HeaderC headers(CharSpanC("Subject: from a file"));
        ASSERT_TRUE(folder.AddFile(&headers, Path("body").c_str()));
        ASSERT_EQ(folder.MsgCount(), 4u);
        EXPECT_EQ(BodyOf(folder.MsgAt(3)), "appended\nwithout newline\n");
    }
    std::string longer = "short\nnow\nlonger\n";
    std::string rest = Read(Path("box")).substr((Msg(1) + Msg(2, "short\n")).size());
    // Message 2 keeps its Message-ID while its body grows from 6 bytes in 1 line to 17 in 3.
    // Trusting the counts of the first session would end the body too early.
    Write("box", Msg(1) + Msg(2, longer) + rest);
    MmdfFolderC folder(Path("box").c_str(), false);
    ASSERT_TRUE(folder.Scan());
    ASSERT_EQ(folder.MsgCount(), 4u);
    EXPECT_EQ(BodyOf(folder.MsgAt(1)), longer);
    EXPECT_EQ(SubjectOf(folder.MsgAt(2)), "message 3");
}

}  // namespace
