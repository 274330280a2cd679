// Folder files written by other mail programs (mutt, formail, nmh's packf,
// Python's mailbox module), in both single-file formats: they open with
// the right messages and bodies, and after a status change, a deletion
// and a save every one of those programs reads exactly the intended
// changes, while every other byte of the file stays as it was.
#include "foundation/FromLinePattern.h"
#include "content/MsgPartC.h"
#include "mailstore/FileFolderMsgC.h"
#include "mailstore/MmdfFolderC.h"
#include "mailstore/UnixFolderC.h"
#include "tests/mailstore/MailboxFiles.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/mailstore/TestFolder.h"
#include "tests/support/CapturingReporter.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <sys/stat.h>

using namespace mailbox;

namespace {

// Writes the messages of a "From "-separated file into another file of
// either format, or prints one line per message of a file: its id, its
// flags, and digests of its header block (the status headers left out)
// and of its body.
const char* const pythonTool = R"(
import hashlib, mailbox, sys
kind = {'mbox': mailbox.mbox, 'mmdf': mailbox.MMDF}[sys.argv[2]]
if sys.argv[1] == 'write':
    source = mailbox.mbox(sys.argv[3])
    out = kind(sys.argv[4])
    out.lock()
    for key in source.keys():
        out.add(source.get_bytes(key))
    out.flush()
    out.unlock()
    out.close()
else:
    box = kind(sys.argv[3])
    for key in box.keys():
        head, _, body = box.get_bytes(key).partition(b'\n\n')
        kept = [l for l in head.split(b'\n') if not l.startswith((b'Status:', b'X-Status:'))]
        msg = box.get_message(key)
        print(msg['Message-ID'], ''.join(sorted(msg.get_flags())),
              hashlib.md5(b'\n'.join(kept)).hexdigest(), hashlib.md5(body).hexdigest(),
              sep='\t')
)";

struct SeedMsg {
    std::string id;
    std::string headers;
    std::string body;
};

// The messages every writer is given.  Body lines that begin with "From "
// are escaped, as the writers and readers here split at any such line.
std::vector<SeedMsg> SeedMessages()
{
    std::string pieceBoundary = std::string(254, 'x') + "From bob Mon Jan 25 10:00:00 1999\n" +
                                std::string(508, 'y') + "From bob Mon Jan 25 10:00:00 1999 tail\n";
    return {
        {"<plain@example.org>",
         "From: Alice <alice@example.org>\nTo: user@example.org\nSubject: plain\n"
         "Message-ID: <plain@example.org>\nDate: Mon, 14 Dec 2026 10:00:00 +0000\n",
         ">From the first line on.\nHello.\n>From me Mon Jan 25 10:00:00 1999\nCaf\xe9\n"},
        {"<long@example.org>",
         "From: bob@example.org\nSubject: long lines\nMessage-ID: <long@example.org>\n"
         "X-Long: " +
             std::string(600, 'h') +
             "\nX-Semi: a;;b\n"
             "Received: from a\n\tby b;;\n\tMon, 14 Dec 2026 10:00:00 +0000\nStatus: RO\n",
         std::string(70000, 'L') + "\n" + pieceBoundary + "end\n"},
        {"<doomed@example.org>",
         "From: carol@example.org\nSubject: to be deleted\nMessage-ID: <doomed@example.org>\n",
         "gone soon\n"},
        {"<broken@example.org>",
         "From: dave@example.org\nSubject: broken mime\nMessage-ID: <broken@example.org>\n"
         "MIME-Version: 1.0\nContent-Type: multipart/mixed;; boundary=\"zz\n",
         "--zz\nContent-Type: text/plain\n\npart one\n--zz\nContent-Type: "
         "application/octet-stream\n"
         "Content-Transfer-Encoding: base64\n\n!!!not base64###\n--zz\nContent-Type: "
         "multipart/mixed\n\n"},
        {"<parts@example.org>",
         "From: erin@example.org\nSubject: attachment\nMessage-ID: <parts@example.org>\n"
         "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b1\"\n",
         "preamble\n--b1\nContent-Type: text/plain; charset=us-ascii\n\ntext part\n--b1\n"
         "Content-Type: application/octet-stream; name=\"data.bin\"\n"
         "Content-Transfer-Encoding: base64\n\nAAECAwQFBgcICQ==\n--b1--\nepilogue\n"},
        {"<empty@example.org>",
         "From: frank@example.org\nSubject: empty\nMessage-ID: <empty@example.org>\n", ""},
    };
}

