// Messages of directory folders whose files other programs change between
// two checks of the folder: rewritten in place (nmh's anno) they are read
// again before any read or write; renumbered (folder -pack) they are not
// taken for another message.
#include "content/MsgPartC.h"
#include "mailstore/MhFolderC.h"
#include "mailstore/MhMsgC.h"
#include "tests/mailstore/NmhFolderTest.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class MhMsgTest : public NmhFolderTest {
protected:
    // Adds the header line "X-Case: text" at the top of message n, as nmh
    // does it: in place, the file keeping its inode.
    void Annotate(int n, const std::string& text)
    {
        Nmh("anno +inbox " + std::to_string(n) + " -component X-Case -text '" + text + "' -nodate");
    }
};

TEST_F(MhMsgTest, EveryReadAndWriteSeesAFileRewrittenInPlace)
{
    Inc(1, 2);
    std::string annotated = "X-Case: a\n" + Mail(2);
    std::string headerBlock = annotated.substr(0, annotated.find("\n\n") + 1);
    struct Case {
        const char* what;
        std::function<bool(MsgC*, std::string&)> read;
        std::string expected;
    } cases[] = {
        {"header block",
         [](MsgC* m, std::string& out) {
             StringC text;
             bool ok = m->GetHeaderBlock(text);
             out = Str(text);
             return ok;
         },
         headerBlock},
        {"held header block",
         [](MsgC* m, std::string& out) {
             StringC text;
             bool ok = m->GetHeaderBlockHeld(text);
             out = Str(text);
             return ok;
         },
         headerBlock},
        {"body text",
         [](MsgC* m, std::string& out) {
             StringC text;
             bool ok = m->GetBodyText(text);
             out = Str(text);
             return ok;
         },
         "Body 2\n"},
        {"part data",
         [](MsgC* m, std::string& out) {
             StringC text;
             bool ok = m->GetPartData(m->RootPart(), text);
             out = Str(text);
             return ok;
         },
         "Body 2\n"},
        {"the whole message written out",
         [this](MsgC* m, std::string& out) {
             std::string name = Path("out");
             unlink(name.c_str());
             bool ok = m->AppendToFile(name.c_str(), true, true, false, false, false);
             out = Read(name);
             return ok;
         },
         annotated},
        {"the subject",
         [](MsgC* m, std::string& out) {
             // Reading the header block again brings the header facts
             // with it.
             StringC text, subject;
             bool ok = m->GetHeaderBlock(text);
             m->GetSubject(subject);
             out = Str(subject);
             return ok;
         },
         "message 2"},
    };
    for (const Case& c : cases) {
        // Each case starts from the plain file and a fresh folder.
        Write("Mail/inbox/2", Mail(2));
        MhFolderC f(folder.c_str(), false);
        ASSERT_TRUE(f.Scan());
        MsgC* message = f.FindMsg(2);
        message->SetRead();
        // Measured before the change: the old counts are in memory.
        message->BodyBytes();
        Annotate(2, "a");
        ASSERT_EQ(Read(folder + "/2"), annotated) << "nmh annotates differently";
        std::string out;
        EXPECT_TRUE(c.read(message, out)) << c.what;
        EXPECT_EQ(out, c.expected) << c.what;
        EXPECT_TRUE(message->IsRead()) << c.what;
        EXPECT_EQ(Str(message->Id()), "<2@example.org>") << c.what;
    }
}

