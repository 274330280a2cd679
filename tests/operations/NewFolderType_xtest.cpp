// A folder made by a save to a new folder name or by Folder > New gets the
// type the user picks in the folder-type question, with the default type
// the resource file names (as every written resource file does) offered
// first; the question is asked once for each new folder.
#include "tests/support/MailAppFixture.h"

#include "app/SaveMgrC.h"
#include "shell/ModalQuery.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/Screenshot.h"
#include "toolkit/FileChooserWinC.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

struct AskedC {
    std::string name;
    bool defaultSet;  // the default's toggle was set when asked
};
// Filled by ChooseMh while the program runs and read by the test body; it outlives a single case,
// so SetUp empties it before each one.
std::vector<AskedC> asked;

// Answers every dialog with OK and records it, whatever its name, so an unexpected extra dialog
// also breaks the count of one in the test.
int ChooseMh(Widget dialog, void*)
{
    std::string name = XtName(dialog);
    bool defaultSet = false;
    if (name == "folderTypeWin") {
        Widget unix = XtNameToWidget(dialog, "*unixFolderTB");
        // Read before the MH toggle is set below, since that choice may clear this one; a missing
        // toggle counts as not set.
        defaultSet = unix && XmToggleButtonGetState(unix);
        // Waits until the server has handled the drawing requests sent so far, so that the picture
        // shows them.
        XSync(XtDisplay(dialog), False);
        SaveScreenshot("operations-folder-type-question");
        // The last True runs the toggle's value-changed callbacks, as a click would.
        if (Widget mh = XtNameToWidget(dialog, "*mhFolderTB"))
            XmToggleButtonSetState(mh, True, True);
    }
    asked.push_back({name, defaultSet});
    return QUERY_OK;
}

enum class Maker { SaveToFolder, FolderNew };

class NewFolderTypeTest : public MailAppFixture, public ::testing::WithParamInterface<Maker> {
protected:
    NewFolderTypeTest() : MailAppFixture("newtype") {}

    void SetUp() override
    {
        MailAppFixture::SetUp();
        // The default is Unix while the answer is MH, so a folder made from the default would be a
        // plain file and fail the directory check.
        suiteLines += "Quorvel*folderDirectory:\t" + Path("Mail") +
                      "\nQuorvel*usingMh:\tTrue\nQuorvel*usingUnix:\tTrue\n"
                      "Quorvel*usingMmdf:\tTrue\nQuorvel*confirmFolderType:\tTrue\n"
                      "Quorvel*defaultFolderType:\tUnix\n";
        SetQueryResponder(ChooseMh, nullptr);
        asked.clear();
    }
    void TearDown() override
    {
        SetQueryResponder(nullptr, nullptr);
        MailAppFixture::TearDown();
    }
};

}  // namespace

TEST_P(NewFolderTypeTest, TheUserPicksTheNewFoldersType)
{
    Start(SpoolMsg(1, "a@example.org", "to be saved"));
    std::string folder = Path("Mail/picked");
    if (GetParam() == Maker::SaveToFolder) {
        EXPECT_TRUE(app->SaveMgr()->SaveMsgToFolder(InBoxMsg(0), StringC(folder.c_str()), false));
    } else {
        priv->ShowNewFolderWin();
        Settle();
        FileChooserWinC* chooser = priv->newFolderWin.get();
        ASSERT_NE(chooser, nullptr);
        XmTextFieldSetString(chooser->SelectTF(), const_cast<char*>(folder.c_str()));
        XtCallCallbacks(chooser->OkPB(), XmNactivateCallback, nullptr);
    }
    Settle();
    // Stops the test here when nothing was asked, as asked[0] would then not exist.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].name, "folderTypeWin");
    EXPECT_TRUE(asked[0].defaultSet);
    struct stat status;
    ASSERT_EQ(stat(folder.c_str(), &status), 0);
    // An MH folder is a directory; Unix and MMDF folders are single files.
    EXPECT_TRUE(S_ISDIR(status.st_mode)) << "not an MH folder";
    if (GetParam() == Maker::SaveToFolder) {
        // MH keeps each message in a file named by its number, so the first one saved is 1. Folder
        // > New saves no message.
        EXPECT_NE(Read(folder + "/1").find("Subject: to be saved"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Makers, NewFolderTypeTest,
                         ::testing::Values(Maker::SaveToFolder, Maker::FolderNew),
                         [](const ::testing::TestParamInfo<Maker>& info) {
                             return info.param == Maker::SaveToFolder ? "SaveToFolder"
                                                                      : "FolderNew";
                         });
