/*
 * Turns the toggles the user switches on into a sort text and applies it to folders or to the
 * default order. The list order is the centre: DoOrder appends or removes a toggle, RefreshLabels
 * numbers the rows from it, and SortText walks it to write each word with its direction. Load goes
 * the other way and fills toggles and list from a sort manager without notification, so it has to
 * keep the two in step itself. Apply sends the text where the scope toggles say, sorts the shown
 * messages again where needed and writes the record.
 */
#include "prefdialogs/SortWinC.h"

#include "shell/XtText.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderListC.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/MsgListHostC.h"
#include "mailstore/SortMgrC.h"
#include "mailstore/StoreAppHostC.h"
#include "prefs/SortPrefC.h"
#include "prefdialogs/MainWinPrefHostC.h"
#include "toolkit/RowColC.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>

#include <cstring>

namespace {

// The name is the stem of the row's widget names ("date" gives "dateLabel", "dateTB", "dateFrame"
// and "dateRadio"), the word goes into the sort text, and the code is what Load matches against a
// manager's keys.
struct KeyRowC {
    const char* name;
    const char* word;
    int code;
};

// The rows top to bottom; subject stands above sender here, unlike the
// key codes.
const KeyRowC keyRows[] = {
    {"number", "NUMBER", SORT_NUMBER},
    {"status", "STATUS", SORT_STATUS},
    {"subject", "SUBJECT", SORT_SUBJECT},
    {"sender", "SENDER", SORT_SENDER},
    {"to", "TO", SORT_TO},
    {"date", "DATE", SORT_DATE},
    {"lines", "LINES", SORT_LINES},
    {"bytes", "BYTES", SORT_BYTES},
};

std::string Named(const char* row, const char* suffix)
{
    return std::string(row) + suffix;
}

bool IsSet(Widget toggle)
{
    return XmToggleButtonGetState(toggle);
}

// The last argument keeps the value-changed callbacks from running, so neither DoOrder nor
// DoDirection sees the change; a caller that switches a key this way must update order itself.
void SetQuietly(Widget toggle, bool on)
{
    XmToggleButtonSetState(toggle, on, False);
}

// A radio box's two toggles set without notification keep it exclusive.
void ChooseQuietly(Widget on, Widget off)
{
    SetQuietly(on, true);
    SetQuietly(off, false);
}

// Returned unmanaged; callers manage the box once its toggles are in.
Widget RadioBox(Widget parent, const char* name, unsigned char orientation)
{
    Widget radio = XmCreateRadioBox(parent, XtText(name), nullptr, 0);
    XtVaSetValues(radio, XmNorientation, orientation, XmNpacking, XmPACK_TIGHT, nullptr);
    return radio;
}

Widget Toggle(Widget parent, const char* name)
{
    return XmCreateToggleButton(parent, XtText(name), nullptr, 0);
}

}  // namespace

SortWinC::SortWinC(Widget parentWidget, SortPrefC& sortRecord)
    : PrefWinC(parentWidget, "sortWin"), record(sortRecord)
{
    BuildKeys();
    // The three parts hang below one another: the thread frame is attached to the key grid, and
    // the scope frame to the thread frame that BuildThread returns. The keys must therefore be
    // built first.
    BuildScope(BuildThread());
    XmToggleButtonSetState(folderDefTB, True, True);
    AddHelpCallbacks();
}

// Needs the complete RowColC, which the header only declares.
SortWinC::~SortWinC() = default;

void SortWinC::BuildKeys()
{
    Arg args[3];
    XtSetArg(args[0], XmNtopAttachment, XmATTACH_FORM);
    XtSetArg(args[1], XmNleftAttachment, XmATTACH_FORM);
    XtSetArg(args[2], XmNrightAttachment, XmATTACH_FORM);
    keyRC = std::make_unique<RowColC>(appForm, "keyRC", args, 3);
    keyRC->Defer(true);
    keyRC->SetOrientation(GridOrder::RowMajor);
    keyRC->SetColCount(3);
    keyRC->SetAllColAlignment(static_cast<unsigned char>(LineAlignment::Beginning));
    keyRC->SetColAlignment(0, LineAlignment::Center);
    keyRC->SetAllColWidthAdjust(static_cast<int>(LineAdjust::Equal));
    keyRC->SetAllColResize(false);
    keyRC->SetColResize(0, true);
    // The grid is filled row by row with three columns, so the order of appending decides the
    // place: 3 titles and 8 rows of 3 make 27 cells.
    WidgetListC cells;
    for (const char* title : {"orderTitle", "keyTitle", "directionTitle"})
        cells.Append(XmCreateLabel(*keyRC, XtText(title), nullptr, 0));
    for (int row = 0; row < keyCount; row++)
        BuildKeyRow(row, keyRows[row].name, cells);
    keyRC->SetChildren(cells);
    // The order is still empty, so this blanks every place label; a Motif label given no text
    // would show its widget name.
    RefreshLabels();
    keyRC->Defer(false);
    XtManageChild(*keyRC);
}

