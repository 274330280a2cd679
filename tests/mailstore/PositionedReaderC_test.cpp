// Every use of a stored message reads it where it still stands.  Another
// program changes the in-box between two mail checks (two messages of one
// size swapped, Status lines added above a message, a body grown over a
// deleted neighbour, a folded header line made a line that is no field);
// each use of the open folder's message then gives what a fresh read of
// the file gives for that message, or is refused, the user warned, and a
// save never writes another message's bytes or loses what was added.
#include "mailstore/MsgC.h"
#include "content/HeaderValC.h"
#include "mailstore/UnixFolderC.h"
#include "tests/mailstore/MailboxFiles.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/mailstore/TestFolder.h"
#include "tests/support/CapturingReporter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace mailbox;

namespace {

const int count = 30;
// The message every use reads, and its neighbour the user deleted.
const int probed = 20;
const int deleted = 21;

// A message whose header block is longer than its sample, a folded line
// past the sample and the Subject and Date after it.
std::string Probe(int n)
{
    std::string number = std::to_string(n);
    std::string body;
    for (int i = 0; i < 12; ++i)
        body += "line " + std::to_string(i) + " of probe " + number + "\n";
    return "From probe@example.org Mon Dec 14 10:00:00 2026\n"
           "From: Sender " +
           number + " <sender" + number +
           "@example.org>\n"
           "To: person" +
           number + "@example.org\nCc: copy" + number +
           "@example.org\n"
           "Message-ID: <probe." +
           number +
           "@example.org>\n"
           "X-Filler: " +
           std::string(240, 'f') +
           "\n"
           "X-Folded: the first half\n\tthe second half\n"
           "Subject: probe " +
           number + "\nDate: Mon, 14 Dec 2026 10:00:" + number + " +0000\n\n" + body + "\n";
}

using ChangeFn = std::function<void(std::vector<std::string>&)>;

struct ChangeT {
    const char* name;
    ChangeFn apply;
};

const ChangeT changes[] = {
    {"a same-size swap",
     [](std::vector<std::string>& box) { std::swap(box[probed - 1], box[deleted - 1]); }},
    {"Status lines added above",
     [](std::vector<std::string>& box) {
         for (int n = 1; n < probed; ++n)
             box[n - 1].insert(box[n - 1].find("\n\n") + 1, "Status: RO\n");
     }},
    {"a body grown over a deleted neighbour",
     [](std::vector<std::string>& box) {
         std::string added = "a line another program added\n";
         std::string& grown = box[probed - 1];
         grown.insert(grown.find("line 3 of"), added);
         std::string& cut = box[deleted - 1];
         cut.erase(cut.find("line 11 of"), added.size());
     }},
    {"a folded line made no field",
     [](std::vector<std::string>& box) {
         std::string& folded = box[probed - 1];
         folded[folded.find("\tthe second half")] = 'x';
     }},
};

// What a use of a message reads, or nothing when it was refused.
struct ReadT {
    bool ok;
    std::string text;
};

using UseFn = std::function<ReadT(MsgC&)>;

struct UseT {
    const char* name;
    UseFn read;
};

std::string HeaderText(MsgC& message, const char* name)
{
    HeaderValC* value = message.HeaderValue(name);
    StringC text;
    if (value)
        value->GetText(text);
    return Str(text);
}

const UseT uses[] = {
    {"the reply's fields",
     [](MsgC& message) {
         bool ok = message.BytesStand();
         return ReadT{ok, HeaderText(message, "Subject") + "|" + HeaderText(message, "Cc") + "|" +
                              Str(message.Attribution())};
     }},
    {"the body",
     [](MsgC& message) {
         StringC text;
         bool ok = message.GetBodyText(text);
         return ReadT{ok, Str(text)};
     }},
    {"the header block",
     [](MsgC& message) {
         StringC text;
         bool ok = message.GetHeaderBlock(text);
         return ReadT{ok, Str(text)};
     }},
    {"a copy",
     [](MsgC& message) {
         std::string copy;
         FILE* out = tmpfile();
         bool ok = out && message.Write(out, true, true, false, false, false);
         if (out) {
             char buffer[4096];
             std::rewind(out);
             for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
                 copy.append(buffer, n);
             std::fclose(out);
         }
         return ReadT{ok, copy};
     }},
};

MsgC* MsgWithId(FolderC& folder, const std::string& id)
{
    for (unsigned i = 0; i < folder.MsgCount(); ++i) {
        if (Str(folder.MsgAt(i)->Id()) == id)
            return folder.MsgAt(i);
    }
    return nullptr;
}

std::string Joined(const std::vector<std::string>& box, int without = 0)
{
    std::string text;
    for (const std::string& message : box) {
        if (without == 0 ||
            message.find("<probe." + std::to_string(without) + "@") == std::string::npos)
            text += message;
    }
    return text;
}

const std::string probeId = "<probe." + std::to_string(probed) + "@example.org>";

// The flags Python's mailbox module reads for the probed message.
std::string PythonFlags(const std::string& file)
{
    return Output("/usr/bin/python3 -c 'import mailbox, sys\n"
                  "for m in mailbox.mbox(sys.argv[1]):\n"
                  "    if m[\"message-id\"] == sys.argv[2]: print(m.get_flags())' " +
                  ShellWord(file) + " " + ShellWord(probeId));
}

class PositionedReaderTest : public StoreFiles {
protected:
    void Begin(const std::string& name)
    {
        mkdir(Path(name).c_str(), 0700);
        host.home = Path(name);
        host.spool = Path(name + "/inbox");
        box.clear();
        for (int n = 1; n <= count; ++n)
            box.push_back(Probe(n));
        Write(name + "/inbox", Joined(box));
    }

