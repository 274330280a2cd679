/*
 * Lets the user pick menu commands for the button bars. The constructor walks the menu bar and
 * makes one entry for each push button it reaches; from then on entries move between two owning
 * lists, available and chosen. Show reloads the chosen list from the owner bar, and Apply rebuilds
 * every registered bar from it before StoreButtons saves the result, for which StoreInto does the
 * work. The vectors bars and boxes run parallel, index by index, and a destroy callback on each
 * box takes its bar off both when the window goes away.
 */
#include "prefdialogs/ButtonWinC.h"

#include "foundation/ProcessSwitches.h"
#include "shell/Resources.h"
#include "shell/XtText.h"
#include "prefs/ButtonBarC.h"
#include "prefs/ButtonBarPrefC.h"
#include "prefdialogs/ButtonEditWinC.h"
#include "toolkit/RowColC.h"

#include <X11/IntrinsicP.h>
#include <Xm/ArrowB.h>
#include <Xm/CascadeB.h>
#include <Xm/CascadeBG.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/LabelG.h>
#include <Xm/List.h>
#include <Xm/PanedW.h>
#include <Xm/PushB.h>
#include <Xm/PushBG.h>
#include <Xm/ToggleB.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A string without data reads as empty, since strcmp, printf and the Motif calls below need a real
// pointer.
const char* Text(const StringC& s)
{
    return s.data ? s.data : "";
}

Widget Toggle(Widget parent, const char* name)
{
    return XmCreateToggleButton(parent, XtText(name), nullptr, 0);
}

// A compound string's text in the default font-list tag; empty for none.
StringC LabelText(Widget w)
{
    XmString label = nullptr;
    XtVaGetValues(w, XmNlabelString, &label, nullptr);
    char* text = nullptr;
    // Both the compound string from XtVaGetValues and the text made from it are copies this
    // function must free; result holds its own copy by then.
    if (label)
        XmStringGetLtoR(label, XtText(XmFONTLIST_DEFAULT_TAG), &text);
    StringC result(text ? text : "");
    XtFree(text);
    XmStringFree(label);
    return result;
}

bool IsCascade(Widget w)
{
    // Widgets and gadgets are separate Motif classes, so a menu item has to be tested for both.
    return XmIsCascadeButton(w) || XmIsCascadeButtonGadget(w);
}

bool IsPushButton(Widget w)
{
    return XmIsPushButton(w) || XmIsPushButtonGadget(w);
}

bool EndsWith(const char* name, const char* tail)
{
    size_t length = std::strlen(name), tailLength = std::strlen(tail);
    // The length test comes first so that the pointer never starts before the name. For
    // "fileRecentCB" and "RecentCB" the lengths are 12 and 8, and the comparison starts at offset
    // 4.
    return length >= tailLength && std::strcmp(name + length - tailLength, tail) == 0;
}

}  // namespace

// The bar must not be null, because its menu bar is read at once. The lists are built first, as
// the drop sites are registered on them.
ButtonWinC::ButtonWinC(Widget parentWidget, ButtonBarC* bar) : PrefWinC(parentWidget, "buttonWin")
{
    BuildLists();
    AddWindow(bar);
    CollectEntries(bar->MenuBar());
    SortAvailable();
    RegisterDropSite(availList);
    RegisterDropSite(userList);
    AddMapCallback(FirstMapCB, this);
    AddHelpCallbacks();
}

ButtonWinC::~ButtonWinC()
{
    // The boxes can outlive this dialog, and their destroy callbacks carry its address, so they
    // are taken off here.
    for (Widget box : boxes)
        XtRemoveCallback(box, XmNdestroyCallback, BoxDestroyedCB, this);
    RemoveMapCallback(FirstMapCB, this);
    // The function stored by StoreInto captures this dialog and must not stay in the record after
    // it is gone.
    if (boxRecord)
        boxRecord->boxState = nullptr;
}

void ButtonWinC::BuildLists()
{
    Widget paned = XtVaCreateWidget("panedWin", xmPanedWindowWidgetClass, appForm, XmNtopAttachment,
                                    XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                                    XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                                    XmATTACH_FORM, nullptr);
    availList = BuildListPane(paned, "availForm", "availTitle", "availList");
    arrowForm = XmCreateForm(paned, XtText("arrowForm"), nullptr, 0);
    BuildArrows();
    userList = BuildListPane(paned, "userForm", "userTitle", "userList");
    placeForm = XtVaCreateWidget("placeForm", xmFormWidgetClass, paned, XmNallowResize, True,
                                 nullptr);
    BuildPlace();
    XtAddCallback(availList, XmNextendedSelectionCallback, DoSelect, this);
    XtAddCallback(userList, XmNextendedSelectionCallback, DoSelect, this);
    XtAddCallback(userList, XmNdefaultActionCallback, DoDefaultAction, this);
    XtManageChild(paned);
}

