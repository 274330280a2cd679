// A "From "-separated or MMDF folder reopened with a fitting index: its
// messages come from the index records and are the messages a read of the
// file gives, row texts, keys, status and all; an index that does not fit
// the file (grown, rewritten, replaced, cut short, damaged, of the first
// form, another folder's) is never taken for one that does.
#include "content/AddressC.h"
#include "content/MimeCodes.h"
#include "content/MsgPartC.h"
#include "foundation/ProcessSwitches.h"
#include "mailstore/IndexHash.h"
#include "mailstore/IndexRecordC.h"
#include "mailstore/MmdfFolderC.h"
#include "mailstore/MmdfMsgC.h"
#include "mailstore/UnixFolderC.h"
#include "tests/mailstore/MsgTexts.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/mailstore/TestFolder.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/CommandOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Header blocks as mail programs and lists write them.
const char* const blocks[] = {
    "From: =?UTF-8?B?SsO8cmdlbiBNw7xsbGVy?= <juergen@example.de>\n"
    "To: list@lists.example.org\n"
    "Subject: =?UTF-8?Q?Gr=C3=BC=C3=9Fe_aus_K=C3=B6ln?=\n"
    "Date: Tue, 2 Mar 1999 10:11:12 +0100\n"
    "Message-ID: <a1@example.de>\n",
    "From: \"Ann via Users\" <users@lists.example.org>\n"
    "Reply-To: users@lists.example.org\n"
    "Subject: Re: [users] build fails\n"
    "\t on sparc\n"
    "Date: Wed, 3 Mar 1999 08:00:00 -0500 (EST)\n"
    "Message-Id: <b2\\tweird@example.org>\n"
    "List-Id: <users.lists.example.org>\n"
    "MIME-Version: 1.0\n"
    "Content-Type: multipart/alternative; boundary=\"alt\"\n",
    "From: bob@example.com, carol@example.com\n"
    "Subject: Fwd: tab\there and \\ backslash\n"
    "Date: 4 Mar 99 12:00 GMT\n"
    "Status: RO\n",
    "Subject: no sender, no date\n"
    "Message-ID: <d4@example.org>\n",
    "From: undisclosed-recipients:;\n"
    "Date: Thu, 5 Mar 1999 23:59:59\n"
    "Message-ID: <e5@example.org>\n",
    "From: =?iso-8859-1?q?Fran=E7ois?= <f@example.fr>\n"
    "To: me@example.org\n"
    "Subject: =?iso-8859-1?q?caf=E9?= (fwd)\n"
    "Date: Fri, 6 Mar 1999 01:02:03 +0000\n"
    "Message-ID: <f6@example.fr>\n"
    "MIME-Version: 1.0\n"
    "Content-Type: text/plain; charset=iso-8859-1\n"
    "Content-Transfer-Encoding: quoted-printable\n",
};

const char alternativeBody[] =
    "--alt\nContent-Type: text/plain\n\nplain\n--alt\nContent-Type: text/html\n\n<p>html</p>\n"
    "--alt--\n";

std::string UnixMessage(size_t n)
{
    std::string body = n == 1 ? alternativeBody : "Body " + std::to_string(n) + "\n";
    return "From list-bounces+me=example.org@lists.example.org  Mon Mar  1 10:00:0" +
           std::to_string(n) + " 1999\n" + blocks[n] + "\n" + body + "\n";
}

std::string UnixFolderText(size_t count = sizeof blocks / sizeof blocks[0])
{
    std::string text;
    for (size_t n = 0; n < count; ++n)
        text += UnixMessage(n);
    return text;
}

std::string MmdfFolderText()
{
    std::string text;
    for (size_t n = 0; n < sizeof blocks / sizeof blocks[0]; ++n)
        text += std::string("\1\1\1\1\n") + blocks[n] + "\nBody " + std::to_string(n) +
                "\n\1\1\1\1\n";
    return text;
}

std::string AddressesOf(const AddressC* list)
{
    std::string out;
    for (; list; list = list->next) {
        StringC name;
        if (list->name)
            list->name->GetText(name);
        out += "[" + Str(list->text) + "|" + Str(name) + "|" + Str(list->address) + "]";
    }
    return out;
}

// Everything the list, the threads and a reader take of a message.
std::string Facts(MsgC* message)
{
    StringC subject, dateText, letters, block;
    message->GetSubject(subject);
    bool hasDate = message->GetDateText(dateText);
    message->StatusLetters(letters);
    std::string facts = "subject=" + Str(subject) + "\ndate=" + (hasDate ? Str(dateText) : "-") +
                        " " + std::to_string(message->Date()) + "\nfrom=" +
                        AddressesOf(message->From()) + "\nthread=" +
                        (message->ThreadKey() ? message->ThreadKey() : "-") +
                        "\nid=" + Str(message->Id()) + "\nstatus=" +
                        std::to_string(message->Status()) + " " + Str(letters) +
                        "\nbody=" + std::to_string(message->BodyBytes()) + "/" +
                        std::to_string(message->BodyLines()) + " at " +
                        std::to_string(message->BodyOffset()) +
                        "\nheader=" + std::to_string(message->HeaderOffset()) + "/" +
                        std::to_string(message->HeaderBytes()) + "/" +
                        std::to_string(message->HeaderLines()) + "\n";
    // What needs the header block, read again when asked for.
    facts += "to=" + AddressesOf(message->To()) + "\n";
    EXPECT_TRUE(message->GetHeaderBlock(block));
    facts += "block=" + Str(block) + "\ntext=" + BodyOf(message);
    return facts;
}

// The facts but the status, which only the index keeps.
std::string FactsBesideStatus(MsgC* message)
{
    std::string facts = Facts(message);
    size_t at = facts.find("\nstatus=");
    return facts.erase(at, facts.find('\n', at + 1) - at);
}

class IndexRecordsTest : public StoreFiles {
protected:
    void SetUp() override
    {
        StoreFiles::SetUp();
        host.home = dir;
    }

