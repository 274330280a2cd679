// The button-bar editor on a real display, over windows with a made-up menu
// tree: which commands are offered, the moves of the arrows, of drops
// (through the transfer procedure, with compound text) and of the edit
// dialog, and Apply rebuilding every registered bar and writing the record
// to the database and the resource file.
#include <gtest/gtest.h>

#include "shell/VekMainWinC.h"
#include "shell/XtText.h"
#include "prefs/ButtonBarC.h"
#include "prefs/ReadButtonPrefC.h"
#include "prefdialogs/ButtonEditWinC.h"
#include "prefdialogs/PrefDialogsC.h"
#include "prefdialogs/ReadButtonWinC.h"
#include "tests/support/AppDefaults.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/PrefFileTest.h"
#include "tests/support/Screenshot.h"

#include <X11/IntrinsicP.h>
#include <X11/Xutil.h>
#include <Xm/CascadeB.h>
#include <Xm/List.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Added to the application defaults when the app starts. savePB has both a label, Save, and an
// abbreviation, Keep, so the tests can tell which one the editor picks; the other items in this
// table have no abbreviation.
const std::vector<std::string> menuLabels = {
    "*fileCB.labelString: File",         "*editCB.labelString: Edit",
    "*helpCB.labelString: Help",         "*openPB.labelString: Open",
    "*savePB.labelString: Save",         "*savePB.abbrev: Keep",
    "*fileRecentCB.labelString: Recent", "*fileQuickCB.labelString: Quick",
    "*fileActCB.labelString: Actions",   "*archivePB.labelString: Archive",
    "*purgePB.labelString: Purge",       "*copyPB.labelString: Copy",
    "*pastePB.labelString: Paste",       "*aboutPB.labelString: About",
    "*recentPB.labelString: Recent one", "*quickPB.labelString: Quick one",
    "*wrapTB.labelString: Wrap",         "*barTest*useRowCol: False",
    "*barTest2*useRowCol: False",
};

// The pane is made first because the cascade button takes it as its submenu at creation. It stays
// unmanaged, as the cascade posts it, and is returned so that items or further panes can be put
// under it.
Widget Pulldown(Widget parent, const char* cascade, const char* pane)
{
    Widget pulldown = XmCreatePulldownMenu(parent, XtText(pane), nullptr, 0);
    XtVaCreateManagedWidget(cascade, xmCascadeButtonWidgetClass, parent, XmNsubMenuId, pulldown,
                            nullptr);
    return pulldown;
}

void Pushes(Widget pane, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, pane, nullptr);
}

// File: Open, Save, two folder menus, Actions/{Archive,Purge}, a toggle and
// a separator; Edit: Copy, Paste; Help (the menu-help cascade): About.
class BarWindowC : public VekMainWinC {
public:
    explicit BarWindowC(const char* name) : VekMainWinC(name, vekApp->AppShell())
    {
        AddMenuBar();
        Widget file = Pulldown(MenuBar(), "fileCB", "filePD");
        Pushes(file, {"openPB", "savePB"});
        Pushes(Pulldown(file, "fileRecentCB", "recentPD"), {"recentPB"});
        Pushes(Pulldown(file, "fileQuickCB", "quickPD"), {"quickPB"});
        // Archive and Purge sit one pane deeper than Open and Save, which gives three-part paths
        // such as File/Actions/Archive.
        Pushes(Pulldown(file, "fileActCB", "actPD"), {"archivePB", "purgePB"});
        XtVaCreateManagedWidget("wrapTB", xmToggleButtonWidgetClass, file, nullptr);
        XtVaCreateManagedWidget("fileSep", xmSeparatorWidgetClass, file, nullptr);
        Pushes(Pulldown(MenuBar(), "editCB", "editPD"), {"copyPB", "pastePB"});
        Widget help = Pulldown(MenuBar(), "helpCB", "helpPD");
        Pushes(help, {"aboutPB"});
        // The help cascade is marked through XmNmenuHelpWidget; its About item is a plain push
        // button that the editor still must not offer.
        XtVaSetValues(MenuBar(), XmNmenuHelpWidget, XtNameToWidget(MenuBar(), "helpCB"), nullptr);
        AddButtonBox();
        // The bar's order differs from the menu's, where Open comes first, so a test can tell bar
        // order from menu order.
        bar = std::make_unique<ButtonBarC>(this, MenuBar(), ButtonRC(), "purgePB openPB");
    }
    // The bar goes while the window's menu bar and button box still exist; the base class
    // destructor runs after this body.
    ~BarWindowC() override { bar.reset(); }

