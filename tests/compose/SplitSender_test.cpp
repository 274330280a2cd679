// Splitting into message/partial pieces: the pieces, delivered by a
// recorder command, are joined again by the folder layer's reassembly
// and give back the body byte for byte.
#include "compose/SplitSender.h"

#include "compose/SendSettingsC.h"
#include "content/PartialMsgC.h"
#include "mailstore/FileMsgC.h"
#include "mailstore/PartialReassembly.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/SpanText.h"
#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Stands in for the user interface: it keeps the status texts in order and gives a preset answer
// to the split question. Under the default Extra a message over the limit goes out in pieces; Ok
// sends it whole and Cancel makes SendFile return false.
class StatusHost : public SendHostC {
public:
    void ShowStatus(const char* text) override { statuses.push_back(text); }
    Answer AskSplit() override
    {
        ++asked;
        return split;
    }
    std::vector<std::string> statuses;
    Answer split = Answer::Extra;
    int asked = 0;
};

class SplitTest : public TempDirTest {
protected:
    SplitTest() : TempDirTest("split") {}
    void SetUp() override
    {
        TempDirTest::SetUp();
        // TMPDIR is set so that temporary files made while sending land in the test's own
        // directory, where AFailedPieceStopsTheSequence looks for leftovers. REC_DIR tells the
        // recorder script where to write.
        setenv("TMPDIR", dir.c_str(), 1);
        setenv("REC_DIR", dir.c_str(), 1);
        // The script numbers its output by counting the piece files already there, so the first
        // delivery writes piece.1 and the next piece.2. It stores its input before it exits, so a
        // piece is recorded even when REC_EXIT makes the delivery fail.
        std::string recorder = Write("recorder", "#!/bin/sh\n"
                                                 "n=$(ls \"$REC_DIR\" | grep -c '^piece\\.')\n"
                                                 "cat > \"$REC_DIR/piece.$((n + 1))\"\n"
                                                 "exit ${REC_EXIT:-0}\n");
        chmod(recorder.c_str(), 0755);
        settings.sendmailCmd = recorder.c_str();
        settings.splitEnabled = true;
        settings.splitSize = 1000;
        Installed<SendSettingsC>::Set(&settings);
        recipients.Append("a@example.org");
        headers.Append("Date: Fri, 1 Jan 1999 12:00:00 +0000\n");
        headers.Append("To: a@example.org\n");
        headers.Append("Subject: big one\n");
        headers.Append("MIME-Version: 1.0\n");
        headers.Append("Content-Type: text/plain\n");
    }
    void TearDown() override
    {
        // settings is a member of the fixture, so the installed pointer must be taken back before
        // the fixture goes. REC_EXIT must not reach a later test in the same process.
        Installed<SendSettingsC>::Set(nullptr);
        unsetenv("REC_EXIT");
        TempDirTest::TearDown();
    }

    int Pieces() const
    {
        // Counts up from piece.1 and stops at the first missing number, so old pieces have to be
        // removed before a new send is counted.
        int n = 0;
        while (access(Path("piece." + std::to_string(n + 1)).c_str(), F_OK) == 0)
            ++n;
        return n;
    }

    // The bodies of the pieces one after the other, the enclosed header
    // of the first left out: the message's body.
    std::string PieceBodies() const
    {
        std::string out;
        for (int i = 1; i <= Pieces(); ++i) {
            std::string piece = Read(Path("piece." + std::to_string(i)));
            // Skips the piece's own header block. Piece 1 has a second block, so there the search
            // goes on from the end of the first.
            size_t start = piece.find("\n\n") + 2;
            if (i == 1)
                start = piece.find("\n\n", start) + 2;
            out += piece.substr(start);
        }
        return out;
    }

    // The pieces joined by the reassembly of the folder layer.
    std::string Joined()
    {
        std::vector<std::unique_ptr<FileMsgC>> messages;
        // Records the last piece first, so the set becomes complete when piece 1 arrives, and the
        // join has to go by part number and not by arrival.
        for (int i = Pieces(); i >= 1; --i) {
            messages.push_back(std::make_unique<FileMsgC>(
                Path("piece." + std::to_string(i)).c_str(), 0, -1, false));
            PartialMsgC* set = nullptr;
            StringC key;
            if (RecordPartialPiece(nullptr, messages.back().get(), set, key) !=
                PieceRecord::Complete)
                continue;
            StringC file;
            long size = 0;
            EXPECT_TRUE(WriteJoinedPartial(*set, file, size));
            std::string text = Read(file.data);
            unlink(file.data);
            // The recorded pointers belong to messages, so they are forgotten while the objects
            // still live.
            for (auto& m : messages)
                ForgetPartialPiece(m.get());
            return text;
        }
        for (auto& m : messages)
            ForgetPartialPiece(m.get());
        return "(incomplete)";
    }