void SortWinC::BuildKeyRow(int row, const char* name, WidgetListC& cells)
{
    EntryC& entry = keys[row];
    entry.word = keyRows[row].word;
    entry.code = keyRows[row].code;
    // With recomputeSize off the label keeps its size when a number replaces the blank or goes
    // away again.
    entry.label = XtVaCreateWidget(Named(name, "Label").c_str(), xmLabelWidgetClass, *keyRC,
                                   XmNalignment, XmALIGNMENT_CENTER, XmNrecomputeSize, False,
                                   nullptr);
    entry.keyTB = Toggle(*keyRC, Named(name, "TB").c_str());
    Widget frame = XtVaCreateWidget(Named(name, "Frame").c_str(), xmFrameWidgetClass, *keyRC,
                                    nullptr);
    Widget radio = RadioBox(frame, Named(name, "Radio").c_str(), XmHORIZONTAL);
    entry.ascendTB = Toggle(radio, "ascendTB");
    entry.descendTB = Toggle(radio, "descendTB");
    ChooseQuietly(entry.ascendTB, entry.descendTB);
    XtAddCallback(entry.keyTB, XmNvalueChangedCallback, DoOrder, this);
    XtAddCallback(entry.ascendTB, XmNvalueChangedCallback, DoDirection, this);
    XtAddCallback(entry.descendTB, XmNvalueChangedCallback, DoDirection, this);
    Widget directions[] = {entry.ascendTB, entry.descendTB};
    XtManageChildren(directions, 2);
    XtManageChild(radio);
    // Order, key and direction, matching the three column titles.
    cells.Append(entry.label);
    cells.Append(entry.keyTB);
    cells.Append(frame);
}

Widget SortWinC::BuildThread()
{
    Widget threadFrame = XtVaCreateWidget("threadFrame", xmFrameWidgetClass, appForm,
                                          XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                                          keyRC->WidgetOf(), XmNleftAttachment, XmATTACH_FORM,
                                          XmNrightAttachment, XmATTACH_FORM, nullptr);
    Widget threadForm = XtVaCreateWidget("threadForm", xmFormWidgetClass, threadFrame, nullptr);
    // The label and code stay null and 0 from the initialiser. RefreshLabels goes through keys
    // only, so the missing label is not touched.
    thread.word = "THREAD";
    thread.keyTB = XtVaCreateManagedWidget("threadTB", xmToggleButtonWidgetClass, threadForm,
                                           XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                                           XmATTACH_FORM, nullptr);
    Widget sortFrame = XtVaCreateManagedWidget("threadSortFrame", xmFrameWidgetClass, threadForm,
                                               XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                                               thread.keyTB, XmNleftAttachment, XmATTACH_FORM,
                                               XmNbottomAttachment, XmATTACH_FORM, nullptr);
    Widget radio = RadioBox(sortFrame, "threadRadio", XmVERTICAL);
    // The oldest-message choice takes the ascending place and the newest the descending one, so
    // SortText can write THREAD(A) or THREAD(D) just as it does for a key.
    thread.ascendTB = Toggle(radio, "threadOldTB");
    thread.descendTB = Toggle(radio, "threadNewTB");
    ChooseQuietly(thread.ascendTB, thread.descendTB);
    XtAddCallback(thread.keyTB, XmNvalueChangedCallback, DoOrder, this);
    XtAddCallback(thread.ascendTB, XmNvalueChangedCallback, DoDirection, this);
    XtAddCallback(thread.descendTB, XmNvalueChangedCallback, DoDirection, this);
    Widget directions[] = {thread.ascendTB, thread.descendTB};
    XtManageChildren(directions, 2);
    XtManageChild(radio);
    XtManageChild(threadForm);
    XtManageChild(threadFrame);
    return threadFrame;
}