    std::unique_ptr<ButtonBarC> bar;
};

// Joins the entries as name:order, for example "purgePB:1 openPB:2", so one comparison checks both
// the sequence and the stored order numbers.
std::string Names(const ButtonEntryListC& entries)
{
    std::string text;
    for (const auto& entry : entries)
        text += (text.empty() ? "" : " ") + Str(entry->name) + ":" + std::to_string(entry->order);
    return text;
}

std::vector<std::string> Items(Widget list)
{
    XmStringTable items = nullptr;
    int count = 0;
    // XmNitems yields the list's own table, so it is read here and not freed.
    XtVaGetValues(list, XmNitems, &items, XmNitemCount, &count, nullptr);
    std::vector<std::string> texts;
    for (int i = 0; i < count; i++)
        texts.push_back(TextOf(items[i]));
    return texts;
}

// Buttons of a box in position order: name, and "=label" when the label
// differs from the name.
std::string Buttons(Widget box)
{
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(box, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    std::vector<std::pair<short, std::string>> buttons;
    for (Cardinal i = 0; i < count; i++) {
        // Rebuilding a bar can leave old buttons in the child list until their destruction is
        // complete; they must not count.
        if (children[i]->core.being_destroyed)
            continue;
        short position = 0;
        XtVaGetValues(children[i], XmNpositionIndex, &position, nullptr);
        // The label follows the name for each button, so one reads as "openPB=Open".
        buttons.push_back({position, std::string(XtName(children[i])) + "=" +
                                         ResourceText(children[i], XmNlabelString)});
    }
    // Pairs compare by position first, so the text follows the order in the box rather than the
    // order of creation.
    std::sort(buttons.begin(), buttons.end());
    std::string text;
    for (const auto& button : buttons)
        text += (text.empty() ? "" : " ") + button.second;
    return text;
}

// Each test starts with a window whose bar holds Purge and Open, a record with no buttons stored
// and the editor already shown, its lists loaded from that bar. The editor works on both the bar
// and the record, so it is made after them and destroyed before them.
class ButtonWinTest : public PrefFileTest {
protected:
    void SetUp() override
    {
        PrefFileTest::SetUp();
        std::vector<std::string> lines = AppDefaultLines();
        lines.insert(lines.end(), menuLabels.begin(), menuLabels.end());
        StartApp({}, lines);
        window = std::make_unique<BarWindowC>("barTest");
        record = std::make_unique<ReadButtonPrefC>();
        win = std::make_unique<ReadButtonWinC>(vekApp->AppShell(), window->bar.get(), *record);
        win->Show();
        Settle();
    }
    void TearDown() override
    {
        win.reset();
        record.reset();
        window.reset();
        PrefFileTest::TearDown();
    }

    // A drop of these lines on the list, over the middle of the row (0:
    // below the rows), as the list's drag delivers them.
    void Drop(Widget list, const std::vector<const char*>& lines, int row)
    {
        // The lines travel as one string joined by newlines, so three items make one text and not
        // a list of three.
        std::string text;
        for (const char* line : lines)
            text += std::string(text.empty() ? "" : "\n") + line;
        char* texts[] = {&text[0]};
        XTextProperty property{};
        ASSERT_EQ(
            XmbTextListToTextProperty(vekApp->display, texts, 1, XCompoundTextStyle, &property),
            Success);
        // An Xt selection callback receives its value in XtMalloc storage and frees it itself, so
        // the bytes are copied out of the property, whose own buffer goes back to Xlib through
        // XFree.
        char* value = XtMalloc(property.nitems + 1);
        std::memcpy(value, property.value, property.nitems);
        XFree(property.value);
        // Row 0 keeps these values, so the drop lands at y 10000, well below the last row. With a
        // row given, its bounds replace them: y 40 and height 20 give a drop at 50.
        Position x = 0, y = 10000;
        Dimension width = 0, height = 0;
        if (row > 0)
            XmListPosToBounds(list, row, &x, &y, &width, &height);
        // The transfer procedure has no argument for the pointer position, so it must be set
        // before the call.
        win->SetDropY(static_cast<Position>(y + height / 2));
        Atom type = property.encoding;
        unsigned long length = property.nitems;
        int format = property.format;
        ButtonWinC::TransferProc(list, list, nullptr, &type, value, &length, &format);
    }
    // Several rows at once, as a shift-click would.
    void Select(Widget list, std::initializer_list<int> positions)
    {
        XmListDeselectAllItems(list);
        // Under the extended policy XmListSelectPos would drop the previous selection; multiple
        // select lets the positions add up. The False argument runs no callback, so a test calls
        // the selection callback itself when it needs the arrows refreshed.
        XtVaSetValues(list, XmNselectionPolicy, XmMULTIPLE_SELECT, nullptr);
        for (int position : positions)
            XmListSelectPos(list, position, False);
        XtVaSetValues(list, XmNselectionPolicy, XmEXTENDED_SELECT, nullptr);
    }

    std::unique_ptr<BarWindowC> window;
    std::unique_ptr<ReadButtonPrefC> record;
    std::unique_ptr<ReadButtonWinC> win;
};

TEST_F(ButtonWinTest, OffersThePushButtonsOfTheMenusAndShowsTheBar)
{
    EXPECT_EQ(
        Items(win->AvailList()),
        (std::vector<std::string>{"Edit/Copy", "Edit/Paste", "File/Actions/Archive", "File/Save"}))
        << "no folder menus, toggles or help menu; the bar's buttons are chosen";
    EXPECT_EQ(Items(win->UserList()), (std::vector<std::string>{"Purge", "Open"}))
        << "the buttons' labels, in bar order";
    EXPECT_EQ(Names(win->Chosen()), "purgePB:1 openPB:2");
    // Index 3 is row 4, File/Save: the list shows the path while the entry already holds the label
    // its button would get.
    EXPECT_EQ(Str(win->Available()[3]->label), "Keep") << "the item's abbreviation";
    EXPECT_EQ(Str(win->Available()[2]->label), "File/Actions/Archive") << "else its path";
    EXPECT_TRUE(XmToggleButtonGetState(win->SouthToggle()));
    // Nothing is selected yet, so neither arrow has anything to move.
    EXPECT_FALSE(XtIsSensitive(win->AddArrow()));
    EXPECT_FALSE(XtIsSensitive(win->RemoveArrow()));
    SaveScreenshot("buttonWin");
}

TEST_F(ButtonWinTest, ArrowsMoveTheSelectionAndKeepTheListsInStep)
{
    // Row 4 is Save and row 1 is Copy; they arrive as Copy, Save, since the move follows the
    // list's rows and not the order of selection.
    Select(win->AvailList(), {4, 1});
    XtCallCallbacks(win->AvailList(), XmNextendedSelectionCallback, nullptr);
    EXPECT_TRUE(XtIsSensitive(win->AddArrow()));
    XtCallCallbacks(win->AddArrow(), XmNactivateCallback, nullptr);
    EXPECT_EQ(Names(win->Chosen()), "purgePB:1 openPB:2 copyPB:3 savePB:4");
    EXPECT_EQ(Items(win->UserList()),
              (std::vector<std::string>{"Purge", "Open", "Edit/Copy", "Keep"}));
    EXPECT_EQ(Items(win->AvailList()),
              (std::vector<std::string>{"Edit/Paste", "File/Actions/Archive"}));
    // The moved rows took the selection with them, so the arrow goes off again.
    EXPECT_FALSE(XtIsSensitive(win->AddArrow()));

    // Rows 1 and 2 sort the other way round; the list shows path order and
    // a selection there names the very command it shows.
    Select(win->UserList(), {1, 2});
    XtCallCallbacks(win->UserList(), XmNextendedSelectionCallback, nullptr);
    EXPECT_TRUE(XtIsSensitive(win->RemoveArrow()));
    // With Purge and Open gone, the order numbers of the remaining two close up to 1 and 2, and
    // the two returned paths are sorted back into the available list.
    XtCallCallbacks(win->RemoveArrow(), XmNactivateCallback, nullptr);
    EXPECT_EQ(Names(win->Chosen()), "copyPB:1 savePB:2");
    EXPECT_EQ(Items(win->AvailList()),
              (std::vector<std::string>{"Edit/Paste", "File/Actions/Archive", "File/Actions/Purge",
                                        "File/Open"}));
    Select(win->AvailList(), {4});
    // Rows and the target are counted from 1, and the moved entry takes the target position;
    // target 0 appends, as other tests here use it.
    win->MoveToChosen({4}, 1);
    EXPECT_EQ(Names(win->Chosen()), "openPB:1 copyPB:2 savePB:3");
    EXPECT_EQ(Items(win->UserList())[0], "Open") << "an entry keeps its label";
}

TEST_F(ButtonWinTest, DropsMoveItemsBetweenAndWithinTheLists)
{
    struct CaseC {
        const char* what;
        // True drops on the chosen list, false on the available one.
        bool onUserList;
        // Rows are named by the text their list shows: Save is File/Save while available and Keep
        // once chosen.
        std::vector<const char*> lines;
        int row;  // dropped on this row, 0 below them
        const char* chosen;
    };
    // The cases run in sequence on the same editor, so each starts from the result of the one
    // before. The first starts from Purge, Open: dropping on row 2 puts the three before Open, in
    // the order of the lines and not of the paths.
    const CaseC cases[] = {
        {"three available items between rows 1 and 2",
         true,
         {"Edit/Copy", "File/Save", "Edit/Paste"},
         2,
         "purgePB:1 copyPB:2 savePB:3 pastePB:4 openPB:5"},
        {"a chosen row moved to the top",
         true,
         {"Open"},
         1,
         "openPB:1 purgePB:2 copyPB:3 savePB:4 pastePB:5"},
        {"chosen rows dropped below the rows go last",
         true,
         {"Open", "Keep"},
         0,
         "purgePB:1 copyPB:2 pastePB:3 openPB:4 savePB:5"},
        {"chosen rows dropped back on the available list",
         false,
         {"Edit/Copy", "Keep"},
         0,
         "purgePB:1 pastePB:2 openPB:3"},
        {"lines naming no item change nothing",
         true,
         {"Nothing/Here"},
         1,
         "purgePB:1 pastePB:2 openPB:3"},
        {"available items dragged within their list stay",
         false,
         {"Edit/Copy"},
         1,
         "purgePB:1 pastePB:2 openPB:3"},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.what);
        Drop(c.onUserList ? win->UserList() : win->AvailList(), c.lines, c.row);
        EXPECT_EQ(Names(win->Chosen()), c.chosen);
        // The shown rows and the entry lists must agree index by index, since a row's position is
        // what picks its entry. The sizes are checked first so that the loop cannot run past the
        // end of either.
        ASSERT_EQ(Items(win->UserList()).size(), win->Chosen().size());
        for (size_t i = 0; i < win->Chosen().size(); i++)
            EXPECT_EQ(Items(win->UserList())[i], Str(win->Chosen()[i]->label));
        ASSERT_EQ(Items(win->AvailList()).size(), win->Available().size());
        for (size_t i = 0; i < win->Available().size(); i++)
            EXPECT_EQ(Items(win->AvailList())[i], Str(win->Available()[i]->path));
    }
}

