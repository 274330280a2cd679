// The save manager's folder and file choosers in the running application:
// the refused names that keep a chooser open, saving with move and copy,
// the existing-file question's append, replace and cancel, a directory
// refused, and the listing without lock files, unwritable entries and the
// current folder.
#include "tests/support/RecorderAppTest.h"

#include "app/SaveMgrC.h"
#include "prefs/GeneralPrefC.h"
#include "tests/support/Screenshot.h"
#include "toolkit/FileChooserWinC.h"

#include <Xm/List.h>
#include <Xm/ToggleB.h>

#include <climits>
#include <deque>
#include <unistd.h>

namespace {

// Drives the save manager's two choosers as a user would: a name is put into the text field, its
// activate callback is run, and the resulting files, message flags and dialog texts are checked.
// Dialogs never wait for a person, because Respond answers them and keeps their texts in reports,
// where the last entry belongs to the latest dialog. Each test calls Start first, which sets up
// manager and the responder.
class SaveChoosersTest : public RecorderAppTest {
protected:
    void Start(int count)
    {
        // The base's Start comes first, because manager is fetched from app.
        RecorderAppTest::Start(count);
        SetQueryResponder(Respond, this);
        manager = app->SaveMgr();
    }

    // The file question takes the next queued answer; message dialogs are
    // acknowledged and their texts kept.
    static int Respond(Widget dialog, void* self)
    {
        auto* test = static_cast<SaveChoosersTest*>(self);
        std::string text = ResourceText(dialog, XmNmessageString);
        test->reports.push_back(text);
        // Only the existing-file question uses up an answer. With the queue empty it gets
        // QUERY_OK, which for this question means append.
        if (std::string(XtName(dialog)) == "saveToFileQueryWin" && !test->answers.empty()) {
            int answer = test->answers.front();
            test->answers.pop_front();
            return answer;
        }
        return QUERY_OK;
    }

    // Types the name into the chooser and presses Return.
    void Choose(FileChooserWinC* chooser, const std::string& name)
    {
        XmTextFieldSetString(chooser->SelectTF(), const_cast<char*>(name.c_str()));
        // Calls the callbacks directly, without a key event, so the test does not depend on
        // keyboard focus.
        XtCallCallbacks(chooser->SelectTF(), XmNactivateCallback, nullptr);
        Settle();
    }

    Widget Part(FileChooserWinC* chooser, const char* name) const
    {
        // The "*" finds the widget at any depth below the shell; a name that is not there gives
        // null.
        return XtNameToWidget(chooser->Shell(), (std::string("*") + name).c_str());
    }

    std::vector<std::string> FileListItems(FileChooserWinC* chooser) const
    {
        XmStringTable items = nullptr;
        int count = 0;
        // The array belongs to the list widget and must not be freed, whereas each text made from
        // it below is the caller's to free.
        XtVaGetValues(chooser->FileList(), XmNitems, &items, XmNitemCount, &count, nullptr);
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            char* text = nullptr;
            if (XmStringGetLtoR(items[i], XmFONTLIST_DEFAULT_TAG, &text)) {
                names.push_back(text);
                XtFree(text);
            }
        }
        return names;
    }

    SaveMgrC* manager = nullptr;
    // Taken from the front, one for each question, so a test queues them in the order the
    // questions will come.
    std::deque<int> answers;
};

TEST_F(SaveChoosersTest, FolderChooserRefusesNamesAndSavesWithMoveOrCopy)
{
    Start(2);
    // Set before the chooser is shown, as the move toggle is expected to be on when it appears.
    GeneralPrefs().deleteAfterSave = true;
    manager->ShowSaveFolderWin(M(1), app->MainWin()->Shell(), true);
    FileChooserWinC* chooser = manager->FolderWin();
    ASSERT_NE(chooser, nullptr);
    Settle();
    SaveScreenshot("save-folder-win");
    EXPECT_TRUE(XtIsManaged(Part(chooser, "opFrame")));
    EXPECT_TRUE(XmToggleButtonGetState(Part(chooser, "moveTB")));

    // A refused name leaves the chooser up, so the next Choose goes on without showing it again.
    Choose(chooser, Path("with blank"));
    EXPECT_EQ(reports.back(), "Spaces are not allowed in folder names.");
    EXPECT_TRUE(chooser->IsShown());

    // Moving: saved there and deleted here.
    Choose(chooser, Path("kept"));
    EXPECT_FALSE(chooser->IsShown());
    EXPECT_NE(Read(Path("kept")).find("Body 1."), std::string::npos);
    EXPECT_TRUE(Has(1, MSG_SAVED));
    EXPECT_TRUE(M(1)->IsDeleted());

    // Rows, offered no move: copied only.
    VItemListC rows;
    rows.Add(M(2)->Item());
    // deleteAfterSave is still true, so the false given here must by itself keep message 2 from
    // being deleted.
    manager->ShowSaveFolderWin(rows, app->MainWin()->Shell(), false);
    EXPECT_FALSE(XtIsManaged(Part(chooser, "opFrame")));
    Choose(chooser, Path("kept"));
    EXPECT_NE(Read(Path("kept")).find("Body 2."), std::string::npos);
    EXPECT_FALSE(M(2)->IsDeleted());
}

