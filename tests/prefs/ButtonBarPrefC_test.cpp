// The button-bar records: the list and labels always, the bar's box values
// only while a window has that bar.
#include <gtest/gtest.h>

#include "prefs/ButtonPrefC.h"
#include "prefs/ReadButtonPrefC.h"
#include "tests/support/PrefFileTest.h"

#include <string>

using ButtonBarPrefTest = PrefFileTest;

TEST_F(ButtonBarPrefTest, BoxValuesOnlyWithABar)
{
    ReadButtonPrefC record;
    record.buttonList = "nextPB prevPB";
    record.labels.Add("Quorvel*readWin.mainWindow*buttonRC*nextPB.labelString", "Next");
    // The leading blank would be lost in a resource file, where white space after the colon is
    // skipped. The file text below therefore has it as a backslash and a blank, while the database
    // holds it as it is.
    record.labels.Add("Quorvel*readWin.mainWindow*buttonRC*prevPB.labelString", " Back");
    ASSERT_TRUE(record.WriteFile());
    EXPECT_EQ(Read(rc), "Quorvel*readingButtons:\tnextPB prevPB\n"
                        "Quorvel*readWin.mainWindow*buttonRC*nextPB.labelString:\tNext\n"
                        "Quorvel*readWin.mainWindow*buttonRC*prevPB.labelString:\t\\ Back\n");

    // Returning true reports that a window has this bar; before the hook is set, WriteFile leaves
    // the box values out. Setting uniformCols alone yields True for both uniformRows and
    // uniformCols, and gravity 2 is written as North.
    record.boxState = [](ButtonBoxStateC& box) {
        box.numColumns = 3;
        box.uniformCols = true;
        box.gravity = 2;
        return true;
    };
    ASSERT_TRUE(record.WriteDatabase());
    EXPECT_EQ(host.Value("readingButtons"), "nextPB prevPB");
    EXPECT_EQ(host.Value("readWin.mainWindow.buttonRC.prevPB.labelString"), " Back");
    EXPECT_EQ(host.Value("readWin.mainWindow.buttonRC.numColumns"), "3");
    EXPECT_EQ(host.Value("readWin.mainWindow.buttonRC.uniformRows"), "True");
    EXPECT_EQ(host.Value("readWin.mainWindow.buttonRC.uniformCols"), "True");
    EXPECT_EQ(host.Value("readWin.buttonGravity"), "North");

    // The main window's bar, read back from the file by the resource manager.
    ButtonPrefC main;
    main.boxState = [](ButtonBoxStateC& box) {
        box.gravity = 5;
        return true;
    };
    ASSERT_TRUE(main.WriteFile());
    // The database is replaced by the file's content, so the checks below see what WriteFile
    // stored and nothing left over from WriteDatabase. An empty value means a line without text,
    // "(none)" means no line.
    host.Reset(XrmGetFileDatabase(rc.c_str()));
    EXPECT_EQ(host.Value("mainShell.mainWindow.msgBox.buttonGravity"), "South");
    EXPECT_EQ(host.Value("mainShell.mainWindow.msgBox.uniformRows"), "False");
    EXPECT_EQ(host.Value("mainButtons"), "");
    EXPECT_EQ(host.Value("readWin.buttonGravity"), "(none)") << "the reading bar's lines were not";
}