const char* const readId = "<plain@example.org>";
const char* const doomedId = "<doomed@example.org>";

// The body as a reader of a "From "-separated file shows it: the escaped
// lines that would otherwise read as separator lines lose their ">"; other
// ">From " lines are text.
std::string Unescaped(const std::string& body)
{
    std::string out;
    for (size_t at = 0; at < body.size();) {
        size_t eol = body.find('\n', at);
        size_t end = eol == std::string::npos ? body.size() : eol + 1;
        std::string line = body.substr(at, end - at);
        if (line.compare(0, 1, ">") == 0 && IsFromLine(CharSpanC(line.c_str() + 1)))
            line.erase(0, 1);
        out += line;
        at = end;
    }
    return out;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Where two texts first differ, with a little of each, or "" when equal.
std::string Difference(const std::string& got, const std::string& want)
{
    if (got == want)
        return "";
    size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at])
        ++at;
    size_t from = at > 40 ? at - 40 : 0;
    return "sizes " + std::to_string(got.size()) + "/" + std::to_string(want.size()) +
           ", first difference at " + std::to_string(at) + ":\n got: " + got.substr(from, 100) +
           "\nwant: " + want.substr(from, 100);
}

// The programs that read and write the files, each with private settings
// in the test's directory, and the seed messages in a "From "-separated
// file of their own.
class UnixInteropFiles : public StoreFiles {
protected:
    void SetUp() override
    {
        StoreFiles::SetUp();
        host.home = dir;
        for (const char* sub : {"home", "home/Mail", "mh", "mh/Mail", "folders"})
            mkdir(Path(sub).c_str(), 0700);
        Write("mh/profile", "Path: " + Path("mh/Mail") + "\n");
        Write("tool.py", pythonTool);
        seed = SeedMessages();
        std::string box;
        for (const SeedMsg& msg : seed)
            box += "From sender@example.org Mon Dec 14 10:00:00 2026\n" + msg.headers + "\n" +
                   msg.body + "\n";
        Write("seed.mbox", box);
        folderFile = Path("folders/box");
    }

    // Runs mutt on a terminal, as it insists, with the pushed keys; files
    // it writes have the type given.
    void Mutt(const std::string& file, const std::string& keys, const std::string& type = "mbox")
    {
        std::string mutt = "mutt -R -n -F /dev/null -f " + Quoted(file) + " -e " +
                           Quoted("set mbox_type=" + type +
                                  " sort=mailbox-order confirmcreate=no confirmappend=no") +
                           " -e " + Quoted("push \"" + keys + "<quit>\"");
        int status = 0;
        Output("HOME=" + Quoted(Path("home")) + " TERM=vt100 timeout 60 script -qec " +
                   Quoted(mutt) + " /dev/null </dev/null >/dev/null 2>&1",
               &status);
        EXPECT_EQ(status, 0) << mutt;
    }

    std::string Nmh(const std::string& command)
    {
        return Output("HOME=" + Quoted(Path("mh")) + " MH=" + Quoted(Path("mh/profile")) +
                      " /usr/bin/mh/" + command + " 2>&1");
    }

    std::string Python(const std::string& args)
    {
        int status = 0;
        std::string out = Output("/usr/bin/python3 " + Quoted(Path("tool.py")) + " " + args,
                                 &status);
        EXPECT_EQ(status, 0) << args;
        return out;
    }

    // The ids of the messages of a file another program wrote.
    std::vector<std::string> IdsIn(const std::string& file, bool isMmdf = false)
    {
        return Ids(Split(Read(file), isMmdf));
    }

    RowHost host;
    CapturingReporter reports;
    std::vector<SeedMsg> seed;
    std::string folderFile;
};

struct Writer {
    const char* name;
    bool mmdf;
};

void PrintTo(const Writer& writer, std::ostream* out)
{
    *out << writer.name << (writer.mmdf ? " MMDF" : " mbox");
}

class UnixInteropTest : public UnixInteropFiles, public testing::WithParamInterface<Writer> {
protected:
    void SetUp() override
    {
        UnixInteropFiles::SetUp();
        mmdf = GetParam().mmdf;
    }

