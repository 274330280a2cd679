// The sort dialog on a real display over real folders: the order and
// direction a user's clicks make, loading from a folder's order, and the
// four scopes against the folders, the default order and the record.
#include <gtest/gtest.h>

// Before X's headers, whose None and Status macros it would meet.
#include "mailstore/UnixFolderC.h"

#include "shell/ModalQuery.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/SortMgrC.h"
#include "prefs/SortPrefC.h"
#include "prefdialogs/MainWinPrefHostC.h"
#include "prefdialogs/PrefDialogsC.h"
#include "prefdialogs/SortWinC.h"
#include "tests/support/AppDefaults.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/PrefFileTest.h"
#include "tests/support/Screenshot.h"
#include "tests/support/StoreHosts.h"

#include <Xm/MessageB.h>
#include <Xm/ToggleB.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The main window as the dialog sees it: its default order, the folder on
// show, the folder-box selection, its status lines and how often the
// message list was sorted again.
class MainWindowHosts : public StoreHostsC, public MainWinPrefHostC {
public:
    // The record and the resources are held by reference and must outlive this object. previous is
    // declared last, so the object registers itself only when its other members are ready.
    MainWindowHosts(SortPrefC& record, ResourceDatabaseHost& resources)
        : record(record), resources(resources), previous(SetMainWinPrefHost(this))
    {
    }
    ~MainWindowHosts() override { SetMainWinPrefHost(previous); }

    XrmDatabase ResourceDatabase() override { return resources.database; }
    // This is the record's own dictionary, not a copy, so an order set on a folder shows up in
    // record->folderSortKeys.
    RuleDictC* FolderSortKeys() override { return &record.folderSortKeys; }
    SortMgrC* DefaultSortMgr() override { return &defaultOrder; }
    // Only counts, so that a test can tell whether the list on show was to be sorted again.
    void SortMsgBox() override { sorts++; }
    void Broadcast(const char* text) override { statusLines.push_back(text); }
    FolderC* CurrentFolder() override { return current; }
    // Appends to the caller's list in the order of selected and does not empty it first.
    void SelectedFolders(FolderListC& folders) override
    {
        for (FolderC* folder : selected)
            folders.Append(folder);
    }

    SortPrefC& record;
    ResourceDatabaseHost& resources;
    // An empty text is a valid order and means by number, ascending.
    SortMgrC defaultOrder{""};
    // Null while no folder is on show. The folders here and in selected belong to the fixture.
    FolderC* current = nullptr;
    std::vector<FolderC*> selected;
    std::vector<std::string> statusLines;
    int sorts = 0;

private:
    MainWinPrefHostC* previous;
};

std::vector<std::string> errors;

// Answers each message box with OK and keeps its text for the test to compare.
int RecordError(Widget dialog, void*)
{
    errors.push_back(ResourceText(dialog, XmNmessageString));
    return QUERY_OK;
}

std::string Label(Widget w)
{
    return ResourceText(w, XmNlabelString);
}

class SortWinTest : public PrefFileTest {
protected:
    void SetUp() override
    {
        PrefFileTest::SetUp();
        StartApp({}, AppDefaultLines());
        record = std::make_unique<SortPrefC>();
        // Registered before the dialog and any folder is made, since both get their default order
        // and rules from it.
        hosts = std::make_unique<MainWindowHosts>(*record, host);
        win = std::make_unique<SortWinC>(vekApp->AppShell(), *record);
        errors.clear();
        SetQueryResponder(RecordError, nullptr);
    }
    void TearDown() override
    {
        SetQueryResponder(nullptr, nullptr);
        // The dialog goes first, then each folder is reported closed while it still exists, and
        // the hosts go last because folders look to them for their order. The record stays until
        // the fixture is destroyed, as the hosts refer to it.
        win.reset();
        for (auto& folder : folders)
            FolderPrefs().FolderClosed(folder.get());
        folders.clear();
        hosts.reset();
        PrefFileTest::TearDown();
    }