    std::string IndexPath(const std::string& name) const { return Path("." + name + "-idx"); }

    // Opens and scans the folder file name; usedRecords tells whether the
    // messages came from the index records.
    template <class Folder>
    std::unique_ptr<Folder> Open(const std::string& name, bool* usedRecords = nullptr)
    {
        SetDebugLevel(1);
        testing::internal::CaptureStdout();
        auto folder = std::make_unique<Folder>(Path(name).c_str(), false);
        bool scanned = folder->Scan();
        std::string trace = testing::internal::GetCapturedStdout();
        SetDebugLevel(0);
        EXPECT_TRUE(scanned);
        if (usedRecords)
            *usedRecords = trace.find("messages from index records of") != std::string::npos;
        return folder;
    }

    template <class Folder>
    static std::vector<std::string> AllFacts(Folder& folder)
    {
        std::vector<std::string> all;
        for (unsigned i = 0; i < folder.MsgCount(); ++i)
            all.push_back(Facts(folder.MsgAt(i)));
        return all;
    }

    // The folder read from its file alone, statuses set, against the same
    // folder opened again from its index.
    template <class Folder>
    void ExpectSameAsFileRead(const std::string& name)
    {
        unlink(IndexPath(name).c_str());
        std::vector<std::string> expected;
        {
            auto read = Open<Folder>(name);
            read->MsgAt(0)->SetStatus(MSG_READ);
            read->MsgAt(3)->SetStatus(MSG_FLAGGED);
            // The first read of a body notes its "From " lines in the status.
            AllFacts(*read);
            expected = AllFacts(*read);
        }
        EXPECT_EQ(Read(IndexPath(name)).rfind("QRVIDX 4 y ", 0), 0u);
        bool usedRecords = false;
        auto recorded = Open<Folder>(name, &usedRecords);
        EXPECT_TRUE(usedRecords);
        for (unsigned i = 0; i < recorded->MsgCount(); ++i)
            EXPECT_TRUE(recorded->MsgAt(i)->HeadersDropped()) << i;
        EXPECT_EQ(AllFacts(*recorded), expected);
    }

    RowHost host;
    CapturingReporter reports;
};

TEST_F(IndexRecordsTest, MessagesFromRecordsAreThoseOfTheFile)
{
    Write("box", UnixFolderText());
    ExpectSameAsFileRead<UnixFolderC>("box");
    // A status change rewrites the record's counts in place.
    auto again = Open<UnixFolderC>("box");
    again->MsgAt(2)->SetStatus(MSG_REPLIED);
    bool usedRecords = false;
    auto last = Open<UnixFolderC>("box", &usedRecords);
    EXPECT_TRUE(usedRecords);
    EXPECT_TRUE(last->MsgAt(2)->IsReplied());
    EXPECT_TRUE(last->MsgAt(0)->IsRead());

    Write("mmdf", MmdfFolderText());
    ExpectSameAsFileRead<MmdfFolderC>("mmdf");
}

