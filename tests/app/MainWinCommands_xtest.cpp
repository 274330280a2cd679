// The main window's menus and commands in the test process on its private
// X server: which items may be used in which state, closing, saving and
// deleting folders with the files on disk checked byte for byte, deleting
// and undeleting messages through the undelete dialog, sleeping and waking.
// Each case starts the program once with its own home, spool and folders.
// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include <gtest/gtest.h>

#include "app/AppHostsC.h"
#include "app/MailAppC.h"
#include "app/MainWinC.h"
#include "app/MainWinP.h"
#include "app/MenuLabels.h"
#include "app/MsgItemC.h"
#include "app/QuickMenuDataC.h"
#include "app/UndelWinC.h"
#include "shell/ModalQuery.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/ImapServerC.h"
#include "mailstore/ReplaceFile.h"
#include "prefdialogs/MainWinPrefHostC.h"
#include "prefs/GeneralPrefC.h"
#include "prefs/SummaryPrefC.h"
#include "tests/mailstore/ImapPeers.h"
#include "tests/support/AppDefaults.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/PointerDrag.h"
#include "tests/support/ReplaceSteps.h"
#include "tests/support/Screenshot.h"
#include "tests/support/MailAppFixture.h"
#include "toolkit/FieldViewC.h"
#include "toolkit/FileChooserWinC.h"
#include "toolkit/HelpC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/ViewC.h"
#include "windows/ReadHostC.h"
#include "windows/ReadWinC.h"
#include "toolkit/VItemC.h"

#include <Xm/CascadeB.h>
#include <Xm/MessageB.h>
#include <Xm/CascadeBG.h>
#include <Xm/PushB.h>
#include <Xm/PushBG.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/ToggleBG.h>
#include <Xm/Xm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <functional>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Msg(int n, const char* subject, const char* status = "RO")
{
    // The remainder keeps the seconds at two digits: 12 gives 10:00:02. Times can therefore
    // repeat, while sender, Message-Id and body stay distinct by n.
    std::string text = "From sender@example.org Mon Dec 14 10:00:0" + std::to_string(n % 10) +
                       " 2026\n";
    text += "From: s" + std::to_string(n) + "@example.org\n";
    text += std::string("Subject: ") + subject + "\n";
    text += "Date: Mon, 14 Dec 2026 10:00:0" + std::to_string(n % 10) + " +0000\n";
    text += "Message-Id: <m" + std::to_string(n) + "@example.org>\n";
    if (status)
        text += std::string("Status: ") + status + "\n";
    // The blank line at the end separates mbox entries, so results can simply be joined into one
    // folder.
    text += "\nBody " + std::to_string(n) + ".\n\n";
    return text;
}

// What Answer returns for each question. It is shared by the tests and SetUp does not reset it, so
// a test whose outcome hangs on the reply sets it first.
int answerGiven = QUERY_OK;
// Counts the questions Answer has taken. A test that checks it sets it to 0 just before the
// command it is about.
int queriesAsked = 0;

int Answer(Widget, void*)
{
    queriesAsked++;
    return answerGiven;
}

// The texts of the message dialogs shown, each answered with OK.
std::vector<std::string> messagesShown;

// Takes the place of Answer where the wording matters. Dialogs that are not Motif message boxes
// are answered with OK too, but leave no entry.
int RecordMessage(Widget dialog, void*)
{
    if (XtIsSubclass(dialog, xmMessageBoxWidgetClass))
        messagesShown.push_back(ResourceText(dialog, XmNmessageString));
    return QUERY_OK;
}

// Makes the next folder saves fail while writing, as a full disk would.
class FailingSaves {
public:
    // Works through the limit on file size. Writing past it raises SIGXFSZ, which ends the process
    // by default; with the signal ignored the write fails with an error instead, and the save has
    // to cope with that.
    FailingSaves()
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        SetReplaceStepHook([](const char* step, const StringC&) {
            // The limit holds for the whole process, so it is lowered only once the save has
            // opened its file. It then stays low until the destructor runs.
            if (std::string(step) == "save file open") {
                struct rlimit tiny;
                // Read again so that only the soft limit changes. An unprivileged process cannot
                // raise a hard limit once lowered, and the destructor has to get the old value
                // back.
                getrlimit(RLIMIT_FSIZE, &tiny);
                tiny.rlim_cur = 1;
                setrlimit(RLIMIT_FSIZE, &tiny);
            }
        });
    }
    ~FailingSaves()
    {
        // The hook goes first, or a later save would lower the limit again. The signal handler
        // comes back last, when the old limit already holds.
        SetReplaceStepHook(nullptr);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }

private:
    // The limits as they were before the hook could touch them.
    struct rlimit saved;
    void (*oldHandler)(int);
};

// Drives the main window by the widget names of its menu items and by message indexes. Tests call
// Start first, since the helpers use win and priv of the running program, and each helper that
// acts on the window lets the event loop settle before it returns.
class MainWinCommandsTest : public MailAppFixture {
protected:
    MainWinCommandsTest() : MailAppFixture("mainwincmds")
    {
        programDefaults = false;
        testMailcap = false;
    }

    void SetUp() override
    {
        MailAppFixture::SetUp();
        // These resource lines are used at Start, so a test can still replace them before that, as
        // AnUnreadableFolderDirectoryIsNamed does.
        suiteLines = "Quorvel*checkInterval:\t0\nQuorvel*folderDirectory:\t" + Path("Mail") + "\n";
        SetQueryResponder(Answer, nullptr);
    }

    // Writes a folder file under Mail, opens it through the window and returns the folder, or null
    // if it is not found. The checks are EXPECTs because GoogleTest's ASSERT macros cannot be used
    // in a function that returns a value.
    FolderC* Open(const std::string& name, const std::string& text)
    {
        Write("Mail/" + name, text);
        EXPECT_TRUE(win->OpenFolder(Path("Mail/" + name).c_str()));
        FolderC* folder = FolderPrefs().GetFolder(Path("Mail/" + name).c_str(), false);
        EXPECT_NE(folder, nullptr);
        // The tests go on to use MsgAt, so the messages must have been read in even if opening did
        // not do so.
        if (folder && !folder->scanned)
            folder->Scan();
        return folder;
    }

    void MakeCurrent(FolderC* folder)
    {
        // Calls the window's own callback with the folder's icon, so no pointer events are needed.
        MainWinP::ActivateFolder(folder->icon, priv);
        Settle();
    }

    // Runs an item's activate callbacks directly. This works on an insensitive item as well, so
    // whether the user could choose it has to be checked apart, with Sensitive. The ASSERT leaves
    // only this helper, not the test that called it.
    void Run(const char* item)
    {
        Widget w = priv->Item(item);
        ASSERT_NE(w, nullptr) << item;
        XtCallCallbacks(w, XmNactivateCallback, nullptr);
        Settle();
    }

    // The indexes count messages in the current folder, not visible rows, so they stay the same
    // when deleted rows are hidden. Rows selected before are dropped.
    void SelectRows(std::vector<unsigned> indexes)
    {
        VItemListC rows;
        for (unsigned i : indexes)
            rows.Add(win->CurFolder()->MsgAt(i)->Item());
        win->MsgVBox()->SelectItemsOnly(rows);
        Settle();
    }

    // Xt also takes the parents into account: an item under an insensitive parent counts as
    // insensitive. The name must exist.
    bool Sensitive(const char* item) { return XtIsSensitive(priv->Item(item)); }
};