void SortWinC::BuildScope(Widget threadFrame)
{
    Widget folderFrame = XtVaCreateWidget(
        "folderFrame", xmFrameWidgetClass, appForm, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
        threadFrame, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
    Widget radio = RadioBox(folderFrame, "folderRadio", XmVERTICAL);
    folderCurTB = Toggle(radio, "folderCurTB");
    folderSelTB = Toggle(radio, "folderSelTB");
    folderAllTB = Toggle(radio, "folderAllTB");
    folderDefTB = Toggle(radio, "folderDefTB");
    Widget scopes[] = {folderCurTB, folderSelTB, folderAllTB, folderDefTB};
    XtManageChildren(scopes, 4);
    XtManageChild(radio);
    XtManageChild(folderFrame);
}

const SortWinC::EntryC* SortWinC::Entry(const char* keyToggle) const
{
    // Threading is kept outside the keys array and has to be looked up separately. The name must
    // not be null, as strcmp reads it.
    if (std::strcmp(keyToggle, "threadTB") == 0)
        return &thread;
    for (const EntryC& entry : keys)
        if (std::strcmp(XtName(entry.keyTB), keyToggle) == 0)
            return &entry;
    return nullptr;
}

// Maps any of a row's three toggles to the row. DoDirection passes a direction toggle, SortText a
// key toggle from the list.
SortWinC::EntryC* SortWinC::Owner(Widget toggle)
{
    if (toggle == thread.keyTB || toggle == thread.ascendTB || toggle == thread.descendTB)
        return &thread;
    for (EntryC& entry : keys)
        if (toggle == entry.keyTB || toggle == entry.ascendTB || toggle == entry.descendTB)
            return &entry;
    return nullptr;
}

// ---- Choosing keys.

void SortWinC::RefreshLabels()
{
    for (EntryC& entry : keys) {
        // Counts the key's place with threading left out. With date, threading and subject chosen
        // in that order, date shows 1 and subject 2. For a key that is not in the list the count
        // runs to the end and is then dropped for a blank.
        int place = 0;
        for (unsigned i = 0; i < order.Size(); i++) {
            if (*order[i] == thread.keyTB)
                continue;
            place++;
            if (*order[i] == entry.keyTB)
                break;
        }
        std::string text = order.Includes(entry.keyTB) ? std::to_string(place) : " ";
        XmString label = XmStringCreateLocalized(XtText(text.c_str()));
        XtVaSetValues(entry.label, XmNlabelString, label, nullptr);
        // The widget keeps its own copy of the label string, so this one is freed here.
        XmStringFree(label);
    }
}

void SortWinC::DoOrder(Widget w, XtPointer self, XtPointer callData)
{
    SortWinC* me = static_cast<SortWinC*>(self);
    if (static_cast<XmToggleButtonCallbackStruct*>(callData)->set) {
        // Keeps a toggle in the list once, at its first place, however often it is reported as
        // set.
        if (!me->order.Includes(w))
            me->order.Append(w);
    } else {
        // Later keys move up: with date, subject and to chosen, dropping subject changes to from 3
        // to 2. Switched on again, subject goes to the end.
        me->order.Remove(w);
    }
    me->RefreshLabels();
}

// Choosing a direction switches its key on.
void SortWinC::DoDirection(Widget w, XtPointer self, XtPointer callData)
{
    // Changing the direction reports both toggles of the radio box; only the one going on counts.
    if (!static_cast<XmToggleButtonCallbackStruct*>(callData)->set)
        return;
    SortWinC* me = static_cast<SortWinC*>(self);
    if (EntryC* entry = me->Owner(w))
        XmToggleButtonSetState(entry->keyTB, True, True);
}

// ---- Loading.

void SortWinC::Reset()
{
    // The toggles are cleared quietly, so DoOrder does not empty the list and it is done here.
    // Directions are left as they stand.
    order.RemoveAll();
    SetQuietly(thread.keyTB, false);
    for (EntryC& entry : keys)
        SetQuietly(entry.keyTB, false);
}

void SortWinC::Load(SortMgrC* manager)
{
    Reset();
    // A null manager skips both this loop and the threading part, which leaves everything switched
    // off.
    for (unsigned i = 0; manager && i < manager->keys.Size(); i++) {
        const SortKeyC& key = *manager->keys[i];
        for (EntryC& entry : keys) {
            // A key whose code matches no row is passed over.
            if (entry.code != key.code)
                continue;
            SetQuietly(entry.keyTB, true);
            if (key.reverse)
                ChooseQuietly(entry.descendTB, entry.ascendTB);
            else
                ChooseQuietly(entry.ascendTB, entry.descendTB);
            // A key that the manager holds twice keeps its first place but shows the direction of
            // its last entry, since the toggles above are set each time.
            if (!order.Includes(entry.keyTB))
                order.Append(entry.keyTB);
        }
    }
    if (manager && manager->threaded) {
        SetQuietly(thread.keyTB, true);
        if (manager->threadDescending)
            ChooseQuietly(thread.descendTB, thread.ascendTB);
        else
            ChooseQuietly(thread.ascendTB, thread.descendTB);
        // Threading always goes last when loaded. Reset has just emptied the list, so it cannot be
        // there already.
        order.Append(thread.keyTB);
    }
    RefreshLabels();
}

void SortWinC::ShowFor(SortMgrC* manager)
{
    Load(manager);
    // Null counts as not the default, so the scope then starts at the current folder.
    bool isDefault = manager && manager == MsgListHost().DefaultSortMgr();
    // Set with notification so that the radio box switches off the scope chosen before.
    XmToggleButtonSetState(isDefault ? folderDefTB : folderCurTB, True, True);
    Show();
}

// ---- Applying.

StringC SortWinC::SortText() const
{
    StringC text;
    for (unsigned i = 0; i < order.Size(); i++) {
        // The cast only reuses the non-const lookup; the row is just read. The list holds nothing
        // but key toggles and the threading toggle, so a row is always found.
        const EntryC* entry = const_cast<SortWinC*>(this)->Owner(*order[i]);
        if (i > 0)
            text += " ";
        text += entry->word;
        // Date ascending followed by threading by the newest message gives "DATE(A) THREAD(D)".
        text += IsSet(entry->descendTB) ? "(D)" : "(A)";
    }
    return text;
}

// The folder sorts by the text, and the record remembers it by the
// folder's name.  Returns whether the folder is the one on show.
bool SortWinC::SetFolderKeys(FolderC* folder, const StringC& text)
{
    folder->SetSortKeys(text.data ? text.data : "");
    RegexC name(folder->name.data ? folder->name.data : "");
    // Add runs only when Modify returns false, so that a name already in the table has its entry
    // changed and does not get a second one.
    if (!record.folderSortKeys.Modify(name, text))
        record.folderSortKeys.Add(name, text);
    return folder == MainWinPrefHost().CurrentFolder();
}

bool SortWinC::ApplySelected(const StringC& text, bool& resort)
{
    FolderListC selected;
    MainWinPrefHost().SelectedFolders(selected);
    if (selected.Size() == 0) {
        // Refused before any folder is touched.
        PopupMessage("No folders are selected.", XmDIALOG_ERROR);
        return false;
    }
    for (unsigned i = 0; i < selected.Size(); i++)
        if (SetFolderKeys(selected[i], text))
            resort = true;
    return true;
}

void SortWinC::ApplyAll()
{
    // Drops the remembered keys and every listed folder's own manager; Apply then calls
    // ApplyDefault to put the new text into the default order. A folder found in both lists is
    // merely cleared twice.
    record.folderSortKeys.RemoveAll();
    FolderPrefC& folders = FolderPrefs();
    for (FolderListC* list : {&folders.OpenFolders(), &folders.KnownFolders()})
        for (unsigned i = 0; i < list->Size(); i++)
            (*list)[i]->SetSortMgr(nullptr);
    if (FolderC* inBox = StoreAppHost().InBox())
        inBox->SetSortMgr(nullptr);
}

void SortWinC::ApplyDefault(const StringC& text)
{
    if (SortMgrC* manager = MsgListHost().DefaultSortMgr())
        manager->Set(text.data ? text.data : "");
    // Stored even when there is no default manager to set.
    record.sortKeys = text;
}

bool SortWinC::Apply()
{
    BusyCursor(true);
    StringC text = SortText();
    StoreAppHost().Broadcast("");
    // Stays true for the every-folder and default scopes, which both sort the shown messages
    // again.
    bool resort = true;
    if (IsSet(folderCurTB)) {
        FolderC* current = MainWinPrefHost().CurrentFolder();
        // Without a current folder nothing is set or sorted, yet the record is still written and
        // Apply succeeds.
        resort = current && SetFolderKeys(current, text);
    } else if (IsSet(folderSelTB)) {
        resort = false;
        if (!ApplySelected(text, resort)) {
            // This early way out has to restore the cursor itself, and it skips writing the
            // record.
            BusyCursor(false);
            return false;
        }
    } else {
        // Both remaining scopes set the default order; the every-folder one first clears what the
        // folders had of their own.
        if (IsSet(folderAllTB))
            ApplyAll();
        ApplyDefault(text);
    }
    if (resort) {
        MsgListHost().SortMsgBox();
        // An empty text still goes through SortMsgBox but is not announced as a sort.
        if (text.length > 0)
            StoreAppHost().Broadcast("Messages sorted");
    }
    WriteRecord(record);
    BusyCursor(false);
    return true;
}
