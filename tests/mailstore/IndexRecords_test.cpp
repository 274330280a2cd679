// A "From "-separated or MMDF folder reopened with a fitting index: its
// messages come from the index records and are the messages a read of the
// file gives, row texts, keys, status and all; an index that does not fit
// the file (grown, rewritten, replaced, cut short, damaged, of the first
// form, another folder's) is never taken for one that does.
#include "content/AddressC.h"
#include "foundation/ProcessSwitches.h"
#include "mailstore/MmdfFolderC.h"
#include "mailstore/MmdfMsgC.h"
#include "mailstore/UnixFolderC.h"
#include "tests/mailstore/MsgTexts.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/mailstore/TestFolder.h"
#include "tests/support/CapturingReporter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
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
            *usedRecords = trace.find("Reading index records of") != std::string::npos;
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
        EXPECT_EQ(Read(IndexPath(name)).rfind("QRVIDX 2 y ", 0), 0u);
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

}  // namespace