Widget ButtonWinC::BuildListPane(Widget paned, const char* formName, const char* titleName,
                                 const char* listName)
{
    Widget form = XmCreateForm(paned, XtText(formName), nullptr, 0);
    Widget title = XtVaCreateManagedWidget(titleName, xmLabelWidgetClass, form, XmNtopAttachment,
                                           XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                                           XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
    Arg args[8];
    Cardinal n = 0;
    // XtSetArg is a macro that uses its first argument more than once, so n is raised outside it.
    XtSetArg(args[n], XmNselectionPolicy, XmEXTENDED_SELECT), n++;
    XtSetArg(args[n], XmNlistSizePolicy, XmCONSTANT), n++;
    // With the dialog as user data, code that holds only the list widget can get back to its
    // dialog.
    XtSetArg(args[n], XmNuserData, this), n++;
    Widget list = XmCreateScrolledList(form, XtText(listName), args, n);
    // XmCreateScrolledList returns the list itself. Its parent, the scrolled window, is the form's
    // child and so the one that takes the attachments.
    XtVaSetValues(XtParent(list), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, title,
                  XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, nullptr);
    XtManageChild(list);
    XtManageChild(form);
    return list;
}

void ButtonWinC::BuildArrows()
{
    // The arrows meet at position 50, the middle of the form under Motif's default fraction base
    // of 100. Both start insensitive, as nothing is selected yet.
    addAB = XtVaCreateManagedWidget(
        "addAB", xmArrowButtonWidgetClass, arrowForm, XmNarrowDirection, XmARROW_DOWN,
        XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, XmNrightAttachment,
        XmATTACH_POSITION, XmNrightPosition, 50, XmNsensitive, False, nullptr);
    remAB = XtVaCreateManagedWidget(
        "remAB", xmArrowButtonWidgetClass, arrowForm, XmNarrowDirection, XmARROW_UP,
        XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment,
        XmATTACH_POSITION, XmNleftPosition, 50, XmNsensitive, False, nullptr);
    XtAddCallback(addAB, XmNactivateCallback, DoAdd, this);
    XtAddCallback(remAB, XmNactivateCallback, DoRemove, this);
    XtManageChild(arrowForm);
}

void ButtonWinC::BuildPlace()
{
    // The frame is made first because the title and the size toggle are attached to it.
    Widget gravFrame = XtVaCreateManagedWidget("gravFrame", xmFrameWidgetClass, placeForm,
                                               XmNleftAttachment, XmATTACH_FORM,
                                               XmNbottomAttachment, XmATTACH_FORM, nullptr);
    XtVaCreateManagedWidget("placeTitle", xmLabelWidgetClass, placeForm, XmNtopAttachment,
                            XmATTACH_FORM, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget,
                            gravFrame, XmNrightAttachment, XmATTACH_OPPOSITE_WIDGET, XmNrightWidget,
                            gravFrame, nullptr);
    sameSizeTB = XtVaCreateManagedWidget("sameSizeTB", xmToggleButtonWidgetClass, placeForm,
                                         XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget,
                                         gravFrame, XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET,
                                         XmNtopWidget, gravFrame, nullptr);
    BuildGravity(gravFrame);
    XtManageChild(placeForm);
}

void ButtonWinC::BuildGravity(Widget frame)
{
    gravRC = std::make_unique<RowColC>(frame, "gravRC");
    gravRC->Defer(true);
    gravRC->SetOrientation(GridOrder::RowMajor);
    gravRC->SetColCount(3);
    gravRC->SetAllColAlignment(static_cast<unsigned char>(LineAlignment::Center));
    gravRC->SetUniformCols(true);
    gravRC->SetAllColResize(false);
    northTB = Toggle(*gravRC, "northTB");
    westTB = Toggle(*gravRC, "westTB");
    eastTB = Toggle(*gravRC, "eastTB");
    southTB = Toggle(*gravRC, "southTB");
    // The nine cells fill three rows of three, with null for an empty cell. The toggles at indexes
    // 1, 3, 5 and 7 form a cross: north on top, west and east in the middle row, south below.
    Widget cells[] = {nullptr, northTB, nullptr, westTB, nullptr,
                      eastTB,  nullptr, southTB, nullptr};
    for (Widget toggle : {northTB, westTB, eastTB, southTB}) {
        // This only gives the toggles the look of radio buttons; DoGravity keeps just one of them
        // set.
        XtVaSetValues(toggle, XmNindicatorType, XmONE_OF_MANY, nullptr);
        XtAddCallback(toggle, XmNvalueChangedCallback, DoGravity, this);
    }
    gravRC->SetChildren(cells, 9);
    gravRC->Defer(false);
    XtManageChild(*gravRC);
}

// ---- Registered bars

void ButtonWinC::AddWindow(ButtonBarC* bar)
{
    // A bar registered twice would be rebuilt twice on Apply and get a second destroy callback.
    if (!bar || std::find(bars.begin(), bars.end(), bar) != bars.end())
        return;
    bars.push_back(bar);
    boxes.push_back(bar->Box());
    // The first bar becomes the owner, whose buttons and settings Show reads. After the owner is
    // removed, the next bar added takes its place.
    if (!ownerBar)
        ownerBar = bar;
    XtAddCallback(bar->Box(), XmNdestroyCallback, BoxDestroyedCB, this);
}

void ButtonWinC::RemoveWindow(ButtonBarC* bar)
{
    auto found = std::find(bars.begin(), bars.end(), bar);
    if (found == bars.end())
        return;
    // The index is worked out before the erase, which makes found invalid; the same index finds
    // the box that belongs to the bar.
    size_t at = static_cast<size_t>(found - bars.begin());
    XtRemoveCallback(boxes[at], XmNdestroyCallback, BoxDestroyedCB, this);
    bars.erase(found);
    boxes.erase(boxes.begin() + static_cast<long>(at));
    // Without an owner, Show starts with an empty chosen list and south gravity, even if other
    // bars are still registered.
    if (ownerBar == bar)
        ownerBar = nullptr;
}

// A window taken apart takes its bar with it.
void ButtonWinC::BoxDestroyedCB(Widget box, XtPointer self, XtPointer)
{
    ButtonWinC* me = static_cast<ButtonWinC*>(self);
    auto found = std::find(me->boxes.begin(), me->boxes.end(), box);
    // The box is looked up by widget, so the bar itself is not touched to find out which one is
    // going away.
    if (found != me->boxes.end())
        me->RemoveWindow(me->bars[static_cast<size_t>(found - me->boxes.begin())]);
}

// ---- The commands on offer

void ButtonWinC::CollectEntries(Widget menuBar)
{
    Widget helpCascade = nullptr;
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(menuBar, XmNmenuHelpWidget, &helpCascade, XmNchildren, &children, XmNnumChildren,
                  &count, nullptr);
    if (DebugLevel() >= 2)
        std::printf("Found %u children in menu bar\n", count);
    for (Cardinal i = 0; i < count; i++) {
        Widget child = children[i];
        if (DebugLevel() >= 2)
            std::printf("Checking menu bar widget %s\n", XtName(child));
        // The help menu is left out, so its commands are not offered for the bar.
        if (IsCascade(child) && child != helpCascade)
            ScanPulldown(child, GetStringResource(child, "labelString", ""));
    }
}

void ButtonWinC::ScanPulldown(Widget cascade, const StringC& path)
{
    Widget pulldown = nullptr;
    XtVaGetValues(cascade, XmNsubMenuId, &pulldown, nullptr);
    // A cascade button without a submenu has nothing to offer.
    if (!pulldown)
        return;
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(pulldown, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    if (DebugLevel() >= 2)
        std::printf("Found pulldown: %s for cascade: %s\nFound %u children in pulldown\n",
                    XtName(pulldown), Text(path), count);
    for (Cardinal i = 0; i < count; i++) {
        Widget child = children[i];
        if (DebugLevel() >= 2)
            std::printf("Checking pulldown widget %s\n", XtName(child));
        // Separators and other children without a label are passed over. Push and cascade buttons
        // pass this test, since their classes derive from the label classes.
        if (!XmIsLabel(child) && !XmIsLabelGadget(child))
            continue;
        // Each level adds a slash and its own label, so "Open" under "File" becomes "File/Open",
        // and a deeper submenu carries on from there.
        StringC itemPath = path;
        itemPath += "/";
        itemPath += GetStringResource(child, "labelString", "");
        const char* name = XtName(child);
        // Submenus whose names end in RecentCB or QuickCB are not entered. Being cascades, they
        // fail the push button test as well and add no entry.
        if (IsCascade(child) && !EndsWith(name, "RecentCB") && !EndsWith(name, "QuickCB"))
            ScanPulldown(child, itemPath);
        else if (IsPushButton(child))
            available.push_back(std::make_unique<ButtonEntryC>(
                name, itemPath, GetStringResource(child, "abbrev", Text(itemPath))));
    }
}

void ButtonWinC::SortAvailable()
{
    // The order is bytewise by menu path, so the commands of one menu stand together and capitals
    // come before small letters.
    std::stable_sort(available.begin(), available.end(), [](const auto& a, const auto& b) {
        return std::strcmp(Text(a->path), Text(b->path)) < 0;
    });
}

// ---- Showing

void ButtonWinC::Show()
{
    // A dialog already open is left alone, since loading again would drop moves not yet applied.
    if (IsShown())
        return;
    LoadFromBar();
    FillLists();
    // Gravity is coded as 2 for north, 4 for west, 6 for east and 8 for south; any other value
    // shows as south. Apply uses the same codes.
    int gravity = ownerBar ? ownerBar->Gravity() : 8;
    Widget on = gravity == 2 ? northTB : gravity == 4 ? westTB : gravity == 6 ? eastTB : southTB;
    // The callback is asked for on purpose: DoGravity then turns the other three toggles off.
    XmToggleButtonSetState(on, True, True);
    Boolean sameSize = False;
    if (ownerBar)
        XtVaGetValues(ownerBar->Box(), "uniformCols", &sameSize, nullptr);
    XmToggleButtonSetState(sameSizeTB, sameSize, True);
    PrefWinC::Show();
}

// Unapplied moves from an earlier opening are dropped: the chosen list is
// the owner bar's buttons as they are.
void ButtonWinC::LoadFromBar()
{
    // All entries go back to available first, so that the search below can find each command
    // wherever it was before.
    for (auto& entry : chosen)
        available.push_back(std::move(entry));
    chosen.clear();
    WidgetList children = nullptr;
    Cardinal count = 0;
    if (ownerBar)
        XtVaGetValues(ownerBar->Box(), XmNchildren, &children, XmNnumChildren, &count, nullptr);
    for (Cardinal i = 0; i < count; i++) {
        Widget button = children[i];
        // Xt destroys widgets in two phases, so a dying button can still be listed among the
        // children.
        if (button->core.being_destroyed)
            continue;
        auto found = std::find_if(available.begin(), available.end(), [&](const auto& entry) {
            return std::strcmp(Text(entry->name), XtName(button)) == 0;
        });
        // A button that matches no collected menu command gets no entry and so does not appear in
        // the chosen list.
        if (found == available.end())
            continue;
        short position = 0;
        XtVaGetValues(button, XmNpositionIndex, &position, nullptr);
        (*found)->order = position;
        (*found)->label = LabelText(button);
        // The move leaves a null pointer behind in available. It is erased at once because the
        // next search and the sort follow every pointer.
        chosen.push_back(std::move(*found));
        available.erase(found);
    }
    SortAvailable();
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const auto& a, const auto& b) { return *a < *b; });
}