// Whatever became of the file or the index since the index was written,
// the messages are the file's: an index that does not fit it is read for
// its statuses only, line by line, as an index of the first form.
TEST_F(IndexRecordsTest, StaleIndexIsNeverTaken)
{
    const std::string text = UnixFolderText();
    const size_t last = text.rfind("Subject: =?iso");
    auto sameSize = [&] {
        struct stat before;
        stat(Path("box").c_str(), &before);
        std::string changed = text;
        changed[last + 9] = 'X';
        Write("box", changed);
        struct timespec times[2] = {before.st_atim, before.st_mtim};
        utimensat(AT_FDCWD, Path("box").c_str(), times, 0);
    };
    auto otherInode = [&] {
        Write("box.new", text);
        rename(Path("box.new").c_str(), Path("box").c_str());
    };
    auto corruptRecord = [&] {
        std::string index = Read(IndexPath("box"));
        size_t third = index.find("\t", index.find("<b2"));
        Write(".box-idx", index.replace(third + 1, 1, "z"));
    };
    auto cutIndex = [&] {
        std::string index = Read(IndexPath("box"));
        Write(".box-idx", index.substr(0, index.find("<b2") + 20));
    };
    auto firstForm = [&] {
        Write(".box-idx", "00000002 00000007 00000001 <a1@example.de>\n");
    };
    auto otherFolder = [&] {
        Write("other", UnixMessage(1) + UnixMessage(0));
        Open<UnixFolderC>("other");
        rename(IndexPath("other").c_str(), IndexPath("box").c_str());
    };
    auto grownInPlace = [&] {
        std::string changed = text;
        Write("box", changed.insert(text.find('\n') + 1, "X-IMAPbase: 1 2\n") + UnixMessage(2));
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        bool usesRecords;
        size_t messages;
        bool keepsFirstStatus;
    } const cases[] = {
        {"unchanged", [] {}, true, 6, true},
        {"grown with new mail",
         [&] { std::ofstream(Path("box"), std::ios::app) << UnixMessage(3); }, true, 7, true},
        {"same size and time, changed bytes at the old end", sameSize, false, 6, true},
        {"another inode", otherInode, false, 6, true},
        {"shorter file", [&] { Write("box", text.substr(0, text.find("From list", 10))); },
         false, 1, true},
        {"grown, rewritten in place", grownInPlace, false, 7, true},
        {"corrupt record", corruptRecord, false, 6, true},
        {"cut in a record", cutIndex, false, 6, true},
        {"index of the first form", firstForm, false, 6, true},
        {"index of another folder", otherFolder, false, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("box", text);
        unlink(IndexPath("box").c_str());
        Open<UnixFolderC>("box")->MsgAt(0)->SetStatus(MSG_READ);
        c.change();
        bool usedRecords = false;
        auto folder = Open<UnixFolderC>("box", &usedRecords);
        EXPECT_EQ(usedRecords, c.usesRecords);
        ASSERT_EQ(folder->MsgCount(), c.messages);
        EXPECT_EQ(folder->MsgAt(0)->IsRead(), c.keepsFirstStatus);
        std::string index = Read(IndexPath("box"));
        unlink(IndexPath("box").c_str());
        auto read = Open<UnixFolderC>("box");
        for (unsigned i = 0; i < c.messages; ++i)
            EXPECT_EQ(FactsBesideStatus(folder->MsgAt(i)), FactsBesideStatus(read->MsgAt(i))) << i;
        // The index written then fits the file again.
        Write(".box-idx", index);
        auto again = Open<UnixFolderC>("box", &usedRecords);
        EXPECT_TRUE(usedRecords);
        ASSERT_EQ(again->MsgCount(), c.messages);
        EXPECT_EQ(again->MsgAt(0)->IsRead(), c.keepsFirstStatus);
        for (unsigned i = 0; i < c.messages; ++i)
            EXPECT_EQ(FactsBesideStatus(again->MsgAt(i)), FactsBesideStatus(read->MsgAt(i))) << i;
    }
}

// What Python's mailbox module reads of a folder file: each message's
// subject and body, in order (a multipart body as "(parts)").
std::vector<std::string> PythonMessages(const std::string& kind, const std::string& path)
{
    const char* script =
        "import mailbox, sys\n"
        "box = {'mbox': mailbox.mbox, 'mmdf': mailbox.MMDF}[sys.argv[1]](sys.argv[2], "
        "create=False)\n"
        "for m in box:\n"
        "    body = '(parts)' if m.is_multipart() else m.get_payload()\n"
        "    print(str(m['Subject']) + ' | ' + body.rstrip('\\n').replace('\\n', '|'))\n";
    std::istringstream out(
        CommandOutput("python3 -c " + ShellWord(script) + " " + kind + " " + ShellWord(path)));
    std::vector<std::string> messages;
    for (std::string line; std::getline(out, line);)
        messages.push_back(line);
    return messages;
}

template <class Folder>
std::vector<std::string> OurMessages(Folder& folder)
{
    std::vector<std::string> messages;
    for (unsigned i = 0; i < folder.MsgCount(); ++i) {
        std::string body = BodyOf(folder.MsgAt(i));
        while (!body.empty() && body.back() == '\n')
            body.pop_back();
        std::replace(body.begin(), body.end(), '\n', '|');
        messages.push_back(SubjectOf(folder.MsgAt(i)) + " | " + body);
    }
    return messages;
}

// Messages of 1800 bytes, so that the middle of a folder of ten (messages
// 3 to 6) lies beyond the bytes the stamp hashes at both ends.  Messages 1
// to 9 have one size.
std::string LongMessage(int n, bool mmdf)
{
    std::string body;
    for (int line = 0; line < 50; ++line)
        body += "line " + std::to_string(100 + line) + " of message " + std::to_string(10 + n) +
                " xxxxxxxxxx\n";
    std::string block = "From: a@example.org\nSubject: subject " + std::to_string(10 + n) +
                        "\nMessage-ID: <" + std::to_string(10 + n) + "@example.org>\n\n";
    return mmdf ? "\1\1\1\1\n" + block + body + "\1\1\1\1\n"
                : "From a@example.org Mon Mar  1 10:00:00 1999\n" + block + body + "\n";
}

// A folder changed behind the index by another program, in place, as
// tools that rewrite status lines do: whatever the index says, the
// messages shown are those of the file, subject and body, as Python's
// mailbox module reads them.
TEST_F(IndexRecordsTest, FolderRewrittenInPlaceShowsItsOwnMessages)
{
    auto folderText = [](bool mmdf, int count) {
        std::string text;
        for (int n = 0; n < count; ++n)
            text += LongMessage(n, mmdf);
        return text;
    };
    auto keepTimes = [&](const std::function<void()>& change) {
        struct stat before;
        stat(Path("box").c_str(), &before);
        change();
        struct timespec times[2] = {before.st_atim, before.st_mtim};
        utimensat(AT_FDCWD, Path("box").c_str(), times, 0);
    };
    struct Case {
        const char* what;
        bool mmdf;
        std::function<void(std::string& text)> change;
        bool keepTime;
    } const cases[] = {
        // 7 bytes move from the body of message 6 into the header block
        // of message 3; then new mail arrives.
        {"bytes moved between two messages, then grown", false,
         [](std::string& text) {
             text.erase(text.find("line 120 of message 16"), 7);
             text.insert(text.find("Message-ID: <13@"), "X-S: O\n");
             text += LongMessage(10, false);
         },
         false},
        {"bytes moved between two messages, then grown", true,
         [](std::string& text) {
             text.erase(text.find("line 120 of message 16"), 7);
             text.insert(text.find("Message-ID: <13@"), "X-S: O\n");
             text += LongMessage(10, true);
         },
         false},
        // Messages 4 and 5, of one size and one separator line, change
        // places; the file's time is put back.
        {"two messages of one size swapped, time put back", false,
         [](std::string& text) {
             size_t four = text.find(LongMessage(4, false)), size = LongMessage(4, false).size();
             text.replace(four, 2 * size, LongMessage(5, false) + LongMessage(4, false));
         },
         true},
        {"two messages of one size swapped, time put back", true,
         [](std::string& text) {
             size_t four = text.find(LongMessage(4, true)), size = LongMessage(4, true).size();
             text.replace(four, 2 * size, LongMessage(5, true) + LongMessage(4, true));
         },
         true},
        // The same swap, and then new mail: the file only grew, as far as
        // its first and last bytes and its separator lines tell.
        {"two messages of one size swapped, then grown", false,
         [](std::string& text) {
             size_t four = text.find(LongMessage(4, false)), size = LongMessage(4, false).size();
             text.replace(four, 2 * size, LongMessage(5, false) + LongMessage(4, false));
             text += LongMessage(10, false);
         },
         false},
        {"two messages of one size swapped, then grown", true,
         [](std::string& text) {
             size_t four = text.find(LongMessage(4, true)), size = LongMessage(4, true).size();
             text.replace(four, 2 * size, LongMessage(5, true) + LongMessage(4, true));
             text += LongMessage(10, true);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.mmdf ? " (MMDF)" : ""));
        std::string text = folderText(c.mmdf, 10);
        ASSERT_EQ(LongMessage(4, c.mmdf).size(), LongMessage(5, c.mmdf).size());
        Write("box", text);
        unlink(IndexPath("box").c_str());
        auto open = [&](bool* usedRecords) -> std::vector<std::string> {
            if (c.mmdf) {
                auto folder = Open<MmdfFolderC>("box", usedRecords);
                return OurMessages(*folder);
            }
            auto folder = Open<UnixFolderC>("box", usedRecords);
            return OurMessages(*folder);
        };
        open(nullptr);
        c.change(text);
        if (c.keepTime)
            keepTimes([&] {
                std::fstream file(Path("box"), std::ios::in | std::ios::out | std::ios::binary);
                file.write(text.data(), static_cast<std::streamsize>(text.size()));
            });
        else
            Write("box", text);
        bool usedRecords = true;
        std::vector<std::string> ours = open(&usedRecords);
        EXPECT_FALSE(usedRecords);
        std::vector<std::string> python = PythonMessages(c.mmdf ? "mmdf" : "mbox", Path("box"));
        ASSERT_EQ(python.size(), c.keepTime ? 10u : 11u);
        EXPECT_EQ(ours, python);
        // The index written then serves the next reopen, rightly.
        EXPECT_EQ(open(&usedRecords), python);
        EXPECT_TRUE(usedRecords);
    }
}

// A record whose status word its hash does not cover (damaged, or written
// before the hash covered it) never deletes a message: the next save keeps
// it.  The index is written anew then, and serves the next reopen.
TEST_F(IndexRecordsTest, StatusOutsideTheHashDeletesNothing)
{
    const std::string text = UnixFolderText();
    auto setDeleted = [&](std::string& index, size_t record) {
        char digit = index[record + 7];
        index[record + 7] = "0123456789abcdef"[std::stoi(std::string(1, digit), nullptr, 16) | 4];
    };
    auto damaged = [&](std::string& index) {
        setDeleted(index, index.find("\n00", index.find("<b2")) + 1);
    };
    // The hash of an older record: the line from the id on, counts left out.
    auto older = [&](std::string& index) {
        size_t record = index.find("\n00", index.find("<b2")) + 1;
        size_t end = index.find('\n', record);
        setDeleted(index, record);
        std::string hashed = index.substr(record + 27, end - 16 - record - 27);
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx",
                      static_cast<unsigned long long>(
                          IndexHash(indexHashStart, hashed.data(), hashed.size())));
        index.replace(end - 16, 16, hex);
    };
    const struct {
        const char* what;
        std::function<void(std::string&)> change;
    } cases[] = {{"damaged status word", damaged}, {"record of the older form", older}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write("box", text);
        unlink(IndexPath("box").c_str());
        Open<UnixFolderC>("box")->MsgAt(0)->SetStatus(MSG_READ);
        std::string index = Read(IndexPath("box"));
        c.change(index);
        Write(".box-idx", index);
        const std::vector<std::string> before = PythonMessages("mbox", Path("box"));
        {
            bool usedRecords = true;
            auto folder = Open<UnixFolderC>("box", &usedRecords);
            EXPECT_FALSE(usedRecords);
            EXPECT_EQ(folder->DeletedMsgCount(), 0);
            EXPECT_TRUE(folder->MsgAt(0)->IsRead());
            ASSERT_TRUE(folder->Save());
        }
        EXPECT_EQ(PythonMessages("mbox", Path("box")), before);
        bool usedRecords = false;
        auto again = Open<UnixFolderC>("box", &usedRecords);
        EXPECT_TRUE(usedRecords);
        EXPECT_EQ(again->MsgCount(), 6u);
        EXPECT_TRUE(again->MsgAt(0)->IsRead());
    }
    // A deletion the hash covers is kept, as ever.
    Write("box", text);
    unlink(IndexPath("box").c_str());
    Open<UnixFolderC>("box")->MsgAt(2)->SetStatus(MSG_DELETED);
    bool usedRecords = false;
    auto folder = Open<UnixFolderC>("box", &usedRecords);
    EXPECT_TRUE(usedRecords);
    EXPECT_TRUE(folder->MsgAt(2)->IsDeleted());
}