TEST_F(ButtonWinTest, TheEditDialogRelabelsAndMovesAnEntry)
{
    // Takes Copy, Paste and Save and leaves Archive, row 3; target 0 puts them after Purge and
    // Open.
    win->MoveToChosen({1, 2, 4}, 0);
    ASSERT_EQ(Names(win->Chosen()), "purgePB:1 openPB:2 copyPB:3 pastePB:4 savePB:5");
    struct CaseC {
        int row;
        const char* order;
        const char* chosen;
    };
    // These cases build on each other too. Copy goes from row 3 to 1, then from 1 back to 3; 99 is
    // past the end and means last; 0 means first; a text that is no number, "x", also sends the
    // entry to the front.
    const CaseC cases[] = {
        {3, "1", "copyPB:1 purgePB:2 openPB:3 pastePB:4 savePB:5"},
        {1, "3", "purgePB:1 openPB:2 copyPB:3 pastePB:4 savePB:5"},
        {2, "99", "purgePB:1 copyPB:2 pastePB:3 savePB:4 openPB:5"},
        {4, "0", "savePB:1 purgePB:2 copyPB:3 pastePB:4 openPB:5"},
        {2, "x", "purgePB:1 savePB:2 copyPB:3 pastePB:4 openPB:5"},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.order);
        // The row counts from 1 in the present order, so row 2 is Open in the third case and Purge
        // in the fifth.
        win->EditEntry(c.row);
        ButtonEditWinC* edit = win->EditDialog();
        ASSERT_NE(edit, nullptr);
        XmTextFieldSetString(edit->OrderField(), XtText(c.order));
        XtCallCallbacks(edit->ApplyButton(), XmNactivateCallback, nullptr);
        EXPECT_EQ(Names(win->Chosen()), c.chosen);
    }
    win->EditEntry(1);
    ButtonEditWinC* edit = win->EditDialog();
    // XmTextFieldGetString returns a copy that the caller frees. LabelField shows the menu path,
    // while the button's own label is in AbbrevField.
    char* path = XmTextFieldGetString(edit->LabelField());
    EXPECT_STREQ(path, "File/Actions/Purge");
    XtFree(path);
    XmTextFieldSetString(edit->AbbrevField(), XtText("Zap"));
    XmTextFieldSetString(edit->OrderField(), XtText(""));
    XtCallCallbacks(edit->OkButton(), XmNactivateCallback, nullptr);
    EXPECT_FALSE(edit->IsShown());
    EXPECT_EQ(Items(win->UserList())[0], "Zap");
    EXPECT_EQ(Names(win->Chosen()), "purgePB:1 savePB:2 copyPB:3 pastePB:4 openPB:5");
    // The pointer taken above stays in use after this call, so the editor has to keep one edit
    // dialog rather than make a new one.
    win->EditEntry(1);
    Settle();
    SaveScreenshot("buttonEditWin");
    XmTextFieldSetString(edit->AbbrevField(), XtText(""));
    EXPECT_TRUE(edit->Apply());
    EXPECT_EQ(Items(win->UserList())[0], "File/Actions/Purge") << "no label: the menu path";
    XtCallCallbacks(edit->CancelButton(), XmNactivateCallback, nullptr);
    EXPECT_FALSE(edit->IsShown());
}