// ---- Sensitivity.

TEST_F(MainWinCommandsTest, EveryNamedItemFollowsTheState)
{
    // Walks the program through a list of states and compares the sensitivity of the named items
    // in each of them. Two folders are needed, as several items depend on whether the current one
    // is the in-box.
    Start(Msg(1, "One") + Msg(2, "Two") + Msg(3, "Three"));
    FolderC* inBox = app->InBox();
    FolderC* other = Open("other", Msg(4, "Four") + Msg(5, "Five"));
    ASSERT_TRUE(inBox && other);
    // expected names only the items that matter in that state; the others are not looked at.
    struct StateC {
        const char* name;
        std::function<void()> setUp;
        std::map<std::string, bool> expected;
    };
    // Replaces the selection among the folder icons, which is separate from the selection among
    // the message rows.
    auto selectIcons = [&](std::vector<FolderC*> folders) {
        VItemListC icons;
        for (FolderC* f : folders)
            icons.Add(f->icon);
        win->FolderVBox()->SelectItemsOnly(icons);
    };
    // Each state builds on the ones before it, so the order counts. The in-box message deleted in
    // the fourth state, for instance, is still what makes Save All available in the seventh.
    std::vector<StateC> states = {
        {"the in-box current, nothing selected, no recent folder",
         [&] {
             // The in-box can be neither closed nor deleted, so those two items are off, while
             // Close All is on because the other folder is open.
             MakeCurrent(inBox);
             win->MsgVBox()->DeselectAll();
             win->FolderVBox()->DeselectAll();
         },
         {{"folderActSysPB", false},
          {"folderCloseCurPB", false},
          {"folderDelCurPB", false},
          {"folderOpenRecentCB", false},
          {"folderCloseAllPB", true},
          {"folderSelPB", true},
          {"folderDeselPB", false},
          {"msgDelPB", false},
          {"msgSelPB", true},
          {"msgDeselPB", false},
          {"msgFindPB", true},
          {"filePrintPB", false},
          {"msgStatCB", false},
          {"msgNextPB", false},
          {"msgComposePB", true}}},
        {"one row selected",
         [&] { SelectRows({0}); },
         {{"msgDelPB", true},
          {"msgReadPB", true},
          {"msgStatCB", true},
          {"filePrintPB", true},
          {"msgSaveCB", true},
          {"msgSaveRecentCB", false},
          {"msgSaveSelPB", false},
          {"msgNextPB", true},
          {"msgPrevPB", false},
          {"msgUndelSelPB", false},
          {"msgReplyPB", true}}},
        {"two rows selected, none being read",
         [&] {
             // Next and Previous need a single row to start from. With row 0 alone Next was on and
             // Previous off; with two rows both directions are off, though deleting still works.
             SelectRows({0, 1});
         },
         {{"msgNextPB", false}, {"msgPrevUnreadPB", false}, {"msgDelPB", true}}},
        {"a deleted row selected",
         [&] {
             // Marked directly on the message. The deletion also makes the folder changed, which
             // is why saving becomes available.
             inBox->MsgAt(1)->SetDeleted();
             SelectRows({1});
         },
         {{"msgUndelSelPB", true},
          {"msgDelPB", false},
          {"filePrintPB", false},
          {"folderSavePB", true},
          {"folderSaveAllPB", true}}},
        {"hideDeleted on",
         [&] {
             // The deleted row is no longer in the list to be selected, so it can only come back
             // through the list of deleted messages.
             GeneralPrefs().hideDeleted = true;
             win->ApplyHideDeleted();
             win->MsgVBox()->DeselectAll();
         },
         {{"msgUndelListPB", true}, {"msgUndelSelPB", false}}},
        {"hideDeleted off again, a recent folder",
         [&] {
             // The recent folder turns on both items that were off for want of one in the earlier
             // states.
             GeneralPrefs().hideDeleted = false;
             win->ApplyHideDeleted();
             GeneralPrefs().AddRecentFolder(other->name);
             SelectRows({0});
         },
         // The list of deleted rows stays offered with the rows shown.
         {{"folderOpenRecentCB", true}, {"msgSaveRecentCB", true}, {"msgUndelListPB", true}}},
        {"another folder current and selected",
         [&] {
             // The other folder has no changes yet, so saving the current folder is off, while
             // Save All still finds the in-box's deletion.
             MakeCurrent(other);
             selectIcons({other});
         },
         {{"folderActSysPB", true},
          {"folderActSelPB", true},
          {"folderCloseCurPB", true},
          {"folderDelCurPB", true},
          {"folderDelSelPB", true},
          {"folderSavePB", false},
          {"folderSaveAllPB", true}}},
        {"a read-only current folder with a deleted row selected",
         [&] {
             // The folder has a deletion but may not be written, so items that would change it are
             // off. Printing is off for another reason: the selected row is deleted.
             other->MsgAt(0)->SetDeleted();
             other->writable = false;
             SelectRows({0});
             selectIcons({other});
         },
         {{"msgDelPB", false},
          {"msgStatCB", false},
          {"folderSavePB", false},
          {"folderDelCurPB", false},
          {"folderDelSelPB", false},
          {"filePrintPB", false},
          {"msgUndelSelPB", false}}},
    };
    for (const StateC& state : states) {
        state.setUp();
        // The set-up steps change folders and messages behind the window's back, so the buttons
        // have to be worked out again before they are compared.
        win->EnableButtons();
        Settle();
        for (const auto& item : state.expected) {
            // Stops at a misspelt or missing item, which must not reach XtIsSensitive as null.
            ASSERT_NE(priv->Item(item.first.c_str()), nullptr) << item.first;
            EXPECT_EQ(Sensitive(item.first.c_str()), item.second)
                << state.name << ": " << item.first;
        }
    }
    other->writable = true;
}

// Options items open their dialogs over the main window: the folder and
// button dialogs, which are no dialogs of the preference host, and the
// header and signature dialogs, which are.
TEST_F(MainWinCommandsTest, OptionsItemsOpenTheirDialogs)
{
    const struct {
        const char* item;
        const char* dialog;
    } cases[] = {{"optButtPB", "buttonWin"},
                 {"optFolderPB", "folderPrefWin"},
                 {"optHeadPB", "headerWin"},
                 {"optSigPB", "sigPrefWin"}};
    Start(Msg(1, "One"));
    for (const auto& c : cases) {
        // Run would open the dialog from an insensitive item too, so this check comes first.
        ASSERT_TRUE(Sensitive(c.item)) << c.item;
        Run(c.item);
        // The star matches at any depth, so the dialog is found by its own name wherever it hangs
        // below the application shell.
        Widget dialog = XtNameToWidget(app->AppShell(), (std::string("*") + c.dialog).c_str());
        ASSERT_NE(dialog, nullptr) << c.dialog;
        // What is mapped on the screen is the shell's window, so the search climbs from the dialog
        // to the nearest shell, or to null at the top of the tree.
        Widget shell = dialog;
        while (shell && !XtIsShell(shell))
            shell = XtParent(shell);
        // A widget has no window until it is realized, and the query below needs one.
        ASSERT_TRUE(shell && XtIsRealized(shell)) << c.dialog;
        XWindowAttributes attributes;
        XGetWindowAttributes(XtDisplay(shell), XtWindow(shell), &attributes);
        EXPECT_NE(attributes.map_state, IsUnmapped) << c.dialog;
    }
}

