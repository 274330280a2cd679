// Appends of messages as large as any mail with an attachment, far past
// the size from which stored bytes are copied by the kernel: from a folder
// of either single-file format into a folder of every format, as the
// scan left them and after they were read, and from a file as a sent
// message's copy.  Each arrives whole, as Python's mailbox module reads it;
// an append that cannot copy the whole message leaves the target as it
// was and says so.
#include "content/Base64Coder.h"
#include "content/HeaderC.h"
#include "mailstore/MhFolderC.h"
#include "mailstore/MmdfFolderC.h"
#include "mailstore/MsgC.h"
#include "mailstore/UnixFolderC.h"
#include "tests/mailstore/MailboxFiles.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/mailstore/TestFolder.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace mailbox;

namespace {

// A header block (each line with its newline, no empty line) and a body.
struct Mail {
    std::string headers;
    std::string body;
};

Mail SmallMail(const std::string& name)
{
    return {"From: " + name + "@example.org\nSubject: " + name + "\nMessage-ID: <" + name +
                "@example.org>\n",
            "A few words from " + name + ".\n"};
}

// A text part and an attachment of 400 KiB of random bytes in base64.
Mail LargeMail(const std::string& name)
{
    std::mt19937 random(20261214);
    std::string data(400 * 1024, '\0');
    for (char& c : data)
        c = static_cast<char>(random());
    StringC encoded;
    Base64EncodeText(CharSpanC(data.data(), static_cast<unsigned>(data.size())), encoded, false,
                     true);
    return {"From: " + name + "@example.org\nSubject: " + name + "\nMessage-ID: <" + name +
                "@example.org>\nMIME-Version: 1.0\n"
                "Content-Type: multipart/mixed; boundary=\"=-=\"\n",
            "--=-=\nContent-Type: text/plain\n\nThe archive is attached.\n--=-=\n"
            "Content-Type: application/octet-stream; name=\"archive.bin\"\n"
            "Content-Transfer-Encoding: base64\n\n" +
                Str(encoded) + "--=-=--\n"};
}

enum class Kind { Unix, Mmdf, Mh };

const char* PythonKind(Kind kind)
{
    return kind == Kind::Unix ? "mbox" : kind == Kind::Mmdf ? "mmdf" : "mh";
}

std::string Stored(Kind kind, const Mail& mail)
{
    std::string text = mail.headers + "\n" + mail.body;
    if (kind == Kind::Mmdf)
        return mmdfSeparator + text + mmdfSeparator;
    return "From sender@example.org Mon Dec 14 10:00:00 2026\n" + text + "\n";
}

class LargeMessageAppendTest : public StoreFiles {
protected:
    void SetUp() override
    {
        StoreFiles::SetUp();
        host.home = dir;
    }

    // A folder of the kind at name holding the mails; name is a directory
    // for MH.
    std::unique_ptr<FolderC> Folder(Kind kind, const std::string& name,
                                    const std::vector<Mail>& mails)
    {
        std::string path = Path(name);
        if (kind == Kind::Mh) {
            mkdir(path.c_str(), 0700);
            for (size_t i = 0; i < mails.size(); ++i)
                Write(name + "/" + std::to_string(i + 1), mails[i].headers + "\n" + mails[i].body);
            return std::make_unique<MhFolderC>(path.c_str(), false);
        }
        std::string text;
        for (const Mail& mail : mails)
            text += Stored(kind, mail);
        Write(name, text);
        if (kind == Kind::Mmdf)
            return std::make_unique<MmdfFolderC>(path.c_str(), false);
        return std::make_unique<UnixFolderC>(path.c_str(), false);
    }