TEST_F(ButtonWinTest, GravityTogglesKeepExactlyOneSet)
{
    // The last argument True runs the value-changed callbacks, as a click would. The rule of one
    // set toggle is applied there; with False the call would simply clear the toggle.
    XmToggleButtonSetState(win->SouthToggle(), False, True);
    EXPECT_TRUE(XmToggleButtonGetState(win->SouthToggle())) << "clicking it again keeps it";
    XmToggleButtonSetState(win->NorthToggle(), True, True);
    EXPECT_TRUE(XmToggleButtonGetState(win->NorthToggle()));
    for (Widget other : {win->SouthToggle(), win->EastToggle(), win->WestToggle()})
        EXPECT_FALSE(XmToggleButtonGetState(other));
}

TEST_F(ButtonWinTest, ApplyRebuildsEveryBarAndWritesTheRecord)
{
    BarWindowC second("barTest2");
    win->AddWindow(second.bar.get());
    win->AddWindow(second.bar.get());
    EXPECT_EQ(win->Bars().size(), 2u) << "a bar is registered once";
    win->MoveToChosen({4}, 1);  // Save first
    // The order goes from Save, Purge, Open to Save, Open, Purge, which differs from both the
    // bar's first order and the menu's.
    Drop(win->UserList(), {"Purge"}, 0);
    XmToggleButtonSetState(win->NorthToggle(), True, True);
    XmToggleButtonSetState(win->SameSizeToggle(), True, True);
    EXPECT_TRUE(win->Apply());

    for (BarWindowC* w : {window.get(), &second}) {
        EXPECT_EQ(Buttons(w->ButtonRC()), "savePB=Keep openPB=Open purgePB=Purge");
        Boolean rows = False, cols = False;
        XtVaGetValues(w->ButtonRC(), "uniformRows", &rows, "uniformCols", &cols, nullptr);
        EXPECT_TRUE(rows && cols);
        // Gravity 2 is the value that the database shows as North further down.
        EXPECT_EQ(w->bar->Gravity(), 2);
    }
    EXPECT_EQ(Str(record->buttonList), "savePB openPB purgePB");
    EXPECT_EQ(host.Value("readingButtons"), "savePB openPB purgePB");
    // The labels are filed under the name of the window, barTest, while the box values go under
    // readWin.
    EXPECT_EQ(host.Value("barTest.mainWindow.buttonRC.savePB.labelString"), "Keep");
    EXPECT_EQ(host.Value("readWin.buttonGravity"), "North");

    // The resource file, read back by the resource manager.
    host.Reset(XrmGetFileDatabase(rc.c_str()));
    EXPECT_EQ(host.Value("readingButtons"), "savePB openPB purgePB");
    EXPECT_EQ(host.Value("barTest.mainWindow.buttonRC.openPB.labelString"), "Open")
        << "a label is written also when it is the default";
    EXPECT_EQ(host.Value("readWin.mainWindow.buttonRC.uniformRows"), "True");
    EXPECT_EQ(host.Value("readWin.mainWindow.buttonRC.uniformCols"), "True");

    // Everything off: an empty list, and the file is left alone when the
    // scope is this session only.
    std::string before = Read(rc);
    // From here on Apply still rebuilds the bars and updates the record but skips the file, whose
    // earlier text is kept for the comparison at the end.
    XmToggleButtonSetState(win->ApplyCurrentToggle(), True, True);
    win->MoveToAvailable({1, 2, 3});
    EXPECT_TRUE(win->Apply());
    EXPECT_EQ(Buttons(window->ButtonRC()), "");
    EXPECT_EQ(Str(record->buttonList), "");
    EXPECT_EQ(Read(rc), before);
}

