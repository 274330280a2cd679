// The general preferences: the readings with their defaults and mends,
// path expansion, the recent-folder list and the record's own lines.
#include <gtest/gtest.h>

#include "prefs/ConfirmPrefC.h"
#include "prefs/GeneralPrefC.h"
#include "prefs/HeadPrefC.h"
#include "prefs/PrefStoreSettingsC.h"
#include "prefs/SortPrefC.h"
#include "tests/support/PrefFileTest.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

using GeneralPrefTest = PrefFileTest;

// Has the form the record's callback list expects; the client data is the address of the test's
// counter, which must live as long as the callback can be called.
void CountCall(void*, void* clientData)
{
    ++*static_cast<int*>(clientData);
}

}  // namespace

// Each row is one reading and the writing back. Words match without regard to case but are written
// in one fixed spelling, and an unknown or empty word reads as the folder choice, so "by sender"
// comes back out as "Folder".
TEST_F(GeneralPrefTest, SaveTypeWords)
{
    struct Case {
        const char* word;
        int type;
        const char* written;
    } cases[] = {
        {"Pattern/User", SAVE_BY_PATTERN_USER, "Pattern/User"},
        {"FOLDER", SAVE_BY_FOLDER, "Folder"},
        {"address", SAVE_BY_ADDRESS, "Address"},
        {"pattern/ADDRESS", SAVE_BY_PATTERN_ADDRESS, "Pattern/Address"},
        {"by sender", SAVE_BY_FOLDER, "Folder"},
        {"", SAVE_BY_FOLDER, "Folder"},
    };
    for (const Case& c : cases) {
        // The records read their values when they are built, so the database is cleared and filled
        // before each one; otherwise a word from the row before could stay.
        host.Empty();
        host.Put("saveType", c.word);
        GeneralPrefC record;
        EXPECT_EQ(record.saveType, c.type) << c.word;
        record.WriteDatabase();
        EXPECT_EQ(host.Value("saveType"), c.written) << c.word;
    }
    GeneralPrefC record;
    // A number that is no save type can also reach the record from code. Writing has to mend it
    // too, as there is no word for 9.
    record.saveType = 9;
    record.WriteDatabase();
    EXPECT_EQ(host.Value("saveType"), "Folder");
}

// The mail check's default comes from MAILCHECK when that is a number.
TEST_F(GeneralPrefTest, CheckIntervalDefault)
{
    // Only a text that is a number as a whole counts: "12x" falls back to 60 like "abc". Zero and
    // -1 are numbers and are kept as they are, not taken for missing.
    const std::pair<const char*, int> cases[] = {
        {nullptr, 60}, {"", 60}, {"abc", 60}, {"12x", 60}, {"0", 0}, {"300", 300}, {"-1", -1}};
    for (const auto& [text, seconds] : cases) {
        if (text)
            setenv("MAILCHECK", text, 1);
        else
            unsetenv("MAILCHECK");
        EXPECT_EQ(GeneralPrefC().checkInterval, seconds) << (text ? text : "(unset)");
    }
    // MAILCHECK is still "-1" from the last row, so 45 shows that the resource wins over the
    // environment.
    host.Put("checkInterval", "45");
    EXPECT_EQ(GeneralPrefC().checkInterval, 45);
}