// A part handed out before the file changed stays usable and reads the
// part at its place in the file as it is now.
TEST_F(MhMsgTest, PartsFromBeforeAChangeReadTheFileAsItIsNow)
{
    mkdir(folder.c_str(), 0700);
    std::string mixed =
        "From: a@example.org\nSubject: parts\nMessage-ID: <m@x>\nMime-Version: 1.0\n"
        "Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\nContent-Type: text/plain\n\n"
        "first\n--b\nContent-Type: application/octet-stream\nContent-Transfer-Encoding: base64\n\n"
        "c2Vjb25k\n--b--\n";
    Write("Mail/inbox/1", mixed);
    MhFolderC f(folder.c_str(), false);
    ASSERT_TRUE(f.Scan());
    MsgC* message = f.FindMsg(1);
    MsgPartC* second = message->Body()->child->next;
    ASSERT_NE(second, nullptr);
    StringC data;
    ASSERT_TRUE(message->GetPartData(second, data));
    EXPECT_EQ(Str(data), "second");

    Annotate(1, "one");
    data.Clear();
    ASSERT_TRUE(message->GetPartData(second, data));
    EXPECT_EQ(Str(data), "second");
    StringC text;
    ASSERT_TRUE(message->GetPartText(second, text, true, false, false));
    EXPECT_EQ(Str(text), "Content-Type: application/octet-stream\n"
                         "Content-Transfer-Encoding: base64\n");

    // The file's structure changed under the part: said, nothing read.
    Write("Mail/inbox/1", "X-Case: two\n" + Mail(1));
    data.Clear();
    reporter.Clear();
    EXPECT_FALSE(message->GetPartData(second, data));
    EXPECT_EQ(Str(data), "");
    EXPECT_NE(reporter.AllText().find("was changed by another program"), std::string::npos);
}

// Between two checks nmh removes message 1 and packs the folder: the file
// named 2 now holds message 3.  The old message 2 must neither show that
// text nor, marked deleted, take it with it in a save: the save reads the
// folder afresh, the index line carries the deletion to message 2's new
// number, and message 3 stays.
TEST_F(MhMsgTest, PackedFolderNeverMakesOneMessageStandForAnother)
{
    Inc(1, 3);
    MhFolderC f(folder.c_str(), false);
    ASSERT_TRUE(f.Scan());
    MsgC* two = f.FindMsg(2);
    two->SetDeleted();
    Nmh("rmm +inbox 1");
    Nmh("folder +inbox -pack");
    ASSERT_EQ(Subjects(), "1 message 2\n2 message 3\n");

    StringC headers;
    EXPECT_FALSE(two->GetHeaderBlock(headers));
    EXPECT_EQ(Str(headers), "");
    EXPECT_NE(reporter.AllText().find("/2 was replaced by another program.\nThe folder will be "
                                      "re-read."),
              std::string::npos)
        << reporter.AllText();
    std::string out = Path("copy");
    EXPECT_FALSE(two->AppendToFile(out.c_str(), true, true, false, false, false));
    EXPECT_EQ(Read(out), "");

    ASSERT_TRUE(f.Save());
    EXPECT_EQ(Subjects(), "2 message 3\n");
    EXPECT_NE(access((folder + "/,1").c_str(), F_OK), 0);
    EXPECT_EQ(Numbers(f), (std::vector<int>{2}));
    StringC subject;
    f.FindMsg(2)->GetSubject(subject);
    EXPECT_EQ(Str(subject), "message 3");
}

// An annotation made after the user's changes and before the save: the
// save keeps both, and reads nothing else afresh.
TEST_F(MhMsgTest, SaveKeepsAnAnnotationAndTheUsersChanges)
{
    Inc(1, 3);
    MhFolderC f(folder.c_str(), false);
    ASSERT_TRUE(f.Scan());
    f.FindMsg(1)->SetDeleted();
    MsgC* two = f.FindMsg(2);
    two->SetRead();
    two->BodyBytes();
    Annotate(2, "kept");
    ASSERT_TRUE(f.Save());
    EXPECT_EQ(Subjects(), "2 message 2\n3 message 3\n");
    EXPECT_EQ(f.FindMsg(2), two);
    EXPECT_TRUE(two->IsRead());
    EXPECT_FALSE(two->IsChanged());
    std::string file = Read(folder + "/2");
    EXPECT_EQ(file, "X-Case: kept\n" + Mail(2).insert(Mail(2).find("\n\n") + 1, "Status: RO\n"));
    // The message reads its new file.
    StringC headers;
    ASSERT_TRUE(two->GetHeaderBlock(headers));
    EXPECT_EQ(Str(headers), file.substr(0, file.find("\n\n") + 1));
}

}  // namespace
