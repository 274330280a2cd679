// The alert command's placeholders on a message of a real folder: one file
// per placeholder kind however often it occurs, "%%" as "%", the files'
// contents and their removal.
// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include <gtest/gtest.h>

#include "app/AlertCommand.h"
#include "mailstore/UnixFolderC.h"
#include "tests/support/TempDirTest.h"

#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace {

// One mbox message. The "From " line separates messages and belongs to none of the files a command
// gets; the empty line ends the headers.
const char* const messageText = "From alice@example.org Mon Dec 14 10:00:00 2026\n"
                                "From: Alice <alice@example.org>\n"
                                "Subject: lunch\n"
                                "\n"
                                "Body line.\n";

class AlertCommandTest : public TempDirTest {
protected:
    AlertCommandTest() : TempDirTest("alert") {}
    void SetUp() override
    {
        TempDirTest::SetUp();
        mkdir(Path("tmp").c_str(), 0700);
        // Points temporary files at a new directory of their own, so DirEntries counts only what
        // the alert command made.
        setenv("TMPDIR", Path("tmp").c_str(), 1);
        Write("box", messageText);
        folder.reset(new UnixFolderC(Path("box").c_str(), false));
        ASSERT_TRUE(folder->Scan());
        ASSERT_EQ(folder->MsgCount(), 1u);
    }
    void TearDown() override
    {
        folder.reset();
        unsetenv("TMPDIR");
        TempDirTest::TearDown();
    }
    // Expects success and returns the command. Null data becomes "", since a std::string cannot be
    // made from a null pointer.
    std::string Build(const char* text, AlertRecordC& record)
    {
        StringC error;
        EXPECT_TRUE(BuildAlertCommand(folder->MsgAt(0), text, record, error)) << error.data;
        return record.command.data ? record.command.data : "";
    }
    // Names starting with a dot are left out, "." and ".." among them; a directory that cannot be
    // opened counts as 0.
    int DirEntries() const
    {
        int count = 0;
        if (DIR* stream = opendir(Path("tmp").c_str())) {
            while (dirent* entry = readdir(stream))
                if (entry->d_name[0] != '.')
                    count++;
            closedir(stream);
        }
        return count;
    }
    std::unique_ptr<UnixFolderC> folder;
};

// "%%" is taken as a pair from the left, so "%%m" gives "%m" and not a file name. An unknown
// letter and a lone "%" at the end stay as written.
TEST_F(AlertCommandTest, PercentSignsAndNoPlaceholders)
{
    const struct {
        const char* text;
        const char* command;
    } cases[] = {
        {"play bell.au", "play bell.au"},
        {"echo 100%%", "echo 100%"},
        {"echo %%m", "echo %m"},
        {"echo %x %", "echo %x %"},
    };
    for (const auto& c : cases) {
        AlertRecordC record;
        EXPECT_EQ(Build(c.text, record), c.command) << c.text;
        EXPECT_EQ(record.messageFile.length, 0u) << c.text;
    }
    EXPECT_EQ(DirEntries(), 0);
}

TEST_F(AlertCommandTest, EachKindGetsOneFileNamedEveryTime)
{
    AlertRecordC record;
    std::string command = Build("cat %m %h %b %m", record);
    std::string whole = record.messageFile.data;
    std::string head = record.headerFile.data;
    std::string body = record.bodyFile.data;
    // The first and last names are the same, so four placeholders make three files.
    EXPECT_EQ(command, "cat " + whole + " " + head + " " + body + " " + whole);
    EXPECT_EQ(DirEntries(), 3);
    // rfind from position 0 tests for a prefix.
    EXPECT_EQ(whole.rfind(Path("tmp/alrt."), 0), 0u) << whole;
    struct stat status;
    ASSERT_EQ(stat(whole.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    std::string text = messageText;
    std::string withoutSeparator = text.substr(text.find('\n') + 1);
    EXPECT_EQ(Read(whole), withoutSeparator);
    // The empty line after the headers goes into the header file, so the body file begins with the
    // first body line.
    EXPECT_EQ(Read(head), "From: Alice <alice@example.org>\nSubject: lunch\n\n");
    EXPECT_EQ(Read(body), "Body line.\n");

    RemoveAlertFiles(record);
    EXPECT_EQ(DirEntries(), 0);
    EXPECT_EQ(record.messageFile.length, 0u);
}

TEST_F(AlertCommandTest, AnUnusableTemporaryDirectoryMakesNoCommandAndLeavesNoFile)
{
    setenv("TMPDIR", Path("missing").c_str(), 1);
    AlertRecordC record;
    StringC error;
    // A failure must give an error text and leave no header file name in the record, although %h
    // is the first placeholder.
    EXPECT_FALSE(BuildAlertCommand(folder->MsgAt(0), "cat %h %m", record, error));
    EXPECT_GT(error.length, 0u);
    EXPECT_EQ(record.headerFile.length, 0u);
}

}  // namespace
