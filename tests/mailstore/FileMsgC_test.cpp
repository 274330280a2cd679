/*
 * Writes small mail messages into files of the test's own directory and checks what a FileMsgC
 * makes of them: header and body extents, MIME parts, copies, ownership of the file and reports of
 * failed opens. A message is built from a path, a start offset, a length (-1 when none is known)
 * and a flag that hands it the file. The expected sizes are mostly computed from the text that was
 * written, so a change to a sample moves them along, while line counts are written out by hand.
 * Tests that expect a failure create a CapturingReporter before the call and compare the text it
 * collected.
 */
#include <gtest/gtest.h>

#include "content/HeaderC.h"
#include "content/MsgPartC.h"
#include "tests/mailstore/MailStoreFixture.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/MsgIndexPlace.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileMsgTest : public StoreFiles {};

const std::string withAttachments = "From: Ann <ann@example.org>\n"
                                    "Subject: with attachments\n"
                                    "Mime-Version: 1.0\n"
                                    "Content-Type: multipart/mixed; boundary=\"b1\"\n"
                                    "\n"
                                    "preamble\n"
                                    "--b1\n"
                                    "Content-Type: text/plain\n"
                                    "\n"
                                    "Hello\n"
                                    "From the team\n"
                                    "--b1\n"
                                    "Content-Type: application/octet-stream; name=\"data.bin\"\n"
                                    "Content-Transfer-Encoding: base64\n"
                                    "Content-Disposition: attachment; filename=\"data.bin\"\n"
                                    "\n"
                                    "AAECAwQ=\n"
                                    "--b1\n"
                                    "Content-Type: message/rfc822\n"
                                    "\n"
                                    "Subject: inner\n"
                                    "\n"
                                    "inner body\n"
                                    "--b1--\n";

// Headers and the start of a multipart body whose closing boundary never
// comes, then what lies after the message in its file.
const std::string brokenHeaders =
    "Subject: broken\nMime-Version: 1.0\nContent-Type: multipart/mixed; boundary=zz\n";
const std::string brokenBody = "--zz\nContent-Type: text/plain\n\nstart\nand no end\n";
// Holds the closing boundary that brokenBody lacks. A parser that ran on past the message's length
// would find it here and take the broken message for a complete one.
const std::string afterIt = "--zz\nContent-Type: text/plain\n\nnot this message\n--zz--\n";

// The explicit length keeps NUL bytes, which decoded attachments contain. Null data becomes an
// empty string, since std::string must not be built from a null pointer.
std::string Text(const StringC& s)
{
    return s.data ? std::string(s.data, s.length) : std::string();
}

}  // namespace

TEST_F(FileMsgTest, MessageWithAttachments)
{
    std::string file = Write("m", withAttachments);
    // Counts the newline that ends the last header line but not the empty line after it. That is
    // why the body size below subtracts one byte more.
    long headerBytes = withAttachments.find("\n\n") + 1;
    FileMsgC message(file.c_str(), 0, -1, false);
    EXPECT_TRUE(message.IsMime());
    EXPECT_TRUE(message.IsFileMsg());
    EXPECT_EQ(message.HeaderBytes(), headerBytes);

    MsgPartC* body = message.Body();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->ChildCount(), 3);
    EXPECT_EQ(message.BodyBytes(), static_cast<long>(withAttachments.size()) - headerBytes - 1);
    // Counts all lines after the empty one, boundaries and part headers included: the preamble, 5
    // lines from the first boundary, 6 from the second, 6 from the third, and the closing boundary
    // make 19.
    EXPECT_EQ(message.BodyLines(), 19);

    MsgPartC* data = message.FindPart("2");
    ASSERT_NE(data, nullptr);
    StringC bytes;
    EXPECT_TRUE(message.GetPartData(data, bytes));
    EXPECT_EQ(Text(bytes), std::string("\0\1\2\3\4", 5));
    // Emptied so that the second read has to deliver the bytes itself and cannot pass on what the
    // first one left.
    bytes = "";
    EXPECT_TRUE(message.GetPartDataHeld(data, bytes));
    EXPECT_EQ(Text(bytes), std::string("\0\1\2\3\4", 5));

    StringC text;
    EXPECT_TRUE(message.GetPartTextHeld(message.FindPart("1"), text, false, false, true));
    // The line end before a boundary belongs to the boundary.
    EXPECT_EQ(Text(text), "Hello\nFrom the team");

    // The enclosed message is a message in a file of its own.
    MsgPartOwnerC* inner = message.FindPart("3")->EmbeddedMsg();
    ASSERT_NE(inner, nullptr);
    StringC subject;
    inner->GetSubject(subject);
    EXPECT_EQ(Text(subject), "inner");

    StringC headers;
    EXPECT_TRUE(message.GetHeaderBlock(headers));
    EXPECT_EQ(Text(headers), withAttachments.substr(0, headerBytes));
    StringC whole;
    EXPECT_TRUE(message.GetBodyText(whole));
    EXPECT_EQ(Text(whole), withAttachments.substr(headerBytes + 1));

    // Copied out with escaping, the one body line that starts with "From "
    // is escaped once; the copy is the body otherwise.
    std::string out = Path("copy");
    EXPECT_TRUE(message.AppendToFile(out.c_str(), true, true, false, false, true));
    std::string expected = withAttachments;
    // The header line "From: Ann" stays as it is, because a colon and not a space follows the
    // word. The search includes the newline before "From the team", so the ">" lands at the start
    // of that line.
    expected.replace(expected.find("\nFrom the team"), 1, "\n>");
    EXPECT_EQ(Read(out), expected);
}