    // An open folder on an empty file of that name.
    FolderC* Folder(const std::string& name)
    {
        Write(name, "");
        // The vector owns the folder. When it grows, only the owning pointers move, so the
        // pointers handed out earlier stay valid.
        folders.push_back(std::make_unique<UnixFolderC>(Path(name).c_str(), false));
        FolderPrefs().FolderOpened(folders.back().get());
        return folders.back().get();
    }

    // Rows are found by the name of their key toggle. This and Descend look into the fixture's own
    // dialog, not one opened through PrefDialogsC.
    Widget Key(const char* name) const { return win->Entry(name)->keyTB; }
    Widget Descend(const char* name) const { return win->Entry(name)->descendTB; }
    // The callbacks have to run, because the dialog learns the sequence of the keys from the
    // clicks.
    void Click(Widget toggle, bool on) { XmToggleButtonSetState(toggle, on, True); }
    void Choose(Widget scope) { XmToggleButtonSetState(scope, True, True); }

    // The order labels of the eight rows, top to bottom, joined by "|".
    std::string Labels() const
    {
        // A row without a place in the order shows a single blank. In " | |2| | |1| | |" the third
        // row, subject, is second and the sixth, date, is first. The thread row is left out here.
        std::string text;
        for (const char* key : {"numberTB", "statusTB", "subjectTB", "senderTB", "toTB", "dateTB",
                                "linesTB", "bytesTB"})
            text += Label(win->Entry(key)->label) + "|";
        return text;
    }

    std::unique_ptr<SortPrefC> record;
    std::unique_ptr<MainWindowHosts> hosts;
    std::unique_ptr<SortWinC> win;
    std::vector<std::unique_ptr<FolderC>> folders;
};

TEST_F(SortWinTest, ClicksMakeTheOrderAndTheDefaultTakesIt)
{
    win->ShowFor(&hosts->defaultOrder);  // an empty text sorts by number
    ASSERT_EQ(Str(win->SortText()), "NUMBER(A)");
    // The number key is on after loading the empty order and would otherwise stay in front of the
    // keys clicked next.
    Click(Key("numberTB"), false);
    Click(Key("dateTB"), true);
    Click(Descend("subjectTB"), true);  // a direction switches its key on
    Click(Descend("threadTB"), true);
    EXPECT_EQ(Labels(), " | |2| | |1| | |") << "threading takes no number";
    EXPECT_EQ(Str(win->SortText()), "DATE(A) SUBJECT(D) THREAD(D)");

    // Taking out the first key moves the later ones up, so subject goes from 2 to 1. Clicked
    // again, date does not get its old place back but joins the end as 2, and lines follows as 3.
    Click(Key("dateTB"), false);
    EXPECT_EQ(Labels(), " | |1| | | | | |");
    Click(Key("dateTB"), true);
    Click(Descend("linesTB"), true);
    EXPECT_EQ(Labels(), " | |1| | |2|3| |");
    // Threading shows no number but does keep its place in the text: it was clicked after subject
    // and before date came back.
    EXPECT_EQ(Str(win->SortText()), "SUBJECT(D) THREAD(D) DATE(A) LINES(D)");
    Settle();
    SaveScreenshot("sortWin");

    ASSERT_TRUE(XmToggleButtonGetState(win->FolderDefToggle()));
    XtCallCallbacks(win->ApplyButton(), XmNactivateCallback, nullptr);
    EXPECT_EQ(Str(record->sortKeys), "SUBJECT(D) THREAD(D) DATE(A) LINES(D)");
    // Threading is held in flags apart from the keys, so the four words of the text leave three
    // keys: subject, date and lines.
    EXPECT_TRUE(hosts->defaultOrder.threaded);
    EXPECT_TRUE(hosts->defaultOrder.threadDescending);
    ASSERT_EQ(hosts->defaultOrder.keys.Size(), 3u);
    EXPECT_EQ(hosts->defaultOrder.keys[0]->code, SORT_SUBJECT);
    EXPECT_EQ(hosts->sorts, 1);
    // The status line is emptied first and the notice follows.
    EXPECT_EQ(hosts->statusLines, (std::vector<std::string>{"", "Messages sorted"}));
    EXPECT_EQ(host.Value("sortKeys"), "SUBJECT(D) THREAD(D) DATE(A) LINES(D)");
    EXPECT_NE(Read(rc).find("sortKeys:\tSUBJECT(D) THREAD(D) DATE(A) LINES(D)\n"),
              std::string::npos);
}