// An index written by the version before, records hashed over their whole
// line: its statuses are taken, deletions too, and it is written anew in
// the present form, which the next reopen reads.
TEST_F(IndexRecordsTest, IndexOfTheFormBeforeKeepsItsStatuses)
{
    Write("box", UnixFolderText());
    unlink(IndexPath("box").c_str());
    {
        auto folder = Open<UnixFolderC>("box");
        folder->MsgAt(1)->SetStatus(MSG_FLAGGED);
        folder->MsgAt(2)->SetStatus(MSG_DELETED);
    }
    std::string index = Read(IndexPath("box"));
    ASSERT_EQ(index.rfind("QRVIDX 4 ", 0), 0u);
    index.replace(0, 9, "QRVIDX 2 ");
    for (size_t record = index.find('\n') + 1; record < index.size();) {
        size_t end = index.find('\n', record);
        std::string hashed = index.substr(record, end - 16 - record);
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx",
                      static_cast<unsigned long long>(
                          IndexHash(indexHashStart, hashed.data(), hashed.size())));
        index.replace(end - 16, 16, hex);
        record = end + 1;
    }
    Write(".box-idx", index);
    for (bool fromRecords : {false, true}) {
        SCOPED_TRACE(fromRecords ? "reopened" : "index of the form before");
        bool usedRecords = !fromRecords;
        auto folder = Open<UnixFolderC>("box", &usedRecords);
        EXPECT_EQ(usedRecords, fromRecords);
        ASSERT_EQ(folder->MsgCount(), 6u);
        EXPECT_TRUE(folder->MsgAt(1)->IsSet(MSG_FLAGGED));
        EXPECT_TRUE(folder->MsgAt(2)->IsDeleted());
        EXPECT_FALSE(folder->MsgAt(3)->IsDeleted());
        EXPECT_EQ(Read(IndexPath("box")).rfind("QRVIDX 4 y ", 0), 0u);
    }
}