// ---- Saving, closing and deleting folders.

TEST_F(MainWinCommandsTest, ClosingKeepsEveryFolderWhoseSaveFails)
{
    // Closes two changed folders while their saves fail, then again when they can succeed. The
    // first try must lose nothing, neither in memory nor on disk.
    Start(Msg(1, "One"));
    const std::string aText = Msg(1, "A1") + Msg(2, "A2") + Msg(3, "A3");
    const std::string bText = Msg(4, "B1") + Msg(5, "B2");
    FolderC* a = Open("a", aText);
    FolderC* b = Open("b", bText);
    a->MsgAt(1)->SetDeleted();
    b->MsgAt(0)->SetDeleted();
    VItemListC icons;
    icons.Add(a->icon);
    icons.Add(b->icon);
    win->FolderVBox()->SelectItemsOnly(icons);
    // OK stands for saving the changes, which leads into the failing write.
    answerGiven = QUERY_OK;
    queriesAsked = 0;
    {
        // The braces bound the failure: when the object goes, writing works again for the second
        // attempt.
        FailingSaves failing;
        Run("folderCloseSelPB");
    }
    // At least one rather than an exact number, as the test does not fix how often the user is
    // asked about two folders.
    EXPECT_GE(queriesAsked, 1);
    FolderListC& open = FolderPrefs().OpenFolders();
    EXPECT_EQ(open.Size(), 2u) << "both saves failed, yet a folder was closed";
    ASSERT_TRUE(open.Includes(a) && open.Includes(b));
    // The deletion must still be pending in memory, or the retry below would have nothing to save.
    EXPECT_TRUE(a->IsChanged() && a->MsgAt(1)->IsDeleted());
    EXPECT_EQ(Read(Path("Mail/a")), aText);
    EXPECT_EQ(Read(Path("Mail/b")), bText);

    // Saved this time: the files lose exactly the deleted messages.
    Run("folderCloseAllPB");
    // The in-box is not counted among the open folders: the list is empty while the in-box is the
    // current folder.
    EXPECT_EQ(FolderPrefs().OpenFolders().Size(), 0u);
    // Of A1, A2 and A3 only index 1 was deleted, so A1 and A3 remain with their bytes unchanged.
    EXPECT_EQ(Read(Path("Mail/a")), Msg(1, "A1") + Msg(3, "A3"));
    EXPECT_EQ(Read(Path("Mail/b")), Msg(5, "B2"));
    EXPECT_EQ(win->CurFolder(), app->InBox());
}

TEST_F(MainWinCommandsTest, CloseAnsweredNoOrCancelLeavesTheFileAlone)
{
    Start(Msg(1, "One"));
    const std::string text = Msg(1, "A1") + Msg(2, "A2");
    FolderC* a = Open("a", text);
    MakeCurrent(a);
    a->MsgAt(0)->SetDeleted();
    // Cancel is tried first because No closes the folder. The pointer a is not used after that.
    answerGiven = QUERY_CANCEL;
    Run("folderCloseCurPB");
    EXPECT_TRUE(FolderPrefs().OpenFolders().Includes(a));
    EXPECT_EQ(win->CurFolder(), a);
    answerGiven = QUERY_NO;
    Run("folderCloseCurPB");
    EXPECT_EQ(FolderPrefs().OpenFolders().Size(), 0u);
    EXPECT_EQ(win->CurFolder(), app->InBox());
    // No drops the pending deletion: the folder closes and both messages are still in the file.
    EXPECT_EQ(Read(Path("Mail/a")), text);
}

TEST_F(MainWinCommandsTest, DeletingFoldersRemovesOnlyWritableOnes)
{
    // With the confirmation switched off in the resources, ConfirmDeleteFolders goes straight on
    // to deleting.
    Start(Msg(1, "One"), "Quorvel*confirmDeleteFolder:\tFalse\n");
    FolderC* a = Open("a", Msg(1, "A1"));
    FolderC* b = Open("b", Msg(2, "B1"));
    MakeCurrent(a);
    a->writable = false;
    // The list is filled by hand with one folder that may not be written and one that may, so a
    // single call shows both outcomes.
    priv->deleteList.Add(a);
    priv->deleteList.Add(b);
    priv->ConfirmDeleteFolders();
    Settle();
    struct stat status;
    EXPECT_EQ(stat(Path("Mail/a").c_str(), &status), 0) << "a read-only folder was deleted";
    EXPECT_NE(stat(Path("Mail/b").c_str(), &status), 0);
    EXPECT_TRUE(FolderPrefs().OpenFolders().Includes(a));
    // The refused folder leaves the list as well, or the next deletion would take it up again.
    EXPECT_EQ(priv->deleteList.Size(), 0u);
    // Writable again, the same folder can go. As it is the current one, the window has to fall
    // back on the in-box.
    a->writable = true;
    Run("folderDelCurPB");
    EXPECT_NE(stat(Path("Mail/a").c_str(), &status), 0);
    EXPECT_EQ(win->CurFolder(), app->InBox());
}

// The main window and the reading windows take the selected open folders
// in the order they were selected; the in-box is never one of them.
TEST_F(MainWinCommandsTest, SelectedFoldersKeepTheSelectionOrderWithoutTheInBox)
{
    // The folders are opened as a, b, c but selected as c, in-box, a. The result must be c, a,
    // which neither the order of opening nor that of the names would give.
    Start(Msg(1, "One"));
    FolderC* a = Open("a", Msg(1, "A1"));
    Open("b", Msg(2, "B1"));
    FolderC* c = Open("c", Msg(3, "C1"));
    VBoxC* box = win->FolderVBox();
    box->DeselectAll();
    // Without notification, so that the box's own rule for the in-box
    // does not run.
    for (FolderC* folder : {c, app->InBox(), a})
        box->SelectItem(folder->icon, false);
    // Both routes are compared because the main window returns its list while the reading windows'
    // host fills in one handed to it.
    FolderListC fromMain = priv->SelectedFolders();
    FolderListC fromReader;
    ReadHost().SelectedFolders(fromReader);
    for (const FolderListC* list : {&fromMain, &fromReader}) {
        ASSERT_EQ(list->Size(), 2u);
        EXPECT_EQ((*list)[0], c);
        EXPECT_EQ((*list)[1], a);
    }
}

TEST_F(MainWinCommandsTest, TheDeleteConfirmationHasOneEmptyLineBeforeTheLabels)
{
    // The intro may end in no, one or two newlines and the text must come out the same: the intro,
    // one empty line, then a's label. The in-box is in the list but must not be named.
    Start(Msg(1, "One"));
    FolderC* a = Open("a", Msg(1, "A1"));
    FolderListC list;
    list.Add(a);
    list.Add(app->InBox());
    for (const char* intro : {"Really delete:", "Really delete:\n", "Really delete:\n\n"})
        EXPECT_EQ(std::string(DeleteFoldersText(intro, list).data),
                  std::string("Really delete:\n\n") + a->label.data + "\n")
            << intro;
}

// ---- Deleting and undeleting messages.