TEST_F(SortWinTest, EditLoadsTheCurrentFoldersOrder)
{
    // Edit opens the dialog kept by this object and not the fixture's win, so the checks below go
    // through shown.
    PrefDialogsC dialogs;
    FolderC* own = Folder("own");
    own->SetSortKeys("DATE(A) THREAD(D)");
    // Has no order of its own and so falls back to the default one.
    FolderC* plain = Folder("plain");

    hosts->current = own;
    record->Edit(vekApp->AppShell());
    SortWinC* shown = static_cast<SortWinC*>(dialogs.Dialog(PrefDialog::Sort));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->IsShown());
    EXPECT_TRUE(XmToggleButtonGetState(shown->Entry("threadTB")->keyTB));
    EXPECT_TRUE(XmToggleButtonGetState(shown->Entry("threadTB")->descendTB));
    EXPECT_FALSE(XmToggleButtonGetState(shown->Entry("threadTB")->ascendTB));
    EXPECT_EQ(Label(shown->Entry("dateTB")->label), "1");
    EXPECT_TRUE(XmToggleButtonGetState(shown->FolderCurToggle()));
    EXPECT_EQ(Str(shown->SortText()), "DATE(A) THREAD(D)");

    shown->Hide();
    // Changed while the dialog is hidden. The sender order and the cleared thread and date rows
    // then show that each Edit loads afresh and adds nothing to the earlier choices.
    hosts->defaultOrder.Set("SENDER(D)");
    hosts->current = plain;
    record->Edit(vekApp->AppShell());
    EXPECT_EQ(dialogs.Dialog(PrefDialog::Sort), shown) << "kept for reuse";
    EXPECT_TRUE(XmToggleButtonGetState(shown->FolderDefToggle()));
    EXPECT_FALSE(XmToggleButtonGetState(shown->Entry("threadTB")->keyTB)) << "reset";
    EXPECT_FALSE(XmToggleButtonGetState(shown->Entry("dateTB")->keyTB));
    EXPECT_EQ(Str(shown->SortText()), "SENDER(D)");
}

TEST_F(SortWinTest, NothingChosenForTheCurrentFolderStoresAnEmptyOrder)
{
    FolderC* current = Folder("current");
    current->SetSortKeys("DATE(D)");
    hosts->current = current;
    win->ShowFor(current->SortMgr());
    Click(Key("dateTB"), false);
    // The folder has an order of its own, so its scope was already chosen when the dialog was
    // shown.
    ASSERT_TRUE(XmToggleButtonGetState(win->FolderCurToggle()));
    EXPECT_TRUE(win->Apply());

    // The folder keeps a rule with an empty text. That differs from having no rule, which would
    // make it follow the default order.
    EXPECT_EQ(RulesOf(record->folderSortKeys), (RuleTexts{{current->name.data, ""}}));
    ASSERT_NE(current->sortMgr, nullptr);
    // The empty text still gives one key, number ascending, so the list has a defined order.
    ASSERT_EQ(current->sortMgr->keys.Size(), 1u);
    EXPECT_EQ(current->sortMgr->keys[0]->code, SORT_NUMBER);
    EXPECT_EQ(current->sortMgr->keys[0]->reverse, 0);
    EXPECT_EQ(hosts->sorts, 1);
    EXPECT_EQ(hosts->statusLines, std::vector<std::string>{""}) << "no notice for no keys";
    EXPECT_EQ(Str(record->sortKeys), "") << "the default is left alone";
}