// A header block that runs straight into its preamble ends there; the
// version before read it on to its first empty line and stamped its index
// so.  Such an index gives its statuses only, never its extents, and is
// written anew.
TEST_F(IndexRecordsTest, IndexOfTheReadingBeforeIsReadAgain)
{
    const std::string runOn =
        "From a@example.org Mon Mar  1 10:00:00 1999\nSubject: run on\nMessage-ID: <r@x>\n"
        "Content-Type: multipart/alternative; boundary=b\n"
        "This is a multi-part message in MIME format.\n"
        "--b\nContent-Type: text/plain; charset=ISO-8859-1\n\nplain\n"
        "--b\nContent-Type: text/html\n\n<p>html</p>\n--b--\n\n";
    const std::string text = UnixFolderText(3) + runOn;
    Write("box", text);
    ExpectSameAsFileRead<UnixFolderC>("box");

    // The last record as the reading before made it.
    std::string index = Read(IndexPath("box"));
    index.replace(0, 9, "QRVIDX 3 ");
    size_t start = index.rfind('\n', index.size() - 2) + 1;
    IndexRecordC record;
    ASSERT_TRUE(record.Parse(
        CharSpanC(index.data() + start, static_cast<unsigned>(index.size() - start - 1))));
    size_t blank = text.find("\n\n", static_cast<size_t>(record.headerOffset)) + 1;
    auto lines = [&](size_t from, size_t to) {
        return static_cast<long>(std::count(text.begin() + from, text.begin() + to, '\n'));
    };
    record.headerBytes = static_cast<long>(blank) - record.headerOffset;
    record.headerLines = lines(record.headerOffset, blank);
    record.bodyOffset = static_cast<long>(blank) + 1;
    record.bodyBytes = static_cast<long>(text.size()) - 1 - record.bodyOffset;
    record.bodyLines = lines(blank + 1, text.size() - 1);
    record.headerSample = IndexRecordC::HeaderSample(text.data() + record.headerOffset,
                                                     record.headerBytes);
    std::string line;
    record.Format(line);
    index.replace(start, std::string::npos, line);
    Write(".box-idx", index);

    for (bool fromRecords : {false, true}) {
        SCOPED_TRACE(fromRecords ? "reopened" : "index of the reading before");
        bool usedRecords = !fromRecords;
        auto folder = Open<UnixFolderC>("box", &usedRecords);
        EXPECT_EQ(usedRecords, fromRecords);
        ASSERT_EQ(folder->MsgCount(), 4u);
        EXPECT_TRUE(folder->MsgAt(0)->IsRead());
        MsgPartC* root = folder->MsgAt(3)->Body();
        EXPECT_EQ(root->kind, CT_MULTIPART_ALTERNATIVE);
        EXPECT_EQ(root->ChildCount(), 2);
        EXPECT_EQ(Read(IndexPath("box")).rfind("QRVIDX 4 y ", 0), 0u);
    }
}

// The bytes this process has read so far, as the kernel counts them.
long long BytesRead()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = -1;
    while (io >> key >> value) {
        if (key == "rchar:")
            return value;
    }
    return -1;
}

// A reopen reads the index and no more of the folder file than its first
// line and its end (a buffer of the folder stream each, 256 KiB), not its
// header blocks: counted, not timed.  So too when the last message lacks
// the empty line after it, or its last line its newline (a file cut short,
// another program's framing): such an end is where its body ends.
TEST_F(IndexRecordsTest, ReopenReadsNoHeaderBlock)
{
    std::string text;
    const std::string body(100000, 'x');
    for (int n = 0; n < 30; ++n)
        text += "From a@example.org Mon Mar  1 10:00:00 1999\nSubject: " + std::to_string(n) +
                "\nMessage-ID: <" + std::to_string(n) + "@x>\n\n" + body + "\n\n";
    const struct {
        const char* name;
        const char* end;
    } ends[] = {{"an empty line", "\n\n"},
                  {"the last body's newline", "\n"},
                  {"a line without its newline", ""}};
    for (const auto& end : ends) {
        SCOPED_TRACE(std::string("the file ends with ") + end.name);
        const std::string file = text.substr(0, text.size() - 2) + end.end;
        Write("box", file);
        unlink(IndexPath("box").c_str());
        Open<UnixFolderC>("box");
        long long before = BytesRead();
        if (before < 0)
            GTEST_SKIP() << "no /proc/self/io here";
        bool usedRecords = false;
        auto folder = Open<UnixFolderC>("box", &usedRecords);
        long long read = BytesRead() - before;
        EXPECT_TRUE(usedRecords);
        EXPECT_EQ(folder->MsgCount(), 30u);
        EXPECT_LT(read, static_cast<long long>(Read(IndexPath("box")).size()) + 2 * 262144 + 16384)
            << "of a folder file of " << file.size() << " bytes";
    }
}