// The first row mixes commas, blanks, a tab and a newline as separators and repeats "+a", which is
// kept once at its first place. Counts of 0 and below are not used as they stand: with "0" the
// twelve folders are cut to ten, the default count.
TEST_F(GeneralPrefTest, RecentFolders)
{
    struct Case {
        const char* list;
        const char* count;
        const char* read;
    } cases[] = {
        {"+a, +b\t+c\n+a", nullptr, "+a,+b,+c"},
        {"+a +b +c", "2", "+a,+b"},
        {"+1 +2 +3 +4 +5 +6 +7 +8 +9 +10 +11 +12", "0", "+1,+2,+3,+4,+5,+6,+7,+8,+9,+10"},
        {"+a +b", "-3", "+a,+b"},
    };
    for (const Case& c : cases) {
        host.Empty();
        host.Put("recentFolders", c.list);
        if (c.count)
            host.Put("recentFolderCount", c.count);
        GeneralPrefC record;
        EXPECT_EQ(Join(record.RecentFolders()), c.read) << c.list;
        // Holds for the mended rows as well, so code that trims the list to the count never
        // empties it.
        EXPECT_GE(record.recentFolderCount, 1);
    }

    host.Empty();
    host.Put("recentFolders", "+a +b +c");
    host.Put("recentFolderCount", "3");
    GeneralPrefC record;
    int calls = 0;
    // Added after the record has read its list, so the reading itself isn't counted, just the
    // changes below.
    record.AddRecentFolderCallback(CountCall, &calls);
    time_t before = record.RecentFoldersTime();
    record.AddRecentFolder("+a");
    // "+a" is already in front, so neither the callback nor the time moves; whoever watches either
    // one is spared a useless refresh.
    EXPECT_EQ(calls, 0) << "the first entry again changes nothing";
    EXPECT_EQ(record.RecentFoldersTime(), before);
    // A known folder is moved, not added again: a, b, c becomes c, a, b.
    record.AddRecentFolder("+c");
    EXPECT_EQ(Join(record.RecentFolders()), "+c,+a,+b");
    // Lowering the count does not shorten the list by itself here; the next addition does. New, c,
    // a, b is cut after two, which leaves "+new,+c".
    record.recentFolderCount = 2;
    record.AddRecentFolder("+new");
    EXPECT_EQ(Join(record.RecentFolders()), "+new,+c") << "trimmed to the count";
    // One call for the move of "+c" and one for "+new"; the trimming makes no call of its own.
    EXPECT_EQ(calls, 2);

    ASSERT_TRUE(record.WriteRecentFolders());
    // The whole file is this one line, so the other preferences are not written along. Tabs part
    // the folders, and a tab is among the separators accepted on reading.
    EXPECT_EQ(Read(rc), "Quorvel*recentFolders:\t+new\t+c\n");
}

TEST_F(GeneralPrefTest, PathExpansion)
{
    struct Case {
        const char* folderDirectory;
        std::string expanded;
    } cases[] = {
        {"Mail", dir + "/Mail"},
        {"/data/Mail/", "/data/Mail"},
        {"/", "/"},
        {"~/box", dir + "/box"},
    };
    // A relative name is placed under the home directory, which is the test's dir, and a slash at
    // the end is dropped: "/data/Mail/" gives "/data/Mail". The root must stay "/", as dropping
    // its slash would leave nothing.
    for (const Case& c : cases) {
        host.Empty();
        host.Put("folderDirectory", c.folderDirectory);
        GeneralPrefC record;
        // The record keeps the text as the user wrote it beside the expanded path, so that "~/box"
        // can be written back unchanged.
        EXPECT_EQ(Str(record.SaveDirectory()), c.folderDirectory);
        EXPECT_EQ(Str(record.ExpandedFolderDirectory()), "") << "until the paths are expanded";
        record.ExpandPaths();
        EXPECT_EQ(Str(record.ExpandedFolderDirectory()), c.expanded) << c.folderDirectory;
    }
    host.Empty();
    GeneralPrefC record;
    // Once the paths have been expanded, each setter below expands its own value at once, with no
    // second call of ExpandPaths.
    record.ExpandPaths();
    record.SetSaveFile("+kept");
    // The "+" stands for the folder directory, here the default "Mail" under the home directory.
    EXPECT_EQ(Str(record.ExpandedSaveFile()), dir + "/Mail/kept");
    record.SetFolderDirectory("/srv/mail/");
    EXPECT_EQ(Str(record.ExpandedFolderDirectory()), "/srv/mail");
    // A plain name is taken relative to the folder directory set just before, not to the home
    // directory, so the order of the two setters matters.
    record.SetArchiveFolder("old");
    EXPECT_EQ(Str(record.ExpandedArchiveFolder()), "/srv/mail/old");
    record.SetAutomountRoot("$HOME/auto");
    EXPECT_EQ(Str(record.ExpandedAutomountRoot()), dir + "/auto");
}

