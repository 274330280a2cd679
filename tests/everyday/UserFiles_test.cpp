// The user's own files beside the store's: a file in the home directory or
// in the temporary directory whose name happens to be "save." and six
// characters (an archive, a backup, a draft), older than a minute, stays
// whole while folders of every kind are opened, read, changed and saved.
#include "mailstore/MsgC.h"
#include "tests/support/EverydayStore.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

struct Kept {
    const char* directory;  // "home" or "tmp" of the case
    const char* name;
};

const Kept kept[] = {
    {"home", "save.tar.gz"},
    {"home", "save.drafts"},
    {"tmp", "save.backup"},
};

struct Case {
    const char* name;
    StoreFormat format;
    bool inBox;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class UserFiles : public EverydayStoreTest, public testing::WithParamInterface<Case> {};

TEST_P(UserFiles, SurviveOpeningFolders)
{
    for (const Kept& file : kept) {
        std::string path = Write(std::string(file.directory) + "/" + file.name,
                                 std::string("the user's own ") + file.name + "\n");
        // Two minutes old.
        struct timespec times[2] = {{time(nullptr) - 120, 0}, {time(nullptr) - 120, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
    }
    const Case c = GetParam();
    std::string name = c.inBox ? PlaceInbox(c.format) : Place(c.format, "box", Content::Inbox);
    FolderC* folder = Open(name);
    ASSERT_NE(folder, nullptr) << reports.AllText();
    folder->NewMail();
    folder->MsgAt(0)->SetRead();
    folder->MsgAt(1)->SetDeleted();
    EXPECT_TRUE(folder->Save()) << reports.AllText();

    for (const Kept& file : kept) {
        std::string path = Path(std::string(file.directory) + "/" + file.name);
        EXPECT_EQ(Read(path), std::string("the user's own ") + file.name + "\n")
            << path << " was removed or changed";
    }
}

const Case cases[] = {
    {"InBox", StoreFormat::Unix, true},
    {"Unix", StoreFormat::Unix, false},
    {"Mmdf", StoreFormat::Mmdf, false},
    {"Mh", StoreFormat::Mh, false},
};

INSTANTIATE_TEST_SUITE_P(Everyday, UserFiles, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