// The first save of new mail adds a status line to every message and reads
// the folder file once: the check of each kept message and the copy of its
// bytes take the same read, and the new file's blocks are not read again
// for their samples, whether a block is longer than the sample or shorter.
// The samples it keeps are the new file's: after mail arrives the reopen
// still takes every message from its record.  Counted, not timed.
TEST_F(IndexRecordsTest, FirstSaveReadsTheFolderOnce)
{
    const std::string body(20000, 'b');
    auto message = [&](int n) {
        std::string extra = n % 2 ? "X-Long: " + std::string(300, 'l') + "\n" : "";
        return "From a@example.org Mon Mar  1 10:00:00 1999\nSubject: " + std::to_string(n) +
               "\nMessage-ID: <" + std::to_string(n) + "@x>\n" + extra + "\n" + body + "\n\n";
    };
    std::string text, expected;
    for (int n = 0; n < 60; ++n) {
        std::string one = message(n);
        text += one;
        expected += one.insert(one.find("\n\n") + 1, "Status: RO\n");
    }
    Write("box", text);
    Open<UnixFolderC>("box");
    {
        auto folder = Open<UnixFolderC>("box");
        for (unsigned i = 0; i < folder->MsgCount(); ++i)
            folder->MsgAt(i)->SetRead();
        long long before = BytesRead();
        if (before < 0)
            GTEST_SKIP() << "no /proc/self/io here";
        ASSERT_TRUE(folder->Save());
        EXPECT_LT(BytesRead() - before, static_cast<long long>(text.size()) * 5 / 4);
    }
    EXPECT_TRUE(Read(Path("box")) == expected);
    std::ofstream(Path("box"), std::ios::app) << message(60);
    bool usedRecords = false;
    auto folder = Open<UnixFolderC>("box", &usedRecords);
    EXPECT_TRUE(usedRecords);
    EXPECT_EQ(folder->MsgCount(), 61u);
}

// A reopen makes room for as many messages as the first records foretell
// for the index's size: a folder whose records change length halfway gets
// every message all the same, where its record says it is, whether the
// guess fell short or went far over.  A status set after the reopen is
// written to the message's own record.
TEST_F(IndexRecordsTest, RecordsOfUnlikeLengthsAreAllTaken)
{
    auto message = [](int n, bool longer) {
        std::string subject = "subject " + std::to_string(n);
        if (longer)
            subject += " " + std::string(400, 'l');
        return "From a@example.org Mon Mar  1 10:00:00 1999\nSubject: " + subject +
               "\nMessage-ID: <" + std::to_string(n) + "@example.org>\n\nbody " +
               std::to_string(n) + "\n\n";
    };
    const int count = 700;
    for (bool longFirst : {false, true}) {
        SCOPED_TRACE(longFirst ? "long records first" : "short records first");
        std::string text;
        for (int n = 0; n < count; ++n)
            text += message(n, (n < count / 2) == longFirst);
        Write("box", text);
        unlink(IndexPath("box").c_str());
        std::vector<std::string> expected;
        {
            auto read = Open<UnixFolderC>("box");
            ASSERT_EQ(read->MsgCount(), static_cast<unsigned>(count));
            for (unsigned i = 0; i < read->MsgCount(); ++i)
                expected.push_back(FactsBesideStatus(read->MsgAt(i)));
        }
        bool usedRecords = false;
        {
            auto recorded = Open<UnixFolderC>("box", &usedRecords);
            ASSERT_TRUE(usedRecords);
            ASSERT_EQ(recorded->MsgCount(), static_cast<unsigned>(count));
            for (unsigned i = 0; i < recorded->MsgCount(); ++i)
                EXPECT_EQ(FactsBesideStatus(recorded->MsgAt(i)), expected[i]) << i;
            for (unsigned i : {0u, 255u, 256u, 349u, 350u, 699u})
                recorded->MsgAt(i)->SetStatus(MSG_FLAGGED);
        }
        auto again = Open<UnixFolderC>("box", &usedRecords);
        EXPECT_TRUE(usedRecords);
        ASSERT_EQ(again->MsgCount(), static_cast<unsigned>(count));
        for (unsigned i = 0; i < again->MsgCount(); ++i) {
            bool flagged = i == 0 || i == 255 || i == 256 || i == 349 || i == 350 || i == 699;
            EXPECT_EQ(again->MsgAt(i)->IsFlagged(), flagged) << i;
        }
    }
}

// A reopen leaves each From list as its record stored it until it is asked
// for: a message never asked writes the record it was read from, and one
// asked gives the list a read of the file gives.
TEST_F(IndexRecordsTest, FromListsLeftStoredWriteTheirRecordsAgain)
{
    Write("box", UnixFolderText());
    unlink(IndexPath("box").c_str());
    std::vector<std::string> expected;
    std::string secondFrom;
    {
        auto read = Open<UnixFolderC>("box");
        // The first read of a body notes its "From " lines in the status.
        AllFacts(*read);
        expected = AllFacts(*read);
        secondFrom = AddressesOf(read->MsgAt(1)->From());
    }
    const std::string written = Read(IndexPath("box"));
    {
        bool usedRecords = false;
        auto recorded = Open<UnixFolderC>("box", &usedRecords);
        ASSERT_TRUE(usedRecords);
        // One list made, the others left stored.
        EXPECT_EQ(AddressesOf(recorded->MsgAt(1)->From()), secondFrom);
        recorded->CreateIndex();
    }
    EXPECT_EQ(Read(IndexPath("box")), written);
    bool usedRecords = false;
    auto again = Open<UnixFolderC>("box", &usedRecords);
    EXPECT_TRUE(usedRecords);
    EXPECT_EQ(AllFacts(*again), expected);
}