TEST_F(MainWinCommandsTest, HiddenDeletedRowsComeBackThroughTheUndeleteDialog)
{
    // Deletes three of four messages with hiding on, brings two back through the dialog and saves
    // the third away. The main list and the dialog must agree at each step.
    Start(Msg(1, "One") + Msg(2, "Two") + Msg(3, "Three") + Msg(4, "Four"),
          "Quorvel*hideDeleted:\tTrue\n");
    FolderC* inBox = app->InBox();
    SelectRows({0, 1, 2});
    Run("msgDelPB");
    EXPECT_EQ(win->MsgVBox()->DisplayedItems().Size(), 1u);
    // While deleted rows are hidden none can be selected, so the menu leaves out the item for the
    // selection and keeps the one for the list.
    EXPECT_TRUE(XtIsManaged(priv->Item("msgUndelListPB")));
    EXPECT_FALSE(XtIsManaged(priv->Item("msgUndelSelPB")));
    Run("msgUndelListPB");
    UndelWinC* undelete = app->UndelWin();
    ASSERT_NE(undelete, nullptr);
    VBoxC* box = undelete->Box();
    EXPECT_EQ(box->AllItems().Size(), 3u);
    // Nothing is selected in the dialog yet, so there is nothing to apply.
    EXPECT_FALSE(XtIsSensitive(undelete->ApplyPB()));
    EXPECT_TRUE(XtIsSensitive(undelete->SelectPB()));
    EXPECT_EQ(box->AllItems()[0]->Menu(), nullptr) << "a row here posts the message popup";

    // Two of three back, in the list's order.
    VItemListC two;
    // Selected with the later message first. The main list must still show them in folder order:
    // indexes 0, 2 and 3.
    two.Add(inBox->MsgAt(2)->Item());
    two.Add(inBox->MsgAt(0)->Item());
    box->SelectItemsOnly(two);
    Settle();
    EXPECT_TRUE(XtIsSensitive(undelete->ApplyPB()));
    XtCallCallbacks(undelete->ApplyPB(), XmNactivateCallback, nullptr);
    Settle();
    // Only index 1, the message Two, is still deleted.
    EXPECT_EQ(box->AllItems().Size(), 1u);
    const VItemListC& shown = win->MsgVBox()->DisplayedItems();
    ASSERT_EQ(shown.Size(), 3u);
    EXPECT_EQ(static_cast<MsgItemC*>(shown[0])->Msg(), inBox->MsgAt(0));
    EXPECT_EQ(static_cast<MsgItemC*>(shown[1])->Msg(), inBox->MsgAt(2));
    EXPECT_FALSE(inBox->MsgAt(0)->IsDeleted());

    // Saving takes the last deleted row away for good; the dialog lets go
    // of it, and an Apply afterwards has nothing left to touch.
    box->SelectAll();
    // Saving removes Two from the folder for good, so four messages become three and the dialog's
    // row must go with its message.
    ASSERT_TRUE(priv->SaveFolder(inBox));
    EXPECT_EQ(box->AllItems().Size(), 0u);
    // The callback is run directly, whatever the button's state, to show that the dialog keeps
    // nothing of the removed message.
    XtCallCallbacks(undelete->ApplyPB(), XmNactivateCallback, nullptr);
    Settle();
    EXPECT_EQ(Read(Path("spool")).find("Subject: Two"), std::string::npos);
    EXPECT_EQ(inBox->MsgCount(), 3u);
}

// With deleted rows shown, the Undelete menu offers the list as well as
// the selection; a row undeleted from the list stays once in the main list.
TEST_F(MainWinCommandsTest, ShownDeletedRowsCanComeBackThroughTheListToo)
{
    Start(Msg(1, "One") + Msg(2, "Two") + Msg(3, "Three"));
    EXPECT_TRUE(XtIsManaged(priv->Item("msgUndelListPB")));
    EXPECT_TRUE(XtIsManaged(priv->Item("msgUndelSelPB")));
    // Both items are in the menu, but with no deleted message the list would be empty.
    EXPECT_FALSE(Sensitive("msgUndelListPB"));
    SelectRows({1});
    Run("msgDelPB");
    // The deleted row stays visible, unlike with hiding on.
    EXPECT_EQ(win->MsgVBox()->DisplayedItems().Size(), 3u);
    ASSERT_TRUE(Sensitive("msgUndelListPB"));
    Run("msgUndelListPB");
    UndelWinC* undelete = app->UndelWin();
    ASSERT_NE(undelete, nullptr);
    ASSERT_EQ(undelete->Box()->AllItems().Size(), 1u);
    undelete->Box()->SelectAll();
    Settle();
    XtCallCallbacks(undelete->ApplyPB(), XmNactivateCallback, nullptr);
    Settle();
    EXPECT_FALSE(app->InBox()->MsgAt(1)->IsDeleted());
    // Still three: undeleting must not add the row a second time, as it did not leave the list.
    EXPECT_EQ(win->MsgVBox()->DisplayedItems().Size(), 3u);
    EXPECT_FALSE(Sensitive("msgUndelListPB"));
}

// What the preference dialogs change reaches what is open: the status
// icons reach the undelete dialog, and a new folder directory relabels the
// open folders (the in-box keeps its name).
TEST_F(MainWinCommandsTest, PreferenceChangesReachTheUndeleteDialogAndTheFolderIcons)
{
    Start(Msg(1, "One") + Msg(2, "Two"), "Quorvel*hideDeleted:\tTrue\n");
    SelectRows({0});
    Run("msgDelPB");
    // The dialog is opened before the preferences change, because the test is about changes
    // reaching a window that already exists.
    Run("msgUndelListPB");
    UndelWinC* undelete = app->UndelWin();
    ASSERT_NE(undelete, nullptr);
    auto* view = static_cast<FieldViewC*>(undelete->Box()->CurrentView());
    // The current setting is read and then reversed, so the test works whichever way the icons
    // start out.
    bool shown = view->PixmapsShown();
    SummaryPrefs().showPixmaps = !shown;
    // Setting the preference alone does not show that open windows follow; this is the call that
    // passes it on to them.
    MainWinPrefHost().UpdateColumns(!shown);
    EXPECT_EQ(view->PixmapsShown(), !shown);

    FolderC* folder = Open("kept", Msg(3, "Three"));
    ASSERT_NE(folder->icon, nullptr);
    // The plus sign stands for the folder directory, here Mail.
    EXPECT_STREQ(folder->icon->Label().data, "+kept");
    // After this the folder lies outside the directory, so the short form no longer fits and the
    // label has to show more of the path.
    GeneralPrefs().SetFolderDirectory(Path("Other").c_str());
    MainWinPrefHost().UpdateFolderNames();
    EXPECT_EQ(std::string(folder->icon->Label().data), std::string(folder->label.data));
    EXPECT_NE(std::string(folder->label.data).find("Mail/kept"), std::string::npos)
        << folder->label.data;
    EXPECT_STREQ(app->InBox()->label.data, "In-box");
    Settle();
    SaveScreenshot("folder-names-relabelled");
}

// The guide item offers only an address there is: blank, or one.
class GuideItemTest : public MainWinCommandsTest,
                      public testing::WithParamInterface<std::pair<const char*, bool>> {};