    std::string Format() const { return mmdf ? "mmdf" : "mbox"; }

    // The seed written into the folder file by the writer under test.
    void WriteFolder()
    {
        std::string name = GetParam().name;
        std::string seedFile = Path("seed.mbox");
        if (name == "mutt") {
            Mutt(seedFile,
                 "<tag-pattern>~A<enter><tag-prefix><copy-message>" + folderFile + "<enter>",
                 mmdf ? "MMDF" : "mbox");
        } else if (name == "formail") {
            Output("formail -ds <" + Quoted(seedFile) + " >" + Quoted(folderFile));
        } else if (name == "packf") {
            Nmh("inc +seed -file " + Quoted(seedFile) + " -notruncate -nochangecur");
            Nmh("packf +seed -" + Format() + " -file " + Quoted(folderFile) + " all");
        } else {
            Python("write " + Format() + " " + Quoted(seedFile) + " " + Quoted(folderFile));
        }
    }

    std::unique_ptr<FileFolderC> Open()
    {
        if (mmdf)
            return std::make_unique<MmdfFolderC>(folderFile.c_str(), false);
        return std::make_unique<UnixFolderC>(folderFile.c_str(), false);
    }

    // The Python reader's lines, without the deleted message and with the
    // read one's flags as a save must leave them.
    static std::string AfterChanges(const std::string& lines)
    {
        std::istringstream in(lines);
        std::string line, out;
        while (std::getline(in, line)) {
            std::vector<std::string> fields;
            std::istringstream cells(line);
            for (std::string cell; std::getline(cells, cell, '\t');)
                fields.push_back(cell);
            if (fields.empty() || fields[0] == doomedId)
                continue;
            if (fields[0] == readId && fields.size() > 1)
                fields[1] = "OR";
            for (size_t i = 0; i < fields.size(); ++i)
                out += (i ? "\t" : "") + fields[i];
            out += "\n";
        }
        return out;
    }

    bool mmdf = false;
};