    // The folder as its scan left it (every header block let go), with
    // the neighbour deleted.
    std::unique_ptr<UnixFolderC> Opened()
    {
        auto folder = std::make_unique<UnixFolderC>(host.spool.c_str(), false);
        EXPECT_TRUE(folder->Scan());
        EXPECT_EQ(folder->MsgCount(), static_cast<unsigned>(count));
        for (unsigned i = 0; i < folder->MsgCount(); ++i)
            folder->MsgAt(i)->LetHeadersGo();
        MsgC* neighbour = MsgWithId(*folder, "<probe." + std::to_string(deleted) + "@example.org>");
        if (neighbour)
            neighbour->SetStatus(MSG_DELETED);
        if (MsgC* probe = MsgWithId(*folder, probeId))
            probe->SetStatus(MSG_READ);
        return folder;
    }

    // The file's times tick a few milliseconds apart: another program's
    // change comes in a later tick than the folder's read.
    void Change(const ChangeT& change)
    {
        usleep(20000);
        change.apply(box);
        Write(host.spool.substr(dir.size() + 1), Joined(box));
    }

    RowHost host;
    CapturingReporter reports;
    std::vector<std::string> box;
};

TEST_F(PositionedReaderTest, EveryUseReadsTheMessageAsItStandsOrIsRefused)
{
    int place = 0;
    for (const ChangeT& change : changes) {
        for (const UseT& use : uses) {
            SCOPED_TRACE(std::string(change.name) + ", " + use.name);
            Begin("case" + std::to_string(++place));
            std::unique_ptr<UnixFolderC> folder = Opened();
            Change(change);
            reports.Clear();
            MsgC* message = MsgWithId(*folder, probeId);
            ASSERT_NE(message, nullptr);
            ReadT got = use.read(*message);

            UnixFolderC fresh(host.spool.c_str(), false);
            ASSERT_TRUE(fresh.Scan());
            MsgC* now = MsgWithId(fresh, probeId);
            ASSERT_NE(now, nullptr);
            ReadT want = use.read(*now);
            ASSERT_TRUE(want.ok);
            if (got.ok) {
                EXPECT_EQ(got.text, want.text);
            } else {
                EXPECT_NE(reports.AllText().find("appears to be different"), std::string::npos)
                    << reports.AllText();
            }
            // The next check reads the folder again: the message is then
            // read as it stands.
            folder->NewMail();
            message = MsgWithId(*folder, probeId);
            ASSERT_NE(message, nullptr);
            got = use.read(*message);
            EXPECT_TRUE(got.ok);
            EXPECT_EQ(got.text, want.text);
        }
    }
}

// A save after the change either writes every message as the file now
// holds it (but for the deleted one) or refuses, the file left as it is.
TEST_F(PositionedReaderTest, ASaveWritesWhatTheFileHoldsOrNothing)
{
    int place = 0;
    for (const ChangeT& change : changes) {
        SCOPED_TRACE(change.name);
        Begin("save" + std::to_string(++place));
        std::unique_ptr<UnixFolderC> folder = Opened();
        Change(change);
        std::string changed = Read(host.spool);
        std::string kept = PythonCensus(
            Write("kept" + std::to_string(place), Joined(box, deleted)));
        reports.Clear();
        if (folder->Save()) {
            EXPECT_EQ(PythonCensus(host.spool), kept);
            // The read mark went where another reader finds it.
            EXPECT_EQ(PythonFlags(host.spool), "RO\n");
            continue;
        }
        EXPECT_TRUE(Read(host.spool) == changed);
        EXPECT_NE(reports.AllText().find("was changed by another program"), std::string::npos)
            << reports.AllText();
        // The folder read again saves what the file holds, the marks kept.
        folder->NewMail();
        MsgC* neighbour = MsgWithId(*folder, "<probe." + std::to_string(deleted) + "@example.org>");
        ASSERT_NE(neighbour, nullptr);
        neighbour->SetStatus(MSG_DELETED);
        ASSERT_TRUE(folder->Save()) << reports.AllText();
        EXPECT_EQ(PythonCensus(host.spool), kept);
        EXPECT_EQ(PythonFlags(host.spool), "RO\n");
    }
}

}  // namespace