TEST_P(GuideItemTest, IsSensitiveOnlyWithAnAddress)
{
    // The defaults and the help files are in place before Start, so the two runs differ only in
    // the address.
    UseProgramAppDefaults();
    setenv("HELPCARD_PATH", QRV_SOURCE_DIR "/app/resources/%N", 1);
    InstallHelp();
    Start(Msg(1, "One"), std::string("Quorvel*userGuideURL:\t") + GetParam().first + "\n");
    ASSERT_NE(priv->Item("helpGuidePB"), nullptr);
    EXPECT_EQ(XtIsSensitive(priv->Item("helpGuidePB")), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Addresses, GuideItemTest,
                         testing::Values(std::make_pair("  ", false),
                                         std::make_pair("http://guide.example/", true)));

TEST_F(MainWinCommandsTest, UndeleteLastAndMarkNew)
{
    Start(Msg(1, "One") + Msg(2, "Two") + Msg(3, "Three"));
    FolderC* inBox = app->InBox();
    SelectRows({1});
    Run("msgDelPB");
    EXPECT_TRUE(inBox->MsgAt(1)->IsDeleted());
    // Undelete Last is offered only while there is a deletion to take back; once it has run, the
    // item is off again.
    EXPECT_TRUE(Sensitive("msgUndelLastPB"));
    Run("msgUndelLastPB");
    EXPECT_FALSE(inBox->MsgAt(1)->IsDeleted());
    EXPECT_FALSE(Sensitive("msgUndelLastPB"));

    SelectRows({0});
    // The message starts out read, through its Status line RO. New and Read exclude each other, so
    // setting either must clear the other.
    Run("msgMarkNewPB");
    EXPECT_TRUE(inBox->MsgAt(0)->IsNew());
    EXPECT_FALSE(inBox->MsgAt(0)->IsRead()) << "New set while Read stays";
    Run("msgMarkReadPB");
    EXPECT_TRUE(inBox->MsgAt(0)->IsRead());
    EXPECT_FALSE(inBox->MsgAt(0)->IsNew());
    // Replied and Saved can hold together, and Clear All takes both away.
    Run("msgSetRepliedPB");
    Run("msgSetSavedPB");
    EXPECT_TRUE(inBox->MsgAt(0)->IsReplied() && inBox->MsgAt(0)->IsSaved());
    Run("msgClearAllPB");
    EXPECT_FALSE(inBox->MsgAt(0)->IsReplied() || inBox->MsgAt(0)->IsSaved());
}

// ---- Saving messages.

// Each message to its sender's folder; the one that cannot be saved stays.
TEST_F(MainWinCommandsTest, SavingByPatternDeletesOnlyWhatWasSaved)
{
    Start(Msg(1, "One") + Msg(2, "Two") + Msg(3, "Three"),
          "Quorvel*saveType:\tUser\nQuorvel*deleteAfterSave:\tTrue\n"
          "Quorvel*saveDirectory:\t" +
              Path("saved") + "\n");
    mkdir(Path("saved").c_str(), 0700);
    // A link into a directory that does not exist, so the file for s2 cannot be created. Unlike a
    // permission, this also stops a process running as root.
    ASSERT_EQ(symlink(Path("missing/box").c_str(), Path("saved/s2").c_str()), 0);
    FolderC* inBox = app->InBox();
    SelectRows({0, 1, 2});
    Run("msgSavePatPB");
    EXPECT_TRUE(inBox->MsgAt(0)->IsDeleted());
    // The failure in the middle must neither delete its own message nor keep the third from being
    // saved.
    EXPECT_FALSE(inBox->MsgAt(1)->IsDeleted()) << "deleted though it was not saved";
    EXPECT_TRUE(inBox->MsgAt(2)->IsDeleted());
    EXPECT_NE(Read(Path("saved/s1")).find("Subject: One"), std::string::npos);
    EXPECT_NE(Read(Path("saved/s3")).find("Subject: Three"), std::string::npos);
}

// ---- Reading windows follow a deletion.

TEST_F(MainWinCommandsTest, DeletingWhatIsReadMovesOnOrHidesTheWindows)
{
    UseProgramAppDefaults();
    Start(Msg(1, "One") + Msg(2, "Two") + Msg(3, "Three") + Msg(4, "Four"));
    FolderC* inBox = app->InBox();
    // The windows belong to this vector while the application's list holds plain pointers, so they
    // are taken out of that list at the end, before the vector frees them.
    std::vector<std::unique_ptr<ReadWinC>> readers;
    // Opens a reading window on message i. The window goes into the application's list and the row
    // among those being read, which is the state a deletion is to find.
    auto reading = [&](unsigned i) {
        readers.emplace_back(new ReadWinC("readWin", app->AppShell()));
        ReadWinC* reader = readers.back().get();
        app->ReadWindows().Add(reader);
        reader->SetMessage(inBox->MsgAt(i));
        reader->Show();
        win->ReadItems().Add(inBox->MsgAt(i)->Item());
        Settle();
        return reader;
    };
    // One window: the selected row moves to the next message.
    ReadWinC* first = reading(0);
    // Deleting index 0 must leave index 1 selected and take the deleted row off the list of those
    // being read.
    SelectRows({0});
    win->DeleteMsg(inBox->MsgAt(0));
    Settle();
    EXPECT_TRUE(first->IsShown());
    ASSERT_EQ(win->MsgVBox()->SelectedItems().Size(), 1u);
    EXPECT_EQ(win->MsgVBox()->SelectedItems()[0], inBox->MsgAt(1)->Item());
    EXPECT_FALSE(win->ReadItems().Includes(inBox->MsgAt(0)->Item()));

    // Two windows over two deleted rows: one stays for the successor.
    first->Hide();
    // The window and the list are cleared by hand so that the next part starts with only its own
    // two rows.
    win->ReadItems().RemoveAll();
    ReadWinC* second = reading(1);
    ReadWinC* third = reading(2);
    SelectRows({1, 2});
    Run("msgDelPB");
    // Either window may be the one that stays, so the test only adds up how many are shown.
    EXPECT_EQ(int(second->IsShown()) + int(third->IsShown()), 1);
    ASSERT_EQ(win->ReadItems().Size(), 1u);  // the successor, now being read
    // With 0, 1 and 2 deleted, index 3 is the only message left to move on to.
    EXPECT_EQ(win->ReadItems()[0], inBox->MsgAt(3)->Item());
    win->ReadItems().RemoveAll();

    // The last message left, deleted while read: nothing follows, the
    // window hides.
    second->Hide();
    third->Hide();
    // Its deletion leaves no undeleted message at all, so the window has nothing to show next.
    ReadWinC* last = reading(3);
    win->DeleteMsg(inBox->MsgAt(3));
    Settle();
    EXPECT_FALSE(last->IsShown());
    for (auto& reader : readers)
        app->ReadWindows().Remove(reader.get());
}

// ---- The popups.

TEST_F(MainWinCommandsTest, APopupOverAnUnselectedRowActsOnItAlone)
{
    Start(Msg(1, "One") + Msg(2, "Two") + Msg(3, "Three"));
    FolderC* inBox = app->InBox();
    SelectRows({0, 1});
    // Called directly, without posting the menu: this is the step that settles which message the
    // popup's items will act on.
    MainWinP::MsgMenuCB(inBox->MsgAt(2)->Item(), priv);
    Settle();
    EXPECT_FALSE(win->popupOnSelection);
    // The two rows selected before give way to the one under the popup.
    EXPECT_EQ(win->MsgVBox()->SelectedItems().Size(), 1u);
    Run("msgPUDelPB");
    EXPECT_TRUE(inBox->MsgAt(2)->IsDeleted());
    // The earlier selection must come through untouched, although the command was a deletion.
    EXPECT_FALSE(inBox->MsgAt(0)->IsDeleted() || inBox->MsgAt(1)->IsDeleted());

    // The popup message does not outlive its folder being left.
    FolderC* other = Open("other", Msg(4, "Four"));
    // Leaving the folder has to clear the pointer, or a later popup command could act on a message
    // of a folder that is no longer shown.
    MakeCurrent(other);
    EXPECT_EQ(win->popupMsg, nullptr);
}

// ---- The exit's question.

TEST_F(MainWinCommandsTest, TheExitAsksAndTheAnswerDecides)
{
    // The pending deletion gives the exit something to ask about. PrepareExit only reports what is
    // to be done, so the same deletion brings up the question again in each round.
    Start(Msg(1, "One") + Msg(2, "Two"));
    app->InBox()->MsgAt(0)->SetDeleted();
    const struct {
        int answer;
        bool goesOn;
        bool saves;
    } cases[] = {{QUERY_OK, true, true}, {QUERY_NO, true, false}, {QUERY_CANCEL, false, false}};
    for (const auto& c : cases) {
        answerGiven = c.answer;
        queriesAsked = 0;
        // Starts as the opposite of what is expected, so a call that leaves the variable alone
        // fails the check.
        bool save = !c.saves;
        EXPECT_EQ(priv->PrepareExit(false, save), c.goesOn) << c.answer;
        EXPECT_EQ(queriesAsked, 1) << c.answer;
        // After Cancel the program stays, and the save flag has no meaning.
        if (c.goesOn) {
            EXPECT_EQ(save, c.saves) << c.answer;
        }
    }
    // Quit never asks and never saves.
    app->SetExitKind(ExitKind::Quit);
    queriesAsked = 0;
    // Set to true beforehand, so that Quit has to clear it itself.
    bool save = true;
    EXPECT_TRUE(priv->PrepareExit(false, save));
    EXPECT_FALSE(save);
    EXPECT_EQ(queriesAsked, 0);
    // Puts the kind back for the way the program ends after the test.
    app->SetExitKind(ExitKind::Exit);
}

// ---- Sleep.

TEST_F(MainWinCommandsTest, SleepDeactivatesAndTheNextMapWakes)
{
    Start(Msg(1, "One"));
    win->Show();
    Settle();
    Run("fileSleepPB");
    EXPECT_TRUE(app->Asleep());
    EXPECT_FALSE(app->InBox()->active);
    Display* display = app->display;
    Window shell = XtWindow(win->Shell());
    // Mapping a window that is already mapped has no effect in X, so it is unmapped first; only
    // then does the map below produce the event that wakes the program.
    XUnmapWindow(display, shell);
    Settle();
    XMapWindow(display, shell);
    Settle();
    EXPECT_FALSE(app->Asleep());
    EXPECT_TRUE(app->InBox()->active);
}

// The New Folder dialog comes up ready for the name: keys typed at once
// go into its name field.
// A folder directory that cannot be read is named as such, and the
// chooser opens on the home directory.
TEST_F(MainWinCommandsTest, AnUnreadableFolderDirectoryIsNamed)
{
    // Replaces the lines from SetUp before Start, pointing the folder directory at a path that was
    // not created.
    suiteLines = "Quorvel*checkInterval:\t0\nQuorvel*folderDirectory:\t" + Path("missing") + "\n";
    Start(Msg(1, "One"));
    messagesShown.clear();
    SetQueryResponder(RecordMessage, nullptr);
    priv->ShowOpenFolderWin();
    Settle();
    ASSERT_EQ(messagesShown.size(), 1u);
    // The second line is the system's text for the error, so the user learns the reason as well as
    // the path.
    EXPECT_EQ(messagesShown[0], "Could not open folder directory: " + Path("missing") +
                                    ".\nNo such file or directory");
}

TEST_F(MainWinCommandsTest, TheNewFolderDialogTakesTheNameTypedAtOnce)
{
    Start(Msg(1, "One"));
    Run("folderNewPB");
    FileChooserWinC* chooser = priv->newFolderWin.get();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(RunUntil([&] { return chooser->IsShown(); }));
    Settle();
    Display* d = app->display;
    // The focus goes to the dialog's shell, not to the text field. Passing the keys on to the name
    // field is up to the dialog, which is what this test is about.
    XSetInputFocus(d, XtWindow(chooser->Shell()), RevertToParent, CurrentTime);
    for (KeySym key : {XK_n, XK_e, XK_w}) {
        KeyCode code = XKeysymToKeycode(d, key);
        // Each key is pressed and released through the X server, so it takes the same way as real
        // typing.
        XTestFakeKeyEvent(d, code, True, 0);
        XTestFakeKeyEvent(d, code, False, 0);
    }
    Settle();
    SaveScreenshot("newFolderWin");
    char* typed = XmTextFieldGetString(chooser->SelectTF());
    EXPECT_STREQ(typed, "new");
    // Motif returns a copy that the caller has to free.
    XtFree(typed);
    chooser->Hide();
}

// Every item of the main window's menus, down every cascade, has a
// mnemonic from the program's defaults: a letter of its label, another in
// each item of one menu.  The folder names of the recent and quick-folder
// menus are the user's, and have none.
TEST_F(MainWinCommandsTest, EveryMenuItemHasAMnemonicOfItsOwn)
{
    UseProgramAppDefaults();
    Start(Msg(1, "One"));
    // Failures are collected rather than asserted one by one, so a single run names all items that
    // need a letter.
    std::vector<std::string> faults;
    // A std::function, because the walk calls itself for each pulldown.
    std::function<void(Widget)> walk = [&](Widget menu) {
        // New for each menu: a letter has to be unique only among the items posted together.
        std::map<char, std::string> taken;
        WidgetList children = nullptr;
        Cardinal count = 0;
        XtVaGetValues(menu, XmNchildren, &children, XmNnumChildren, &count, nullptr);
        for (Cardinal i = 0; i < count; i++) {
            Widget item = children[i];
            std::string name = XtName(item);
            bool cascade = XmIsCascadeButton(item) || XmIsCascadeButtonGadget(item);
            bool button = cascade || XmIsPushButton(item) || XmIsPushButtonGadget(item) ||
                          XmIsToggleButton(item) || XmIsToggleButtonGadget(item);
            // Separators and labels need no letter, and the folder entries are skipped by widget
            // name.
            if (!button || name == "recentPB" || name == "quickPB" || name == "quickCB")
                continue;
            KeySym mnemonic = NoSymbol;
            XtVaGetValues(item, XmNmnemonic, &mnemonic, nullptr);
            std::string label = LabelText(item).data ? LabelText(item).data : "";
            // Only ASCII letters count; no mnemonic, or one outside that range, becomes the null
            // character and is reported as missing.
            char letter = mnemonic > 0 && mnemonic < 128 ? static_cast<char>(mnemonic) : '\0';
            // Clashes are found without regard to case, so S and s collide, while the search in
            // the label below is exact.
            char folded = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
            if (!letter)
                faults.push_back(name + " (" + label + ") has no mnemonic");
            else if (label.find(letter) == std::string::npos)
                faults.push_back(name + " (" + label + "): " + letter + " is not in its label");
            else if (taken.count(folded))
                faults.push_back(name + " (" + label + "): " + letter + " is " + taken[folded] +
                                 "'s too");
            else
                taken[folded] = name;
            Widget pulldown = nullptr;
            if (cascade)
                XtVaGetValues(item, XmNsubMenuId, &pulldown, nullptr);
            if (pulldown)
                walk(pulldown);
        }
    };
    // The walk begins at the bar, so the top cascades are held to the same rule as the items below
    // them.
    walk(win->MenuBar());
    std::string all;
    for (const std::string& fault : faults)
        all += fault + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}

// ---- Screenshots of every menu, popup and the undelete dialog.

class MenuShotsTest : public MainWinCommandsTest {
protected:
    // Whether the widget's window (a menu's: its shell's) is viewable.
    bool Viewable(Widget w)
    {
        // A menu pane sits in a shell of its own, and it is the shell that is mapped and unmapped.
        // A widget whose parent is no shell is looked at directly.
        Widget shown = !XtIsShell(w) && XtIsShell(XtParent(w)) ? XtParent(w) : w;
        XWindowAttributes attributes;
        // The window is zero until the widget is realized, which counts as not shown.
        return XtWindow(shown) && XGetWindowAttributes(app->display, XtWindow(shown), &attributes) &&
               attributes.map_state == IsViewable;
    }
    // Until the widget is shown (or hidden) and its drawing done.
    void AwaitShown(Widget w, bool shown = true)
    {
        ASSERT_TRUE(RunUntil([&] { return Viewable(w) == shown; })) << XtName(w);
        Settle();
    }
    // A click on a menu bar's cascade, which posts its pulldown when it
    // has one (the Help cascade is insensitive without help files).
    void Post(Widget cascade)
    {
        Widget menu = nullptr;
        XtVaGetValues(cascade, XmNsubMenuId, &menu, nullptr);
        Dimension width = 0, height = 0;
        XtVaGetValues(cascade, XmNwidth, &width, XmNheight, &height, nullptr);
        Position x = 0, y = 0;
        XtTranslateCoords(cascade, width / 2, height / 2, &x, &y);
        Display* d = app->display;
        // Screen -1 means the one the pointer is on. The move has to come before the press, which
        // lands wherever the pointer is.
        XTestFakeMotionEvent(d, -1, x, y, 0);
        XTestFakeButtonEvent(d, 1, True, 0);
        XTestFakeButtonEvent(d, 1, False, 0);
        // Remembered for Escape, which waits for this menu to go. It is null for a cascade without
        // a pulldown.
        posted = menu;
        if (menu)
            AwaitShown(menu);
        else
            Settle();
    }
    // Escape until the posted pulldown is gone, then twice more, which
    // leaves the menu bar's keyboard traversal.
    void Escape()
    {
        Display* d = app->display;
        KeyCode key = XKeysymToKeycode(d, XK_Escape);
        XTestFakeKeyEvent(d, key, True, 0);
        XTestFakeKeyEvent(d, key, False, 0);
        if (posted)
            AwaitShown(posted, false);
        for (int i = 0; i < 2; i++) {
            XTestFakeKeyEvent(d, key, True, 0);
            XTestFakeKeyEvent(d, key, False, 0);
            Settle();
        }
    }
    void Popup(Widget menu, Widget over)
    {
        // The point lies 30 pixels across and 20 down inside the widget, turned into screen
        // coordinates.
        Position x = 0, y = 0;
        XtTranslateCoords(over, 30, 20, &x, &y);
        // This event is not sent to the server. XmMenuPosition only takes the root coordinates
        // from it, so the other fields can stay zero.
        XButtonPressedEvent event = {};
        event.type = ButtonPress;
        event.x_root = x;
        event.y_root = y;
        event.button = 3;
        XmMenuPosition(menu, &event);
        // Managing a popup menu is what posts it in Motif, so it is placed before this call.
        XtManageChild(menu);
        AwaitShown(menu);
    }
    void Unpost(Widget menu)
    {
        XtUnmanageChild(menu);
        AwaitShown(menu, false);
    }

    // The pulldown of the last Post, null before the first.
    Widget posted = nullptr;
};

TEST_F(MenuShotsTest, EveryPulldownAndPopup)
{
    UseProgramAppDefaults();
    Start(Msg(1, "One") + Msg(2, "Two") + Msg(3, "Three"));
    Open("other", Msg(4, "Four"));
    GeneralPrefs().AddRecentFolder(Path("Mail/other").c_str());
    win->Show();
    AwaitShown(win->Shell());
    SelectRows({0});
    // The null entry stands for the File menu, whose cascade comes from the window's own accessor
    // instead of an item name.
    const char* cascades[] = {nullptr, "folderCB", "msgCB", "optCB"};
    for (const char* name : cascades) {
        Widget cascade = name ? priv->Item(name) : win->FileCB();
        ASSERT_NE(cascade, nullptr);
        Post(cascade);
        SaveScreenshot((std::string("menu-") + (name ? name : "fileCB")).c_str());
        Escape();
    }
    Post(win->HelpCB());
    SaveScreenshot("menu-helpCB");
    Escape();
    // The callback prepares the popup's items for this row; posting the menu on its own would not
    // tell it which message it is for.
    MainWinP::MsgMenuCB(app->InBox()->MsgAt(1)->Item(), priv);
    Popup(priv->msgPU, win->MsgVBox()->ViewDA());
    SaveScreenshot("popup-msgPU");
    Unpost(priv->msgPU);
    // The in-box is not in this list, so the first entry is the folder opened above.
    FolderC* other = FolderPrefs().OpenFolders()[0];
    MainWinP::FolderMenuCB(other->icon, priv);
    Popup(priv->folderPU, win->FolderVBox()->ViewDA());
    SaveScreenshot("popup-folderPU");
    Unpost(priv->folderPU);
    SelectRows({0, 2});
    Run("msgDelPB");
    Run("msgUndelListPB");
    AwaitShown(app->UndelWin()->Shell());
    SaveScreenshot("undelWin");
    EXPECT_EQ(app->UndelWin()->Box()->AllItems().Size(), 2u);
}

// ---- Dragging messages onto folder icons.

// Where on the screen the box's current view shows the item.
PointC PointOf(VBoxC* box, VItemC* item)
{
    Dimension width = 0, height = 0;
    XtVaGetValues(box->ViewDA(), XmNwidth, &width, XmNheight, &height, nullptr);
    // Tries a point every 3 pixels until the view reports the item there, then moves 6 right and 3
    // down to get off its edge: a hit at (2, 5) gives (8, 8). An item that is not in view yields
    // -1, -1.
    for (int y = 2; y < height; y += 3)
        for (int x = 2; x < width; x += 3)
            if (box->CurrentView()->ItemAt(x, y) == item) {
                Position rx = 0, ry = 0;
                XtTranslateCoords(box->ViewDA(), static_cast<Position>(x + 6),
                                  static_cast<Position>(y + 3), &rx, &ry);
                return {rx, ry};
            }
    return {-1, -1};
}

class DragTest : public MenuShotsTest {
protected:
    // Drags a message row onto a folder icon with real pointer input. Both must be visible on the
    // screen; the two checks stop the drag when PointOf did not find one of them.
    void Drag(VItemC* row, VItemC* icon, bool copy)
    {
        PointC start = PointOf(win->MsgVBox(), row);
        PointC end = PointOf(win->FolderVBox(), icon);
        ASSERT_GE(start.x, 0);
        ASSERT_GE(end.x, 0);
        std::vector<PointC> path = StraightPath(start, end);
        Display* d = app->display;
        XTestFakeMotionEvent(d, -1, start.x, start.y, 0);
        Settle();
        // In Motif, holding Control during a drag asks for a copy instead of a move. The key goes
        // down before the drag begins.
        if (copy)
            XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_Control_L), True, 0);
        ASSERT_TRUE(DragAlong(win->MsgVBox()->ViewDA(), path, copy, [this] { Settle(); }));
    }
};