TEST_P(UnixInteropTest, OpensAndSavesWithExactlyTheIntendedChanges)
{
    WriteFolder();
    const std::string original = Read(folderFile);
    const std::vector<StoredMsg> stored = Split(original, mmdf);
    ASSERT_EQ(stored.size(), seed.size()) << "the writer did not write the seed";
    for (size_t i = 0; i < seed.size(); ++i) {
        ASSERT_EQ(stored[i].id, seed[i].id);
        ASSERT_EQ(stored[i].body.substr(0, seed[i].body.size()), seed[i].body) << seed[i].id;
    }
    const std::string pythonBefore = Python("read " + Format() + " " + Quoted(folderFile));

    {
        auto folder = Open();
        ASSERT_TRUE(folder->opened) << reports.AllText();
        ASSERT_TRUE(folder->Scan());
        ASSERT_EQ(folder->MsgCount(), stored.size());
        for (unsigned i = 0; i < folder->MsgCount(); ++i) {
            auto* message = static_cast<FileFolderMsgC*>(folder->MsgAt(i));
            SCOPED_TRACE(stored[i].id);
            EXPECT_EQ(Str(message->Id()), stored[i].id);
            StringC text;
            ASSERT_TRUE(message->GetHeaderBlock(text));
            EXPECT_EQ(Difference(Str(text), stored[i].headers), "");
            text.Clear();
            ASSERT_TRUE(message->GetStoredBody(text));
            EXPECT_EQ(Difference(Str(text), stored[i].body), "");
            // Viewing: the shown text, and every part of the tree.
            text.Clear();
            ASSERT_TRUE(message->GetBodyText(text));
            EXPECT_EQ(Difference(Str(text), mmdf ? stored[i].body : Unescaped(stored[i].body)), "");
            for (MsgPartC* part = message->Body()->child; part; part = part->next) {
                StringC data;
                message->GetPartData(part, data);
            }
        }
        MsgC* parts = folder->MsgAt(4);
        ASSERT_NE(parts->Body()->child, nullptr);
        ASSERT_NE(parts->Body()->child->next, nullptr);
        StringC data;
        ASSERT_TRUE(parts->GetPartData(parts->Body()->child->next, data));
        EXPECT_EQ(Str(data), std::string("\0\1\2\3\4\5\6\7\10\11", 10));

        // The broken message is reported while it is viewed, not saved.
        reports.Clear();
        folder->MsgAt(0)->SetRead();
        folder->MsgAt(2)->SetDeleted();
        ASSERT_TRUE(folder->Save()) << reports.AllText();
        EXPECT_EQ(folder->MsgCount(), stored.size() - 1);
        // The messages are read from where the save put them.
        for (unsigned i = 0; i < folder->MsgCount(); ++i) {
            const StoredMsg& was = stored[i < 2 ? i : i + 1];
            auto* message = static_cast<FileFolderMsgC*>(folder->MsgAt(i));
            StringC text;
            ASSERT_TRUE(message->GetStoredBody(text));
            EXPECT_EQ(Difference(Str(text), was.body), "") << was.id;
        }
    }

    // Byte for byte: the deleted message is gone and the read one has its
    // status line; nothing else changed, but that a save writes the status
    // line after the last header (mutt puts its own headers after it).
    std::string want;
    for (const StoredMsg& msg : stored) {
        if (msg.id == doomedId)
            continue;
        std::string headers = msg.headers;
        size_t status = headers.compare(0, 8, "Status: ") == 0 ? 0 : headers.find("\nStatus: ");
        if (status != std::string::npos) {
            size_t from = status == 0 ? 0 : status + 1;
            size_t eol = headers.find('\n', from);
            std::string line = headers.substr(from, eol + 1 - from);
            headers.erase(from, eol + 1 - from);
            headers += line;
        }
        if (msg.id == readId)
            headers += "Status: RO\n";
        size_t headerStart = msg.start + (mmdf ? mmdfSeparator.size() : msg.separator.size() + 1);
        want += original.substr(msg.start, headerStart - msg.start) + headers +
                original.substr(headerStart + msg.headers.size(),
                                msg.end - headerStart - msg.headers.size());
    }
    const std::string saved = Read(folderFile);
    EXPECT_EQ(Difference(saved, want), "");
    EXPECT_TRUE(reports.Entries().empty()) << reports.AllText();

    // What every other program reads of the saved file.
    std::vector<std::string> kept;
    for (const StoredMsg& msg : stored) {
        if (msg.id != doomedId)
            kept.push_back(msg.id);
    }
    EXPECT_EQ(Python("read " + Format() + " " + Quoted(folderFile)), AfterChanges(pythonBefore));

    Mutt(folderFile, "<tag-pattern>~A<enter><tag-prefix><copy-message>" + Path("all.mbox") +
                         "<enter><untag-pattern>~A<enter><tag-pattern>~R<enter><tag-prefix>"
                         "<copy-message>" +
                         Path("read.mbox") + "<enter>");
    EXPECT_EQ(IdsIn(Path("all.mbox")), kept);
    EXPECT_EQ(IdsIn(Path("read.mbox")), (std::vector<std::string>{readId, "<long@example.org>"}));

    Nmh("inc +check -file " + Quoted(folderFile) + " -notruncate -nochangecur");
    EXPECT_EQ(Nmh("scan +check -format '%{message-id}'"), Lines(kept));
    if (!mmdf) {
        EXPECT_EQ(Output("formail -s formail -czx Message-ID: <" + Quoted(folderFile)),
                  Lines(kept));
    }

    // A fresh folder over the saved file: the same messages, the status
    // kept.
    auto again = Open();
    ASSERT_TRUE(again->Scan());
    ASSERT_EQ(again->MsgCount(), kept.size());
    EXPECT_TRUE(again->MsgAt(0)->IsRead());
    EXPECT_FALSE(again->MsgAt(0)->IsNew());
    EXPECT_TRUE(again->MsgAt(1)->IsRead());
    EXPECT_TRUE(again->MsgAt(2)->IsNew());
}