static void FillList(Widget list, const ButtonEntryListC& entries, bool paths)
{
    XmListDeleteAllItems(list);
    for (const auto& entry : entries) {
        XmString item = XmStringCreateLocalized(
            const_cast<char*>(Text(paths ? entry->path : entry->label)));
        // Position 0 appends, so the rows keep the order of the entries: row 1 shows entry 0.
        XmListAddItemUnselected(list, item, 0);
        XmStringFree(item);
    }
}

void ButtonWinC::FillLists()
{
    FillList(availList, available, true);
    FillList(userList, chosen, false);
    FollowSelections();
}

// The arrow and place panes keep the height they first showed with.
void ButtonWinC::FirstMapCB(void*, void* self)
{
    static_cast<ButtonWinC*>(self)->FixPaneHeights();
}

void ButtonWinC::FixPaneHeights()
{
    if (paneHeightsFixed)
        return;
    // The dialog can be mapped many times, but only the heights of the first time count.
    paneHeightsFixed = true;
    for (Widget pane : {arrowForm, placeForm}) {
        Dimension height = 0;
        XtVaGetValues(pane, XmNheight, &height, nullptr);
        // Equal minimum and maximum keep a pane from being resized, so with 40 for both it stays
        // 40 high and the list panes take up any change.
        XtVaSetValues(pane, XmNpaneMinimum, height, XmNpaneMaximum, height, nullptr);
    }
}