// Three drags in one run: a move, a copy, and a drop on the message's own folder, which must
// change nothing.
TEST_F(DragTest, AMoveSavesAndDeletesACopyOnlySavesAndTheSourceRefuses)
{
    UseProgramAppDefaults();
    Start(Msg(1, "One"));
    FolderC* source = Open("source", Msg(1, "S1") + Msg(2, "S2") + Msg(3, "S3"));
    FolderC* target = Open("target", Msg(9, "T9"));
    win->Show();
    AwaitShown(win->Shell());
    MakeCurrent(source);
    Settle();

    Drag(source->MsgAt(0)->Item(), target->icon, false);
    EXPECT_TRUE(source->MsgAt(0)->IsDeleted()) << "a move deletes";
    Drag(source->MsgAt(1)->Item(), target->icon, true);
    EXPECT_FALSE(source->MsgAt(1)->IsDeleted()) << "a copy never deletes";
    // Messages dropped on a folder are looked for in its file, so the folder is saved before the
    // file is read.
    ASSERT_TRUE(priv->SaveFolder(target));
    std::string saved = Read(Path("Mail/target"));
    EXPECT_NE(saved.find("Subject: S1"), std::string::npos);
    EXPECT_NE(saved.find("Subject: S2"), std::string::npos);
    EXPECT_EQ(saved.find("Subject: S3"), std::string::npos);

    // Onto its own folder: nothing is added, nothing deleted.
    unsigned count = source->MsgCount();
    Drag(source->MsgAt(2)->Item(), source->icon, false);
    EXPECT_EQ(source->MsgCount(), count);
    EXPECT_FALSE(source->MsgAt(2)->IsDeleted());
    // S1 is still in the file although the move deleted it: the deletion is only marked until the
    // source folder itself is saved.
    EXPECT_EQ(Read(Path("Mail/source")), Msg(1, "S1") + Msg(2, "S2") + Msg(3, "S3"));
}