// The version and geometry lines; the geometry of windows never made is
// not written.
TEST_F(GeneralPrefTest, OwnLines)
{
    GeneralPrefC record;
    // Written first, as the lines appear in the file in the order of the two calls.
    ASSERT_TRUE(record.WriteVersion());
    WindowGeometryC geometry;
    // A window may lie partly off the screen, so a negative position is real and has to be
    // written.
    geometry.mainX = -5;
    geometry.mainY = 20;
    geometry.folderWidth = 400;
    geometry.folderHeight = 120;
    // The flag says that a reading window was made. The other windows have no such flag set here,
    // and none of their lines may appear in the expected text.
    geometry.hasReadWin = true;
    geometry.readX = 7;
    geometry.readY = 8;
    ASSERT_TRUE(record.WriteGeometry(geometry));
    EXPECT_EQ(Read(rc), "Quorvel*versionNumber:\t1.3.3\n"
                        "Quorvel*mainShell.x:\t-5\n"
                        "Quorvel*mainShell.y:\t20\n"
                        "Quorvel*mainShell.mainWindow*folderBox*scrollForm.width:\t400\n"
                        "Quorvel*mainShell.mainWindow*folderBox*scrollForm.height:\t120\n"
                        "Quorvel*readWin.x:\t7\n"
                        "Quorvel*readWin.y:\t8\n");
}

// Installed, the records' settings answer the mail store.
TEST_F(GeneralPrefTest, MailStoreSettingsForwardToTheRecords)
{
    // Supplies the one thing the settings can't take from the records, the resource database,
    // which here is the test's own.
    class Settings : public PrefStoreSettingsC {
    public:
        XrmDatabase ResourceDatabase() override { return database; }
        XrmDatabase database = nullptr;
    } settings;
    settings.database = host.database;
    // The settings are global, so the former ones are kept and put back below; the local object
    // dies with this test.
    StoreSettingsC* previous = SetStoreSettings(&settings);
    host.Put("scrollToNew", "False");
    host.Put("hideDeleted", "True");
    host.Put("folderSortKeys", "+in :: DATE(D);");
    host.Put("displayedHeaders", "Subject");
    host.Put("confirmFolderType", "False");
    {
        // The inner block ends the records before the settings are taken out, so the records never
        // outlive the settings object that answers from them.
        GeneralPrefC general;
        SortPrefC sort;
        ConfirmPrefC confirm;
        HeadPrefC headers;
        EXPECT_FALSE(StoreSettings().ScrollToNew());
        EXPECT_TRUE(StoreSettings().HideDeleted());
        // Nothing was put for this one, so the answer is the record's default, passed on through
        // the settings.
        EXPECT_TRUE(StoreSettings().MarkNewAsUnread());
        // Asked before ExpandPaths, yet the answer is already a full path; the store doesn't have
        // to wait for the record's own expansion.
        EXPECT_EQ(Str(StoreSettings().FolderDirectory()), dir + "/Mail");
        general.ExpandPaths();
        general.SetFolderDirectory("/srv/mail");
        EXPECT_EQ(Str(StoreSettings().FolderDirectory()), "/srv/mail");
        ASSERT_NE(StoreSettings().FolderSortKeys(), nullptr);
        // The resource holds a folder pattern, "::" and the sort keys up to the semicolon; looking
        // up "+in" gives just the keys.
        EXPECT_EQ(Str(*StoreSettings().FolderSortKeys()->ValueOf(RegexC("+in"))), "DATE(D)");
        EXPECT_FALSE(StoreSettings().ConfirmFolderType());
        // The resource says "Subject", so header names are compared without regard to case.
        EXPECT_TRUE(StoreSettings().IsDisplayed("subject"));
        EXPECT_FALSE(StoreSettings().IsDisplayed("From"));
    }
    SetStoreSettings(previous);
    // The database still says "False" for scrollToNew, so True can only come from the settings put
    // back.
    EXPECT_TRUE(StoreSettings().ScrollToNew()) << "the built-in settings, as the records' defaults";
    EXPECT_TRUE(StoreSettings().MarkNewAsUnread());
}