void ButtonWinC::DoGravity(Widget w, XtPointer self, XtPointer callData)
{
    ButtonWinC* me = static_cast<ButtonWinC*>(self);
    auto* change = static_cast<XmToggleButtonCallbackStruct*>(callData);
    // A click on the toggle that is already set would clear it. It is set again without a
    // callback, so one direction stays chosen.
    if (!change->set) {
        XmToggleButtonSetState(w, True, False);
        return;
    }
    for (Widget toggle : {me->northTB, me->westTB, me->eastTB, me->southTB})
        if (toggle != w)
            XmToggleButtonSetState(toggle, False, False);
}

// ---- Applying

bool ButtonWinC::Apply()
{
    BusyCursor(true);
    int gravity = XmToggleButtonGetState(northTB)  ? 2
                  : XmToggleButtonGetState(eastTB) ? 6
                  : XmToggleButtonGetState(westTB) ? 4
                                                   : 8;
    bool sameSize = XmToggleButtonGetState(sameSizeTB);
    // The loop runs over a copy, so it stays valid even if a bar is added to or removed from bars
    // during the rebuild.
    std::vector<ButtonBarC*> rebuilt = bars;
    for (ButtonBarC* bar : rebuilt)
        RebuildBar(*bar, gravity, sameSize);
    StoreButtons();
    BusyCursor(false);
    return true;
}