TEST_F(SaveChoosersTest, FileChooserAppendsReplacesCancelsAndRefusesADirectory)
{
    Start(2);
    manager->ShowSaveFileWin(M(1), app->MainWin()->Shell(), false);
    FileChooserWinC* chooser = manager->FileWin();
    ASSERT_NE(chooser, nullptr);
    Settle();
    SaveScreenshot("save-file-win");
    // With this toggle on no header lines are written, which is why the file below holds the body
    // alone.
    EXPECT_TRUE(XmToggleButtonGetState(Part(chooser, "saveHdrNoneTB")));

    std::string file = Path("out.txt");
    Choose(chooser, file);
    EXPECT_EQ(Read(file), "Body 1.\n");

    // The order counts, as each case starts from the file the last one left: one copy grows to two
    // by append, replace brings it back to one, and cancel leaves that one. Replace needs the two
    // copies to show that the old text went.
    struct {
        int answer;
        std::string after;
    } cases[] = {
        {QUERY_OK, "Body 1.\nBody 1.\n"},  // append
        {QUERY_NO, "Body 1.\n"},           // replace
        {QUERY_CANCEL, "Body 1.\n"},       // nothing
    };
    for (const auto& entry : cases) {
        answers.push_back(entry.answer);
        manager->ShowSaveFileWin(M(1), app->MainWin()->Shell(), false);
        Choose(chooser, file);
        EXPECT_EQ(reports.back(), file + " exists.");
        EXPECT_EQ(Read(file), entry.after) << "answer " << entry.answer;
        // The chooser closes after every answer, cancel included, so each round has to show it
        // again.
        EXPECT_FALSE(chooser->IsShown());
    }

    mkdir(Path("adir").c_str(), 0700);
    manager->ShowSaveFileWin(M(2), app->MainWin()->Shell(), false);
    Choose(chooser, Path("adir"));
    EXPECT_EQ(reports.back(), Path("adir") + "is a directory.");
    EXPECT_FALSE(M(2)->IsSaved());
}

TEST_F(SaveChoosersTest, ListingHidesLocksUnwritableEntriesAndTheCurrentFolder)
{
    Start(1);
    mkdir(Path("mail").c_str(), 0700);
    for (const char* name : {"a", "b.lock", "ro"})
        Write("mail/" + std::string(name), "");
    // Mode 0444 takes write permission from the owner too, which is what should hide the entry.
    chmod(Path("mail/ro").c_str(), 0444);
    // The spool is the current folder; a link to it in the listing's
    // directory names it the way the main window does.
    std::string spoolName = app->MainWin()->CurFolder()->name.data;
    // Cut at the last slash: "/tmp/x/inbox" would give "/tmp/x" to list here and "inbox" as the
    // name to look for below.
    std::string dirOfSpool = spoolName.substr(0, spoolName.rfind('/'));
    manager->ShowSaveFolderWin(M(1), app->MainWin()->Shell(), false);
    FileChooserWinC* chooser = manager->FolderWin();
    char before[PATH_MAX], after[PATH_MAX];
    // The working directory is shared by the whole process, so it is compared before and after the
    // listings, which must leave it alone.
    ASSERT_NE(getcwd(before, sizeof before), nullptr);

    chooser->SetDirectory(Path("mail").c_str());
    chooser->ShowList();
    Settle();
    std::vector<std::string> names = FileListItems(chooser);
    // root may write anything.
    std::vector<std::string> shown{"a"};
    if (geteuid() == 0)
        shown.push_back("ro");
    // Compares order as well as content, so "a" has to come before "ro".
    EXPECT_EQ(names, shown);

    // ShowList is not called again: the list already open must take up the new directory by
    // itself.
    chooser->SetDirectory(dirOfSpool.c_str());
    Settle();
    names = FileListItems(chooser);
    std::string spoolBase = spoolName.substr(spoolName.rfind('/') + 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), spoolBase), 0) << spoolBase;
    // Finding this file proves that the directory was read, so the spool's absence is not that of
    // an empty list.
    EXPECT_EQ(std::count(names.begin(), names.end(), "quorvelrc"), 1);
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after);
    chooser->HideList();
    chooser->Hide();
}

}  // namespace
