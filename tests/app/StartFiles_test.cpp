// The resource file made only by the start that finds none, and the
// stored version's comparison that decides on the first-start questions.
#include <gtest/gtest.h>

#include "app/StartFiles.h"
#include "prefs/SendPrefC.h"
#include "tests/support/TempDirTest.h"

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <unistd.h>

namespace {

TEST(VersionIsOlder, ComparesBytewise)
{
    const struct {
        const char* stored;
        const char* version;
        bool older;
    } cases[] = {
        {"", "1.2", true},        {"1.10", "1.2", true},   {"1.1.9", "1.2", true},
        {"1.2", "1.2", false},    {"1.2.1", "1.2", false}, {"1.3.3", "1.3.3", false},
        {"1.3.2", "1.3.3", true}, {"2.0", "1.3.3", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VersionIsOlder(c.stored, c.version), c.older) << c.stored << " " << c.version;
}

class CreateResourceFileTest : public TempDirTest {};

TEST_F(CreateResourceFileTest, OnlyTheFirstStartMakesItAndNothingIsTruncated)
{
    StringC path = Path("quorvelrc").c_str();
    ASSERT_TRUE(CreateResourceFile(path));
    struct stat status;
    ASSERT_EQ(stat(path.data, &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(status.st_size, 0);

    Write("quorvelrc", "Quorvel*checkInterval:\t5\n");
    EXPECT_FALSE(CreateResourceFile(path));
    EXPECT_EQ(Read(Path("quorvelrc")), "Quorvel*checkInterval:\t5\n");
    // A directory that cannot hold it: no file and no claim of one.
    EXPECT_FALSE(CreateResourceFile(Path("missing/quorvelrc").c_str()));
}

class ListAutoSaveFilesTest : public TempDirTest {};

// Only the auto-saver's regular files are offered: a folder directory or
// the home directory named as the auto-save directory offers nothing else.
TEST_F(ListAutoSaveFilesTest, OnlyCompositionFilesAreListed)
{
    Write("comp.a1b2c3", "To: x\n\nhalf done\n");
    Write("comp.d4e5f6", "To: y\n\n");
    Write("inbox", "From x\n");
    Write(".comp.hidden", "");
    mkdir(Path("comp.dir").c_str(), 0700);
    ASSERT_EQ(symlink(Path("inbox").c_str(), Path("comp.link").c_str()), 0);
    ASSERT_EQ(symlink(Path("missing").c_str(), Path("comp.dangling").c_str()), 0);
    SendPrefC& prefs = SendPrefs();
    StringC previous = prefs.AutoSaveDir();
    prefs.SetAutoSaveDir(dir.c_str());
    StringListC names;
    ListAutoSaveFiles(names);
    prefs.SetAutoSaveDir(previous);
    std::vector<std::string> listed;
    for (unsigned i = 0; i < names.Size(); ++i)
        listed.push_back(names[i]->data);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"comp.a1b2c3", "comp.d4e5f6"}));
}

}  // namespace