void ButtonWinC::RebuildBar(ButtonBarC& bar, int gravity, bool sameSize)
{
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(bar.Box(), XmNchildren, &children, XmNnumChildren, &count, nullptr);
    // The buttons to remove are gathered first because children points to the box's own array,
    // which removal may change while it is being read.
    std::vector<Widget> doomed;
    for (Cardinal i = 0; i < count; i++) {
        bool wanted = std::any_of(chosen.begin(), chosen.end(), [&](const auto& entry) {
            return std::strcmp(Text(entry->name), XtName(children[i])) == 0;
        });
        if (!wanted && !children[i]->core.being_destroyed)
            doomed.push_back(children[i]);
    }
    bar.RemoveButtons(doomed.data(), static_cast<Cardinal>(doomed.size()));
    for (const auto& entry : chosen) {
        XmString label = XmStringCreate(const_cast<char*>(Text(entry->label)),
                                        XtText(XmFONTLIST_DEFAULT_TAG));
        Arg args[2];
        XtSetArg(args[0], XmNlabelString, label);
        XtSetArg(args[1], XmNpositionIndex, entry->order);
        // A button already on the bar is updated in place; one that is absent or being destroyed
        // is created with the same label and place.
        Widget button = XtNameToWidget(bar.Box(), Text(entry->name));
        if (button && !button->core.being_destroyed)
            XtSetValues(button, args, 2);
        else
            bar.CreateButton(Text(entry->name), args, 2);
        // The button keeps its own copy of the label, so this one is freed on each pass.
        XmStringFree(label);
    }
    XtVaSetValues(bar.Box(), "uniformCols", sameSize, "uniformRows", sameSize, nullptr);
    bar.SetGravity(gravity);
    bar.ManageButtons();
    // The box places a button that was unmanaged when it got its index
    // at the end once managed; the places are given again among the
    // managed buttons.
    for (const auto& entry : chosen)
        if (Widget button = XtNameToWidget(bar.Box(), Text(entry->name)))
            XtVaSetValues(button, XmNpositionIndex, entry->order, nullptr);
}

// ---- Storing

void ButtonWinC::StoreInto(ButtonBarPrefC& record)
{
    // The record is built anew from the chosen list, so names and labels of buttons taken off do
    // not linger.
    record.buttonList = "";
    record.labels.RemoveAll();
    // The resource names use the prefix of the first registered bar, or none when no bar is left.
    StringC prefix = bars.empty() ? StringC() : bars.front()->Prefix();
    for (const auto& entry : chosen) {
        // The space goes in before every name but the first, so the list has none at either end.
        if (record.buttonList.length)
            record.buttonList += " ";
        record.buttonList += entry->name;
        StringC resource = prefix;
        resource += entry->name;
        resource += ".labelString";
        record.labels.Add(resource, entry->label);
    }
    // A record that already has a box state function keeps it. Otherwise one is set here and the
    // record remembered, so that the destructor can clear it.
    if (!record.boxState) {
        record.boxState = [this](ButtonBoxStateC& box) { return BoxState(box); };
        boxRecord = &record;
    }
    WriteRecord(record);
}

// The bar's column count goes through unchanged; its box may have none,
// which leaves one column.
bool ButtonWinC::BoxState(ButtonBoxStateC& box) const
{
    // False tells the caller that there is no bar to describe; box is then left unchanged.
    if (bars.empty())
        return false;
    ButtonBarC* bar = bars.front();
    short columns = 1;
    Boolean uniform = False;
    XtVaGetValues(bar->Box(), XmNnumColumns, &columns, "uniformCols", &uniform, nullptr);
    box.numColumns = columns;
    box.uniformCols = uniform;
    box.gravity = bar->Gravity();
    return true;
}