// ---- Quick-folder menus over IMAP.

class QuickImapTest : public MainWinCommandsTest {
protected:
    // One mail server for the whole suite, started before its first test and stopped after its
    // last. Mailboxes made by one test are therefore still there for the next.
    static DovecotPeer* dovecot;
    static void SetUpTestSuite()
    {
        dovecot = new DovecotPeer;
        ASSERT_TRUE(dovecot->Start({{"testuser", "secret"}}, "")) << dovecot->Log();
    }
    static void TearDownTestSuite()
    {
        delete dovecot;
        dovecot = nullptr;
    }
    void TearDown() override
    {
        // Connections are closed while the program and the server are both still up.
        CloseImapServers();
        MainWinCommandsTest::TearDown();
    }
};

DovecotPeer* QuickImapTest::dovecot = nullptr;

// The server's refusal of a login is the one thing the user is shown when
// a folder on it is opened, whichever way it is opened.
TEST_F(QuickImapTest, ARefusedOpenShowsOnlyTheServersReason)
{
    Start(Msg(1, "One"));
    GeneralPrefs().usingImap = true;
    // The braces name the server and the rest is the mailbox on it.
    const std::string name = "{" + dovecot->address + "}refused";
    SetQueryResponder(RecordMessage, nullptr);
    for (int way = 0; way < 2; way++) {
        SCOPED_TRACE(way == 0 ? "at the start" : "from the Folder menu");
        // A new asker for each round, so its questions are those of this way of opening alone.
        TestAsker asker;
        // The server knows testuser by another password, so it refuses this login, and the answer
        // below declines a second try.
        asker.logins = {{"testuser", "wrong"}};
        asker.retryAnswers = {false};
        messagesShown.clear();
        if (way == 0)
            EXPECT_FALSE(win->OpenFolder(name.c_str()));
        else
            priv->OpenNamedFolder(name.c_str());
        Settle();
        // The refusal is put to the user once, by the asker. A message dialog on top of it would
        // repeat the news, and the recorded list shows there was none.
        ASSERT_EQ(asker.questions.size(), 1u);
        EXPECT_NE(asker.questions[0].find("denied access"), std::string::npos) << asker.questions[0];
        EXPECT_EQ(messagesShown, std::vector<std::string>());
        // Without this the second round could find the server object of the first instead of
        // logging in afresh.
        CloseImapServers();
    }
}