    SendSettingsC settings;
    StringListC headers, recipients;
    StatusHost host;
    CapturingReporter reports;
};

// Gives n * (width + 1) bytes, such as 4920 for Lines(120, 40), nearly five times the limit of
// 1000. The letter changes from line to line, so lost or swapped lines show up.
std::string Lines(int n, int width)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += std::string(width, static_cast<char>('a' + i % 26)) + "\n";
    return out;
}

TEST_F(SplitTest, PiecesJoinBackToTheBody)
{
    struct Case {
        const char* name;
        std::string body;
    } cases[] = {
        {"lines", Lines(120, 40)},
        {"no final newline", Lines(60, 50) + "the last line without its end"},
        {"an over-long line", Lines(10, 30) + std::string(2500, 'x') + "\n" + Lines(10, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::system(("rm -f " + Path("piece.") + "*").c_str());
        host.statuses.clear();
        std::string body = Write("body", c.body);
        ASSERT_TRUE(SendFile(body.c_str(), headers, MessageForm::Mime, recipients, host));
        int n = Pieces();
        ASSERT_GE(n, 1);
        EXPECT_NE(access(body.c_str(), F_OK), 0) << "the body goes after the split";
        EXPECT_EQ(host.statuses.back(),
                  "Sending part " + std::to_string(n) + " of " + std::to_string(n));
        EXPECT_EQ(PieceBodies(), c.body);
        std::string joined = Joined();
        // The reassembly ends the joined message with a line end.
        std::string ended = c.body.back() == '\n' ? c.body : c.body + "\n";
        // The joined message has its header in front, so its tail is what gets compared. The size
        // check keeps the start of substr from wrapping below zero, as it would for
        // "(incomplete)".
        ASSERT_GE(joined.size(), ended.size());
        EXPECT_EQ(joined.substr(joined.size() - ended.size()), ended);
        // The + 1 keeps the line end of the last header line, so that a search text ending in "\n"
        // can match there too.
        std::string head = joined.substr(0, joined.find("\n\n") + 1);
        EXPECT_NE(head.find("Subject: big one\n"), std::string::npos) << head;
        EXPECT_NE(head.find("Content-Type: text/plain\n"), std::string::npos) << head;
        EXPECT_EQ(head.find("message/partial"), std::string::npos) << head;
        std::string first = Read(Path("piece.1"));
        EXPECT_NE(first.find("Subject: big one (part 1 of " + std::to_string(n) + ")\n"),
                  std::string::npos);
    }
    EXPECT_EQ(reports.AllText(), "");
}

TEST_F(SplitTest, SplitSizeAndTheQuestion)
{
    std::string body = Write("body", Lines(20, 40));
    // Counts the body, 820 bytes, and the header lines, 115, without the blank line between them:
    // 935. A limit of 936 lets the message through whole and unasked, while 935 already raises the
    // question, so a message as large as the limit counts as too large.
    long whole = 20 * 41;
    for (unsigned i = 0; i < headers.count; ++i)
        whole += headers[i]->length;
    settings.splitSize = whole + 1;
    ASSERT_TRUE(SendFile(body.c_str(), headers, MessageForm::Mime, recipients, host));
    EXPECT_EQ(Pieces(), 1);
    EXPECT_EQ(Read(Path("piece.1")).find("message/partial"), std::string::npos) << "sent whole";

    std::system(("rm -f " + Path("piece.") + "*").c_str());
    settings.splitSize = whole;
    body = Write("body", Lines(20, 40));
    host.split = Answer::Ok;
    ASSERT_TRUE(SendFile(body.c_str(), headers, MessageForm::Plain, recipients, host));
    EXPECT_EQ(host.asked, 1);
    EXPECT_EQ(Pieces(), 1);
    EXPECT_EQ(Read(Path("piece.1")).find("message/partial"), std::string::npos)
        << "OK sends it whole";

    body = Write("body", Lines(20, 40));
    host.split = Answer::Cancel;
    EXPECT_FALSE(SendFile(body.c_str(), headers, MessageForm::Plain, recipients, host));
}

TEST_F(SplitTest, AFailedPieceStopsTheSequence)
{
    // Exit status 75 is EX_TEMPFAIL of sysexits.h, reported as a temporary failure. The body file
    // must stay, so that the message can be sent again, while the temporary part files must go.
    setenv("REC_EXIT", "75", 1);
    std::string body = Write("body", Lines(120, 40));
    EXPECT_FALSE(SendSplit(body.c_str(), headers, recipients, host));
    EXPECT_EQ(host.statuses.back(), "Message NOT sent");
    EXPECT_NE(reports.AllText().find("Temp failure; user is invited to retry"), std::string::npos);
    EXPECT_EQ(access(body.c_str(), F_OK), 0);
    EXPECT_EQ(system(("ls " + dir + " | grep -q '^part\\.'").c_str()) != 0, true)
        << "no piece file left";
}

}  // namespace