// A record reads back as written, whatever its texts hold; a line that
// is not a whole record is none.
TEST(IndexRecordC, ReadsBackWhatItWroteAndNothingElse)
{
    IndexRecordC record;
    record.status = MSG_READ | MSG_MIME;
    record.bodyBytes = 0x1234;
    record.bodyLines = 7;
    record.id = "<a\tb\\c@x>";
    record.headerOffset = 5000000000L;
    record.headerBytes = 120;
    record.headerLines = 4;
    record.bodyOffset = 5000000121L;
    record.flags = IndexRecordC::HAS_DATE_TEXT | IndexRecordC::HAS_FROM;
    record.date = -1;
    record.subject = "line\nbreak \\t and\ttab";
    record.dateText = "";
    record.threadKey = "key";
    record.separator = "From a@b Mon Jan 25 10:00:00 1999";
    record.headerSample = 0x0123456789abcdefULL;
    record.fromCount = 2;
    record.from.resize(2);
    record.from[0].text = "A <a@b>";
    record.from[0].address = "a@b";
    record.from[0].at = 1;
    record.from[0].name = "A";
    record.from[1].text = "c\td";
    record.from[1].address = "c\td";
    std::string line;
    record.Format(line);
    ASSERT_EQ(line.back(), '\n');
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
    std::string text = line.substr(0, line.size() - 1);
    IndexRecordC back;
    ASSERT_TRUE(back.Parse(CharSpanC(text.data(), static_cast<unsigned>(text.size()))));
    std::string again;
    back.Format(again);
    EXPECT_EQ(again, line);
    EXPECT_EQ(Str(back.subject), Str(record.subject));
    EXPECT_EQ(Str(back.id), Str(record.id));
    EXPECT_EQ(back.headerOffset, record.headerOffset);
    EXPECT_EQ(back.date, -1);
    EXPECT_EQ(back.headerSample, record.headerSample);
    ASSERT_EQ(back.fromCount, 2u);
    EXPECT_EQ(Str(back.from[0].name), "A");
    EXPECT_EQ(back.from[0].at, 1);
    EXPECT_EQ(Str(back.from[1].address), "c\td");
    EXPECT_EQ(back.from[1].at, -1);
    EXPECT_TRUE(IndexRecordC::SameText(IndexRecordC::StoredId(CharSpanC(text.data(),
                                                                        static_cast<unsigned>(
                                                                            text.size()))),
                                       record.id));

    auto field = [&](int n) {
        size_t at = 0;
        for (int i = 0; i < n; ++i)
            at = text.find('\t', at) + 1;
        return at;
    };
    const std::string broken[] = {
        text.substr(0, text.rfind('\t')),                 // a field short
        text + "\tmore",                                   // a field over
        std::string(text).replace(field(1), 1, "x"),      // no hexadecimal number
        std::string(text).insert(field(7), "\\q"),        // an unknown escape
        text + "\\",                                      // an escape cut off
        std::string(text).replace(8, 1, "\t"),            // counts not as written
        std::string(text).replace(7, 1, "6"),             // a status word changed
        "00000002 00000007 00000001 <a1@example.de>",     // a line of the first form
        "",
    };
    for (const std::string& line : broken)
        EXPECT_FALSE(back.Parse(CharSpanC(line.data(), static_cast<unsigned>(line.size()))))
            << line;
}

// Every field of the record, as text; its texts as read when it was read.
std::string FieldsOf(const IndexRecordC& record, bool asRead)
{
    const IndexRecordC::TextsReadC held = {record.id, record.subject, record.dateText,
                                           record.threadKey, record.separator};
    const IndexRecordC::TextsReadC& texts = asRead ? record.read : held;
    std::ostringstream out;
    out << record.status << '|' << record.bodyBytes << '|' << record.bodyLines << '|'
        << Str(texts.id) << '|' << record.headerOffset << '|' << record.headerBytes << '|'
        << record.headerLines << '|' << record.bodyOffset << '|' << record.flags << '|'
        << record.date << '|' << Str(texts.subject) << '|' << Str(texts.dateText) << '|'
        << Str(texts.threadKey) << '|' << Str(texts.separator) << '|' << record.headerSample << '|'
        << record.fromCount;
    for (unsigned i = 0; i < record.fromCount; ++i)
        out << "|[" << Str(record.from[i].text) << '|' << Str(record.from[i].address) << '|'
            << record.from[i].at << '|' << Str(record.from[i].name) << ']';
    return out.str();
}

struct RecordCaseC {
    const char* what;
    std::function<void(IndexRecordC&)> fill;
};

// Records whose fields reach their edges: empty and escaped texts, the
// largest numbers, no From list and a long one, texts that end about each
// step of a search that looks at 16 bytes at a time, the last one right
// before the hash.
const RecordCaseC recordCases[] = {
    {"texts about the 16-byte steps",
     [](IndexRecordC& r) {
         r.id = std::string(15, 'i').c_str();
         r.subject = std::string(16, 's').c_str();
         r.dateText = std::string(17, 'd').c_str();
         r.threadKey = std::string(31, 'k').c_str();
         r.separator = std::string(32, 'f').c_str();
         r.flags = IndexRecordC::HAS_FROM;
         r.fromCount = 2;
         r.from.resize(2);
         r.from[0].text = std::string(33, 't').c_str();
         r.from[0].address = "a";
         r.from[0].name = std::string(48, 'n').c_str();
         r.from[1].text = std::string(14, 'u').c_str();
         r.from[1].address = std::string(64, 'b').c_str();
         r.from[1].at = 3;
         r.from[1].name = std::string(16, 'm').c_str();
     }},
    {"every text empty, no From list", [](IndexRecordC&) {}},
    {"escapes in every text",
     [](IndexRecordC& r) {
         r.id = "<\\t\t\n@x>";
         r.subject = "\ttab\there\n";
         r.dateText = "\\";
         r.threadKey = "\n";
         r.separator = "From \\\t";
         r.fromCount = 1;
         r.from.resize(1);
         r.from[0].text = "\t";
         r.from[0].address = "a\\b";
         r.from[0].name = "\n";
     }},
    {"largest numbers",
     [](IndexRecordC& r) {
         r.status = 0xffdfffffu;
         r.bodyBytes = 0xffffffffL;
         r.bodyLines = 0xffffffffL;
         r.headerOffset = 0x7fffffffffffffffL - 1;
         r.bodyOffset = 0x7fffffffffffffffL;
         r.headerBytes = 0x7fffffffffffffffL;
         r.headerLines = 0x7fffffffffffffffL;
         r.flags = 0x7f;
         r.date = -0x7fffffffffffffffLL;
         r.headerSample = ~0ULL;
     }},
    {"a long From list",
     [](IndexRecordC& r) {
         r.flags = IndexRecordC::HAS_FROM | IndexRecordC::HAS_DATE_TEXT;
         r.date = 920000000;
         r.fromCount = 40;
         r.from.resize(40);
         for (unsigned i = 0; i < 40; ++i) {
             std::string n = std::to_string(i);
             r.from[i].text = ("U" + n + " <u" + n + "@example.org>").c_str();
             r.from[i].address = ("u" + n + "@example.org").c_str();
             r.from[i].at = static_cast<long>(1 + n.size());
             r.from[i].name = ("U" + n).c_str();
         }
     }},
};