// Builds the quick-folder menu from a live server and opens one of its entries, following the name
// from the menu label to the folder that becomes current.
TEST_F(QuickImapTest, TheFolderMenuListsTheServersMailboxesAndOpensOne)
{
    Start(Msg(1, "One"));
    TestAsker asker;
    asker.logins = {{"testuser", "secret"}, {"testuser", "secret"}};
    GeneralPrefs().usingImap = true;
    const std::string top = "{" + dovecot->address + "}";
    ImapServerC* server = FindImapServer(dovecot->address.c_str());
    ASSERT_TRUE(server && server->connected);
    StringListC replies;
    // Each mailbox gets one message, which the count at the end relies on.
    for (const char* mailbox : {"alpha", "beta"}) {
        ASSERT_TRUE(server->Create(mailbox, replies));
        ASSERT_TRUE(server->Append(mailbox, Msg(7, mailbox).c_str(), replies));
    }

    Widget cascade = priv->Item("folderOpenQuickCB");
    QuickMenuDataC* record = nullptr;
    // The cascade carries its menu record as user data, and the record leads to the pulldown whose
    // entries are read below.
    XtVaGetValues(cascade, XmNuserData, &record, nullptr);
    ASSERT_NE(record, nullptr);
    ResetQuickMenu(cascade, top.c_str());
    // This callback normally runs just before the pulldown is posted, and the entries are expected
    // once it has run.
    XtCallCallbacks(cascade, XmNcascadingCallback, nullptr);
    Settle();
    Widget alpha = nullptr;
    std::vector<std::string> labels;
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(record->pulldown, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    for (Cardinal i = 0; i < count; i++) {
        // Unmanaged children do not appear in the menu, so they are left out of the comparison.
        if (!XtIsManaged(children[i]))
            continue;
        std::string label = LabelText(children[i]).data;
        labels.push_back(label);
        if (label == "alpha")
            alpha = children[i];
    }
    ASSERT_NE(alpha, nullptr) << ::testing::PrintToString(labels);
    EXPECT_NE(std::find(labels.begin(), labels.end(), "beta"), labels.end());
    // The label shows only the mailbox, while the entry keeps the full name with the server, which
    // is what opening needs.
    EXPECT_EQ(std::string(QuickFolderName(alpha).data), top + "alpha");

    XtCallCallbacks(alpha, XmNactivateCallback, nullptr);
    Settle();
    ASSERT_NE(win->CurFolder(), app->InBox());
    EXPECT_TRUE(win->CurFolder()->IsImap());
    EXPECT_EQ(std::string(win->CurFolder()->name.data), top + "alpha");
    EXPECT_EQ(win->CurFolder()->MsgCount(), 1u);
}

}  // namespace
