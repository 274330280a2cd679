// The composition preferences: sizes out of range are corrected when read,
// and the auto-save directory follows the general record's folder
// directory.
#include <gtest/gtest.h>

#include "prefs/GeneralPrefC.h"
#include "prefs/SendPrefC.h"
#include "tests/support/PrefFileTest.h"

namespace {

// Each test puts resource strings into the fixture's host, builds a preference record from them
// and compares its fields. The values have to be put first because the record reads them while it
// is constructed, so a changed value needs a new record. WriteDatabase sends the corrected values
// back into the same host, while WriteFile is checked through the text of the rc file.
class SendPrefTest : public PrefFileTest {};

}  // namespace

TEST_F(SendPrefTest, SizesOutOfRangeAreCorrected)
{
    struct Case {
        const char* columns;
        const char* rows;
        const char* headerRows;
        const char* maxFields;
        int wantColumns, wantRows, wantHeaderRows, wantMaxFields;
    };
    // Zero and negative sizes fall back to 72 columns, 20 rows and 1 header row, whereas the field
    // count is moved to the nearer end of 1 to 5: 0 gives 1 and 9 gives 5.
    const Case cases[] = {
        {"0", "0", "0", "0", 72, 20, 1, 1},
        {"-5", "-1", "-3", "9", 72, 20, 1, 5},
        {"1", "1", "1", "5", 1, 1, 1, 5},
        {"120", "50", "3", "2", 120, 50, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.columns) + " " + c.maxFields);
        // Without this, values that WriteDatabase stored for the previous case could be read in
        // this one.
        host.Empty();
        host.Put("composeColumns", c.columns);
        host.Put("composeRows", c.rows);
        host.Put("composeHeaderRows", c.headerRows);
        host.Put("maxHeaderFieldsPerLine", c.maxFields);
        SendPrefC prefs;
        EXPECT_EQ(prefs.composeColumns, c.wantColumns);
        EXPECT_EQ(prefs.composeRows, c.wantRows);
        EXPECT_EQ(prefs.composeHeaderRows, c.wantHeaderRows);
        EXPECT_EQ(prefs.maxHeaderFieldsPerLine, c.wantMaxFields);
        ASSERT_TRUE(prefs.WriteDatabase());
        EXPECT_EQ(host.Value("composeColumns"), std::to_string(c.wantColumns));
        EXPECT_EQ(host.Value("maxHeaderFieldsPerLine"), std::to_string(c.wantMaxFields));
    }
}

TEST_F(SendPrefTest, AutoSaveDirectoryDefaultsBelowTheFolderDirectory)
{
    SendPrefC prefs;
    EXPECT_EQ(Str(prefs.AutoSaveDir()), dir + "/Mail/.qrvcomp");
    EXPECT_EQ(Str(prefs.ExpandedAutoSaveDir()), dir + "/Mail/.qrvcomp");

    host.Put("folderDirectory", "/data/mail");
    // Built anew after the change and before moved, which takes the folder directory from it.
    GeneralPrefC general;
    SendPrefC moved;
    EXPECT_EQ(Str(moved.AutoSaveDir()), "/data/mail/.qrvcomp");

    moved.SetAutoSaveDir("+drafts");
    EXPECT_EQ(Str(moved.AutoSaveDir()), "+drafts");
    // The plus sign expands below dir/Mail here, not below the /data/mail put above.
    EXPECT_EQ(Str(moved.ExpandedAutoSaveDir()), dir + "/Mail/drafts");
    ASSERT_TRUE(moved.WriteFile());
    EXPECT_NE(Read(rc).find("Quorvel*composeAutoSaveDir:\t+drafts\n"), std::string::npos)
        << "the raw text is written";
}