// Writers that leave out the empty line after a header block with no body
// (nmh's packf in MMDF form does): the block ends at the next separator
// line, which stays the next message's, and a save writes the file back
// as it was.
TEST_F(UnixInteropFiles, HeaderBlockEndsAtTheNextSeparatorLine)
{
    struct Case {
        bool mmdf;
        std::string file;
    } const cases[] = {
        {false, "From a Mon Jan 25 10:00:00 1999\nFrom: a@example.org\nSubject: one\n"
                "From b Mon Jan 25 10:00:00 1999\nFrom: b@example.org\nSubject: two\n\nbody\n\n"},
        {true, mmdfSeparator + "From: a@example.org\nSubject: one\n" + mmdfSeparator +
                   mmdfSeparator + "From: b@example.org\nSubject: two\n\nbody\n" + mmdfSeparator},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mmdf ? "MMDF" : "From-separated");
        std::string file = Write(c.mmdf ? "box.mmdf" : "box.mbox", c.file);
        std::unique_ptr<FileFolderC> folder;
        if (c.mmdf)
            folder = std::make_unique<MmdfFolderC>(file.c_str(), false);
        else
            folder = std::make_unique<UnixFolderC>(file.c_str(), false);
        ASSERT_TRUE(folder->Scan());
        ASSERT_EQ(folder->MsgCount(), 2u);
        for (unsigned i = 0; i < 2; ++i) {
            StringC text;
            folder->MsgAt(i)->GetSubject(text);
            EXPECT_EQ(Str(text), i == 0 ? "one" : "two");
            text.Clear();
            ASSERT_TRUE(folder->MsgAt(i)->GetBodyText(text));
            EXPECT_EQ(Str(text), i == 0 ? "" : "body\n");
        }
        ASSERT_TRUE(folder->Save());
        EXPECT_EQ(Difference(Read(file), c.file), "");
    }
}

// A message from an MMDF folder, whose body keeps its lines as they are,
// appended to a "From "-separated one: every line that begins with "From "
// is escaped, so mutt, formail and Python's mailbox see one message; the
// folder shows the separator-like line unescaped and "From here on" (no
// date) as it now stands in the file.
TEST_F(UnixInteropFiles, AppendedMessageIsEscapedForOtherReaders)
{
    const std::string body = "first\nFrom me Mon Jan 25 10:00:00 1999\nFrom here on\nlast\n";
    std::string source = Write("source.mmdf", mmdfSeparator +
                                                  "From: gina@example.org\nSubject: moved\n"
                                                  "Message-ID: <moved@example.org>\n"
                                                  "Date: Mon, 25 Jan 1999 10:00:00 +0000\n\n" +
                                                  body + mmdfSeparator);
    Write("folders/box", Read(Path("seed.mbox")));
    MmdfFolderC from(source.c_str(), false);
    ASSERT_TRUE(from.Scan());
    ASSERT_EQ(from.MsgCount(), 1u);
    UnixFolderC folder(folderFile.c_str(), false);
    ASSERT_TRUE(folder.Scan());
    ASSERT_TRUE(folder.AddMsg(from.MsgAt(0))) << reports.AllText();
    ASSERT_EQ(folder.MsgCount(), seed.size() + 1);
    StringC text;
    ASSERT_TRUE(folder.MsgAt(folder.MsgCount() - 1)->GetBodyText(text));
    EXPECT_EQ(Str(text), "first\nFrom me Mon Jan 25 10:00:00 1999\n>From here on\nlast\n");
    std::string file = Read(folderFile);
    EXPECT_NE(file.find("\nfirst\n>From me Mon Jan 25 10:00:00 1999\n>From here on\nlast\n\n"),
              std::string::npos);

    std::vector<std::string> ids;
    for (const SeedMsg& msg : seed)
        ids.push_back(msg.id);
    ids.push_back("<moved@example.org>");
    Mutt(folderFile,
         "<tag-pattern>~A<enter><tag-prefix><copy-message>" + Path("all.mmdf") + "<enter>", "MMDF");
    EXPECT_EQ(IdsIn(Path("all.mmdf"), true), ids);
    EXPECT_EQ(Output("formail -s formail -czx Message-ID: <" + Quoted(folderFile)), Lines(ids));
}

INSTANTIATE_TEST_SUITE_P(Writers, UnixInteropTest,
                         testing::Values(Writer{"mutt", false}, Writer{"mutt", true},
                                         Writer{"formail", false}, Writer{"packf", false},
                                         Writer{"packf", true}, Writer{"python", false},
                                         Writer{"python", true}),
                         [](const testing::TestParamInfo<Writer>& info) {
                             return std::string(info.param.name) +
                                    (info.param.mmdf ? "Mmdf" : "Mbox");
                         });

}  // namespace