TEST_F(ButtonWinTest, DoneDropsUnappliedMovesAndOpeningAgainShowsTheBar)
{
    win->MoveToChosen({1, 2}, 0);
    XmToggleButtonSetState(win->EastToggle(), True, True);
    // Done hides the editor without Apply. The next Show reads the lists and the gravity from the
    // bar again, so the two moved rows and East are gone.
    XtCallCallbacks(win->DoneButton(), XmNactivateCallback, nullptr);
    EXPECT_FALSE(win->IsShown());
    EXPECT_EQ(Buttons(window->ButtonRC()), "purgePB=Purge openPB=Open");
    win->Show();
    EXPECT_EQ(Names(win->Chosen()), "purgePB:1 openPB:2");
    EXPECT_EQ(Items(win->AvailList()).size(), 4u);
    EXPECT_TRUE(XmToggleButtonGetState(win->SouthToggle()));
    EXPECT_EQ(Str(record->buttonList), "") << "nothing stored";
    EXPECT_EQ(Read(rc), "");
}

TEST_F(ButtonWinTest, TheRecordsEditMakesOneEditorPerKindAndRegistersEachBar)
{
    // The fixture's own editor is removed first, so the one examined below is made through the
    // dialogs object.
    win.reset();
    // This object is never passed to the record; constructing it is enough for Edit to find it, so
    // it has to exist before the first Edit.
    PrefDialogsC dialogs;
    BarWindowC second("barTest2");
    record->Edit(vekApp->AppShell(), window->bar.get());
    ButtonWinC* editor = dialogs.ButtonEditor(ButtonBarKind::Reading);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->IsShown());
    record->Edit(vekApp->AppShell(), second.bar.get());
    EXPECT_EQ(dialogs.ButtonEditor(ButtonBarKind::Reading), editor);
    EXPECT_EQ(editor->Bars().size(), 2u);
    // The second Edit adds its bar to the same editor, but the first bar stays the owner.
    EXPECT_EQ(editor->OwnerBar(), window->bar.get());
    // Asking for an editor makes none, so the kind that was not edited yields null.
    EXPECT_EQ(dialogs.ButtonEditor(ButtonBarKind::Main), nullptr);
    editor->Hide();
}

}  // namespace