    RowHost host;
    CapturingReporter reports;
};

TEST_F(LargeMessageAppendTest, LargeMessagesArriveWholeInEveryFormat)
{
    const std::vector<Mail> sent = {SmallMail("first"), LargeMail("large"), SmallMail("last")};
    Mail copy = LargeMail("fcc");
    Write("fcc-body", copy.body);
    std::unique_ptr<HeaderC> copyHeaders(ParseHeaders(CharSpanC(copy.headers.data(), static_cast<unsigned>(copy.headers.size()))));
    int n = 0;
    for (Kind from : {Kind::Unix, Kind::Mmdf}) {
        for (Kind to : {Kind::Unix, Kind::Mmdf, Kind::Mh}) {
            SCOPED_TRACE(std::string(PythonKind(from)) + " to " + PythonKind(to));
            ++n;
            std::string sourceName = "source" + std::to_string(n);
            std::string targetName = "target" + std::to_string(n);
            auto source = Folder(from, sourceName, sent);
            auto target = Folder(to, targetName, {SmallMail("there")});
            ASSERT_TRUE(source->Scan());
            ASSERT_TRUE(target->Scan());
            ASSERT_EQ(source->MsgCount(), sent.size());
            // As the scan left them, then as a reading window leaves them.
            for (bool read : {false, true}) {
                for (unsigned i = 0; i < source->MsgCount(); ++i) {
                    if (read)
                        source->MsgAt(i)->Body();
                    EXPECT_TRUE(target->AddMsg(source->MsgAt(i))) << i << " " << read;
                }
            }
            EXPECT_TRUE(target->AddFile(copyHeaders.get(), Path("fcc-body").c_str()));
            EXPECT_EQ(target->MsgCount(), 1 + 2 * sent.size() + 1);
            std::vector<Mail> expected = {SmallMail("there")};
            expected.insert(expected.end(), sent.begin(), sent.end());
            expected.insert(expected.end(), sent.begin(), sent.end());
            expected.push_back(copy);
            std::string expectedName = "expected" + std::to_string(n);
            Folder(to, expectedName, expected);
            EXPECT_EQ(PythonCensus(Path(targetName), PythonKind(to)),
                      PythonCensus(Path(expectedName), PythonKind(to)));
        }
    }
    EXPECT_TRUE(reports.Entries().empty()) << reports.AllText();
}

// The append cannot copy the whole large message: the source lost the end
// of it after it was read (another program cut the file), or the target's
// room runs out part-way.  The append fails, says so, and leaves the target
// byte for byte as it was, also where it first had to end the target's
// last line.
TEST_F(LargeMessageAppendTest, FailedAppendLeavesTheTargetAsItWas)
{
    for (bool cut : {true, false}) {
        for (Kind from : {Kind::Unix, Kind::Mmdf}) {
            for (Kind to : {Kind::Unix, Kind::Mmdf}) {
                std::string what = std::string(cut ? "cut-" : "full-") + PythonKind(from) + "-" +
                                   PythonKind(to);
                SCOPED_TRACE(what);
                auto source = Folder(from, what, {SmallMail("first"), LargeMail("large")});
                std::string before = Stored(to, SmallMail("there"));
                if (to == Kind::Unix)
                    before.pop_back();
                std::string targetName = what + "-target";
                Write(targetName, before);
                std::unique_ptr<FolderC> target;
                if (to == Kind::Unix)
                    target = std::make_unique<UnixFolderC>(Path(targetName).c_str(), false);
                else
                    target = std::make_unique<MmdfFolderC>(Path(targetName).c_str(), false);
                ASSERT_TRUE(source->Scan());
                ASSERT_TRUE(target->Scan());
                ASSERT_EQ(source->MsgCount(), 2u);
                MsgC* large = source->MsgAt(1);
                ASSERT_GT(large->BodyBytes(), 400000);
                if (cut) {
                    ASSERT_EQ(truncate(Path(what).c_str(), large->BodyOffset() + 200000), 0);
                }
                reports.Clear();
                {
                    std::unique_ptr<FileSizeLimit> full;
                    if (!cut)
                        full = std::make_unique<FileSizeLimit>(before.size() + 200000);
                    EXPECT_FALSE(target->AddMsg(large));
                }
                EXPECT_NE(reports.AllText().find("Could not save message to folder: "),
                          std::string::npos)
                    << reports.AllText();
                std::string after = Read(Path(targetName));
                EXPECT_EQ(after.size(), before.size());
                EXPECT_TRUE(after == before);
                EXPECT_EQ(target->MsgCount(), 1u);
            }
        }
    }
}

}  // namespace