TEST_F(SortWinTest, SelectedFoldersNeedASelection)
{
    FolderC* current = Folder("current");
    FolderC* other = Folder("other");
    hosts->current = current;
    win->ShowFor(current->SortMgr());
    // The folder has no order of its own, so the default was loaded and its number key has to be
    // switched off first.
    Click(Key("numberTB"), false);
    Click(Key("bytesTB"), true);
    Choose(win->FolderSelToggle());

    // OK is the button that closes the dialog, so finding it still shown proves that a refusal
    // stops the closing.
    XtCallCallbacks(win->OkButton(), XmNactivateCallback, nullptr);
    EXPECT_EQ(errors, std::vector<std::string>{"No folders are selected."});
    EXPECT_TRUE(win->IsShown()) << "the refusal keeps the choices open";
    EXPECT_EQ(record->folderSortKeys.Size(), 0u);

    // The selection changes while the dialog is open, so it must be asked for at each Apply.
    hosts->selected = {other};
    EXPECT_TRUE(win->Apply());
    EXPECT_EQ(RulesOf(record->folderSortKeys), (RuleTexts{{other->name.data, "BYTES(A)"}}));
    EXPECT_EQ(hosts->sorts, 0) << "the list on show is not among them";
    // The member holds only an order of the folder's own, so null means that this folder was left
    // alone.
    EXPECT_EQ(current->sortMgr, nullptr);

    hosts->selected = {other, current};
    Click(Descend("bytesTB"), true);
    EXPECT_TRUE(win->Apply());
    // The rule for other is replaced where it stands, from BYTES(A) to BYTES(D), and the one for
    // current is added behind it; a second rule for other would make three.
    EXPECT_EQ(RulesOf(record->folderSortKeys),
              (RuleTexts{{other->name.data, "BYTES(D)"}, {current->name.data, "BYTES(D)"}}));
    // The first sort of this test, since the folder on show is now among the selected ones.
    EXPECT_EQ(hosts->sorts, 1);
    ASSERT_NE(current->sortMgr, nullptr);
    EXPECT_EQ(current->sortMgr->keys[0]->reverse, 1);
}

TEST_F(SortWinTest, EveryFolderDropsItsOwnOrderForTheNewDefault)
{
    FolderC* first = Folder("first");
    FolderC* second = Folder("second");
    first->SetSortMgr(new SortMgrC("DATE(A)"));
    second->SetSortMgr(new SortMgrC("LINES(D)"));
    // Giving a folder an order has also entered a rule for it, so there are two rules for this
    // Apply to remove.
    ASSERT_EQ(record->folderSortKeys.Size(), 2u);
    hosts->current = first;

    win->ShowFor(first->SortMgr());
    Click(Key("dateTB"), false);
    Click(Key("toTB"), true);
    Choose(win->FolderAllToggle());
    EXPECT_TRUE(win->Apply());

    EXPECT_EQ(record->folderSortKeys.Size(), 0u);
    EXPECT_EQ(first->sortMgr, nullptr);
    EXPECT_EQ(second->sortMgr, nullptr);
    // With its own order gone, SortMgr() hands out the shared default object itself, so a later
    // change of the default reaches the folder at once.
    EXPECT_EQ(first->SortMgr(), &hosts->defaultOrder);
    EXPECT_EQ(Str(hosts->defaultOrder.text), "TO(A)");
    EXPECT_EQ(Str(record->sortKeys), "TO(A)");
    std::string file = Read(rc);
    // The search cannot hit the folder rules by mistake, because folderSortKeys is spelt with a
    // capital S.
    EXPECT_NE(file.find("sortKeys:\tTO(A)\n"), std::string::npos) << file;
    size_t line = file.find("folderSortKeys:");
    ASSERT_NE(line, std::string::npos) << file;
    // Looks in that line for any character outside the set made of the resource's name, colon, tab
    // and blank. A remaining rule would carry a folder's path, and its slash would be found; npos
    // means that only the name is left.
    EXPECT_EQ(
        file.substr(line, file.find('\n', line) - line).find_first_not_of("folderSortKeys:\t "),
        std::string::npos)
        << "an empty rule list: " << file;
}

}  // namespace