// A copy of text in memory of exactly its size: a read past it is caught.
std::unique_ptr<char[]> ExactCopy(const std::string& text)
{
    std::unique_ptr<char[]> copy(new char[std::max<size_t>(text.size(), 1)]);
    std::memcpy(copy.get(), text.data(), text.size());
    return copy;
}

// Each field reads back as written, whether the record is read whole or its
// texts in place and its From list left stored and read when asked for.
TEST(IndexRecordC, EveryFieldReadsBackEitherWay)
{
    for (const RecordCaseC& c : recordCases) {
        SCOPED_TRACE(c.what);
        IndexRecordC record;
        c.fill(record);
        std::string line;
        record.Format(line);
        line.pop_back();
        // Read from memory of the record's size: a read past it is caught.
        std::unique_ptr<char[]> exact = ExactCopy(line);
        CharSpanC text(exact.get(), static_cast<unsigned>(line.size()));
        IndexRecordC whole, inPlace;
        ASSERT_TRUE(whole.Parse(text));
        ASSERT_TRUE(inPlace.Parse(text, IndexRecordC::Reading::InPlace));
        const std::string expected = FieldsOf(record, false);
        EXPECT_EQ(FieldsOf(whole, false), expected);
        EXPECT_EQ(FieldsOf(whole, true), expected);
        std::string again;
        whole.Format(again);
        EXPECT_EQ(again, line + "\n");
        EXPECT_EQ(inPlace.fromCount, 0u);
        // The stored fields serve from a copy of their own, as a message keeps them.
        std::string kept(inPlace.fromFields.data, inPlace.fromFields.length);
        ASSERT_TRUE(inPlace.ReadFrom(CharSpanC(kept.data(), static_cast<unsigned>(kept.size()))));
        EXPECT_EQ(FieldsOf(inPlace, true), expected);
    }
}

// A record cut anywhere or changed in any byte is none, read either way, and
// the reading stays within the bytes it is given; stored From fields cut
// anywhere give no list beyond them.
TEST(IndexRecordC, CutOrChangedRecordIsNone)
{
    for (const RecordCaseC& c : recordCases) {
        SCOPED_TRACE(c.what);
        IndexRecordC record;
        c.fill(record);
        std::string line;
        record.Format(line);
        line.pop_back();
        IndexRecordC back;
        for (auto reading : {IndexRecordC::Reading::Whole, IndexRecordC::Reading::InPlace}) {
            for (size_t length = 0; length < line.size(); ++length) {
                std::unique_ptr<char[]> cut = ExactCopy(line.substr(0, length));
                EXPECT_FALSE(
                    back.Parse(CharSpanC(cut.get(), static_cast<unsigned>(length)), reading))
                    << length;
            }
            for (size_t at = 0; at < line.size(); ++at) {
                std::string changed = line;
                changed[at] = changed[at] == '0' ? '1' : '0';
                std::unique_ptr<char[]> copy = ExactCopy(changed);
                EXPECT_FALSE(back.Parse(
                    CharSpanC(copy.get(), static_cast<unsigned>(changed.size())), reading))
                    << at;
            }
        }
        ASSERT_TRUE(back.Parse(CharSpanC(line.data(), static_cast<unsigned>(line.size())),
                               IndexRecordC::Reading::InPlace));
        const std::string fields(back.fromFields.data, back.fromFields.length);
        for (size_t length = 0; length < fields.size(); ++length) {
            std::unique_ptr<char[]> cut = ExactCopy(fields.substr(0, length));
            if (back.ReadFrom(CharSpanC(cut.get(), static_cast<unsigned>(length)))) {
                EXPECT_LE(back.fromCount, record.fromCount) << length;
            }
        }
    }
}

}  // namespace

// The counts that open a record (and its hash) are read eight digits at a
// time: every lower-case hexadecimal digit in every place reads as itself,
// and any other byte there (the neighbours of each digit range, upper case,
// a byte with its top bit set) makes the line no record.  Lines of the
// oldest form, whose hash leaves the counts out, show a count misread.
TEST(IndexRecordC, CountsAndHashTakeOnlyTheirDigits)
{
    // A record of the oldest form: counts, id, and the hash of what follows the counts.
    auto oldest = [](const std::string& counts) {
        std::string line = counts + "<id@x>\t";
        const size_t rest = line.size() - 27;
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016llx",
                      static_cast<unsigned long long>(
                          IndexHash(indexHashStart, line.data() + 27, rest)));
        return line + hash;
    };
    const std::string digits = "0123456789abcdef";
    const std::string base = "00000000 00000000 00000000 ";
    IndexRecordC record;
    for (size_t at = 0; at < 27; ++at) {
        if (at % 9 == 8)
            continue;
        const unsigned field = static_cast<unsigned>(at / 9), shift = 4 * (7 - at % 9);
        for (size_t d = 0; d < digits.size(); ++d) {
            std::string counts = base;
            counts[at] = digits[d];
            std::string line = oldest(counts);
            ASSERT_TRUE(record.Parse(CharSpanC(line.data(), static_cast<unsigned>(line.size()))))
                << at << " " << digits[d];
            const long counted[] = {static_cast<long>(record.status), record.bodyBytes,
                                    record.bodyLines};
            for (unsigned n = 0; n < 3; ++n)
                EXPECT_EQ(counted[n], n == field ? static_cast<long>(d) << shift : 0)
                    << at << " " << digits[d];
        }
        for (char none : {'/', ':', '`', 'g', 'A', 'F', ' ', '\t', '\0', '\x80', '\xb0', '\xe1'}) {
            std::string counts = base;
            counts[at] = none;
            std::string line = oldest(counts);
            EXPECT_FALSE(record.Parse(CharSpanC(line.data(), static_cast<unsigned>(line.size()))))
                << at << " " << static_cast<int>(none);
        }
    }
}