TEST_F(FileMsgTest, BrokenMessageKeepsTheExtentItsStorageKnows)
{
    // Given a length, the message ends there, scanned or not.
    std::string file = Write("m", brokenHeaders + "\n" + brokenBody + afterIt);
    // Headers, one byte for the empty line, and the body. The file goes on with afterIt, so the
    // length is what ends this message.
    long length = brokenHeaders.size() + 1 + brokenBody.size();
    {
        CapturingReporter reporter;
        FileMsgC message(file.c_str(), 0, length, false);
        message.Body();
        // The report shows that parsing stopped at the given length: the closing boundary is in
        // the file, just beyond it.
        EXPECT_NE(reporter.AllText().find("closing boundary"), std::string::npos);
        EXPECT_EQ(message.BodyBytes(), static_cast<long>(brokenBody.size()));
        // The boundary, the part's header, the empty line and two lines of text. The unfinished
        // multipart still counts in full.
        EXPECT_EQ(message.BodyLines(), 5);
        StringC copy;
        EXPECT_TRUE(message.GetBodyTextHeld(copy));
        EXPECT_EQ(Text(copy), brokenBody);
    }
    // Without a length the message is the rest of its file.
    {
        CapturingReporter reporter;
        std::string alone = Write("alone", brokenHeaders + "\n" + brokenBody);
        FileMsgC message(alone.c_str(), 0, -1, false);
        message.Body();
        EXPECT_EQ(message.BodyBytes(), static_cast<long>(brokenBody.size()));
        EXPECT_EQ(message.BodyLines(), 5);
    }
    // At an offset, with a length of 0 bytes: no body at all.
    {
        // A length of 0 is a known length and must not be treated like -1, which would make the
        // rest of the file the message.
        FileMsgC message(file.c_str(), 0, 0, false);
        EXPECT_EQ(message.BodyBytes(), 0);
    }
}

// A message given its length whose header lines run straight into its
// text: every byte after them is its body.
TEST_F(FileMsgTest, LengthGivenWithoutAnEmptyLine)
{
    const std::string headers = "Subject: run on\n";
    const std::string text = "text at once\n";
    std::string file = Write("m", headers + text + "what follows\n");
    // 16 header bytes and 13 text bytes give a length of 29. The body size is the full 13, as
    // there is no empty line to subtract, and "what follows" stays outside.
    FileMsgC message(file.c_str(), 0, static_cast<long>(headers.size() + text.size()), false);
    EXPECT_EQ(message.HeaderBytes(), static_cast<long>(headers.size()));
    EXPECT_EQ(message.BodyBytes(), static_cast<long>(text.size()));
    StringC body;
    EXPECT_TRUE(message.GetBodyText(body));
    EXPECT_EQ(Text(body), text);
}

TEST_F(FileMsgTest, FileOwnershipAndOpenFailures)
{
    std::string kept = Write("kept", "Subject: a\n\nbody\n");
    std::string owned = Write("owned", "Subject: b\n\nbody\n");
    {
        // The inner scopes end the message's life before the file is looked for: the last argument
        // decides whether the destructor removes it.
        FileMsgC message(kept.c_str(), 0, -1, false);
    }
    EXPECT_EQ(access(kept.c_str(), F_OK), 0);
    {
        FileMsgC message(owned.c_str(), 0, -1, true);
    }
    EXPECT_NE(access(owned.c_str(), F_OK), 0);

    // SetFile removes the old file only when it was the message's.
    std::string first = Write("first", "Subject: c\n\nbody\n");
    std::string second = Write("second", "Subject: d\n\nbody two\n");
    {
        FileMsgC message(first.c_str(), 0, -1, true);
        message.SetFile(second.c_str(), false);
        // Checked while the message still lives: the old file goes during SetFile and not just at
        // destruction. The text read next must come from the new file.
        EXPECT_NE(access(first.c_str(), F_OK), 0);
        StringC text;
        EXPECT_TRUE(message.GetBodyText(text));
        EXPECT_EQ(Text(text), "body two\n");
    }
    // SetFile replaced the ownership flag along with the name, so the destructor leaves the second
    // file alone.
    EXPECT_EQ(access(second.c_str(), F_OK), 0);

    CapturingReporter reporter;
    std::string missing = Path("missing");
    FileMsgC message(missing.c_str(), 0, -1, false);
    EXPECT_EQ(message.Headers(), nullptr);
    const std::string openError = "Could not open file: " + missing + "\nNo such file or directory";
    // The exact comparison also shows that building the message and asking for its headers report
    // the failure once between them. Clearing the reporter before the next calls shows that they
    // report it again themselves.
    EXPECT_EQ(reporter.AllText(), openError);
    reporter.Clear();
    StringC text;
    EXPECT_FALSE(message.GetHeaderBlock(text));
    EXPECT_EQ(reporter.AllText(), openError);
    reporter.Clear();
    EXPECT_FALSE(message.OpenHeld());
    EXPECT_EQ(reporter.AllText(), openError);
}

TEST_F(FileMsgTest, BodySizeFromTheIndexEndsTheBody)
{
    std::string file = Write("m", "Subject: a\n\nline1\nline2\nno separator here\n");
    // The second field is hexadecimal: 0000000c is 12, the bytes of "line1\nline2\n". The third is
    // the line count. The file's body goes on for one more line, so sizes taken from the file
    // itself would differ.
    std::string index = Write("index", "00000002 0000000c 00000002 \n");
    FileMsgC message(file.c_str(), 0, -1, false);
    // The entry starts at offset 0 of the index file, and the message is told so before it reads
    // the entry.
    MsgIndexPlaceTestHookC::Place(message, 0);
    FILE* fp = fopen(index.c_str(), "r");
    ASSERT_TRUE(message.ReadIndexEntry(fp));
    fclose(fp);
    EXPECT_TRUE(message.IsRead());
    message.Body();
    EXPECT_EQ(message.BodyBytes(), 12);
    EXPECT_EQ(message.BodyLines(), 2);
    StringC text;
    EXPECT_TRUE(message.GetBodyText(text));
    EXPECT_EQ(Text(text), "line1\nline2\n");
}

// A FIFO or a device where a message file should be (put there after the
// folder was read) neither blocks the open nor is read without end.
TEST_F(FileMsgTest, SpecialFilesAreRefusedBeforeTheyAreRead)
{
    std::string fifo = Path("fifo");
    std::string zero = Path("zero");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A link, so that the refusal must look at what the name leads to. Reading /dev/zero would not
    // come to an end, and opening a FIFO without a writer would normally wait for one.
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    for (const std::string& file : {fifo, zero}) {
        SCOPED_TRACE(file);
        CapturingReporter reporter;
        FileMsgC message(file.c_str(), 0, -1, false);
        EXPECT_EQ(message.Headers(), nullptr);
        StringC text;
        EXPECT_FALSE(message.GetBodyText(text));
        EXPECT_NE(reporter.AllText().find("Not a regular file"), std::string::npos);
    }
}
