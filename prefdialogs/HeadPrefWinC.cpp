/*
 * Lets the user sort header names into a displayed and an ignored list and choose which list
 * counts. The constructor builds the widgets with empty lists; the first pop-up places them and
 * loads the record. Names then come in by typing, by the arrows or by a drop, and typed and
 * dropped ones pass through NormalizeName. When one box changes, ItemsChanged takes the shared
 * names out of the other, so a name stands in one list at a time. Apply copies both boxes back to
 * the record, refreshes the shown reading windows and writes the record.
 */
#include "prefdialogs/HeadPrefWinC.h"

#include "foundation/Trace.h"
#include "shell/WidgetColors.h"
#include "shell/XtText.h"
#include "prefs/HeadPrefC.h"
#include "prefdialogs/OpenWindowsHostC.h"
#include "prefdialogs/TextDrop.h"
#include "toolkit/ListBoxC.h"
#include "windows/ReadWinC.h"

#include <Xm/ArrowB.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>

static const char* const badNameMessage = "Headers may not contain whitespace or a ':'";

// BuildChoice comes first because the list form is attached to the top of choiceFrame. The record
// is not read here but at the first pop-up.
HeadPrefWinC::HeadPrefWinC(Widget parentWidget, HeadPrefC& headRecord)
    : PrefWinC(parentWidget, "headerWin"), record(headRecord)
{
    BuildChoice();
    BuildLists();
    AddMapCallback(PoppedUpCB, this);
    AddHelpCallbacks();
    dListBox->AddHelpCallbacks(this);
    iListBox->AddHelpCallbacks(this);
}

HeadPrefWinC::~HeadPrefWinC()
{
    // The pending timer holds a pointer to this dialog and would use it after its end. dropReport
    // is nonzero only while a timer is waiting.
    if (dropReport)
        XtRemoveTimeOut(dropReport);
    RemoveMapCallback(PoppedUpCB, this);
}

void HeadPrefWinC::BuildChoice()
{
    choiceFrame = XtVaCreateWidget("choiceFrame", xmFrameWidgetClass, appForm, XmNleftAttachment,
                                   XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    Widget radio = XmCreateRadioBox(choiceFrame, XtText("choiceRadio"), nullptr, 0);
    XtVaSetValues(radio, XmNorientation, XmHORIZONTAL, XmNpacking, XmPACK_COLUMN, nullptr);
    choiceDisplayTB = XmCreateToggleButton(radio, XtText("choiceDisplayTB"), nullptr, 0);
    choiceIgnoreTB = XmCreateToggleButton(radio, XtText("choiceIgnoreTB"), nullptr, 0);
    Widget toggles[] = {choiceDisplayTB, choiceIgnoreTB};
    XtManageChildren(toggles, 2);
    XtManageChild(radio);
    XtManageChild(choiceFrame);
}

// The arrows share the middle column, each taking half its height by the attachment at position
// 50. They start insensitive, as nothing is selected yet. The sideways attachments of arrowForm
// and the two frames wait for FirstPopup.
void HeadPrefWinC::BuildLists()
{
    listForm = XtVaCreateWidget("listForm", xmFormWidgetClass, appForm, XmNleftAttachment,
                                XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNtopAttachment,
                                XmATTACH_FORM, XmNbottomAttachment, XmATTACH_WIDGET,
                                XmNbottomWidget, choiceFrame, nullptr);
    arrowForm = XtVaCreateWidget("arrowForm", xmFormWidgetClass, listForm, XmNtopAttachment,
                                 XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    dtoiAB = XtVaCreateWidget("dtoiAB", xmArrowButtonWidgetClass, arrowForm, XmNarrowDirection,
                              XmARROW_RIGHT, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                              XmATTACH_FORM, XmNbottomAttachment, XmATTACH_POSITION,
                              XmNbottomPosition, 50, XmNsensitive, False, nullptr);
    itodAB = XtVaCreateWidget("itodAB", xmArrowButtonWidgetClass, arrowForm, XmNarrowDirection,
                              XmARROW_LEFT, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                              XmATTACH_FORM, XmNtopAttachment, XmATTACH_POSITION, XmNtopPosition,
                              50, XmNsensitive, False, nullptr);
    XtAddCallback(dtoiAB, XmNactivateCallback, DoDtoI, this);
    XtAddCallback(itodAB, XmNactivateCallback, DoItoD, this);
    Widget arrows[] = {dtoiAB, itodAB};
    XtManageChildren(arrows, 2);
    dListFrame = BuildListFrame("dListFrame", "dListTitle", "dListBox", dListBox);
    iListFrame = BuildListFrame("iListFrame", "iListTitle", "iListBox", iListBox);
    Widget parts[] = {arrowForm, dListFrame, iListFrame};
    XtManageChildren(parts, 3);
    XtManageChild(listForm);
}

// Hands the new box back through made, which must be one of the two members: Other and ArrowOf
// tell the boxes apart by comparing with dListBox.
Widget HeadPrefWinC::BuildListFrame(const char* frameName, const char* title, const char* boxName,
                                    std::unique_ptr<ListBoxC>& made)
{
    Widget frame = XtVaCreateWidget(frameName, xmFrameWidgetClass, listForm, XmNtopAttachment,
                                    XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    XtVaCreateManagedWidget(title, xmLabelWidgetClass, frame, XmNchildType, XmFRAME_TITLE_CHILD,
                            XmNchildHorizontalAlignment, XmALIGNMENT_BEGINNING, nullptr);
    made = std::make_unique<ListBoxC>(frame, boxName);
    PrepareBox(*made);
    XtManageChild(*made);
    return frame;
}

void HeadPrefWinC::PrepareBox(ListBoxC& box)
{
    XtUnmanageChild(box.ReplaceButton());
    box.SetAllowDuplicates(false);
    box.SetSorted(true);
    AddCallback(box.selectChangeCallbacks, SelectChanged, this);
    AddCallback(box.itemChangeCallbacks, ItemsChanged, this);
    AddCallback(box.verifyCallbacks, VerifyName, this);
    // A text transfer reports back with only the drop site at hand, so the form carries the dialog
    // pointer for TransferText to read.
    XtVaSetValues(box.Form(), XmNuserData, this, nullptr);
    RegisterTextDropSite(box.Form(), DoDrop);
}

// Compares addresses: a box that is not dListBox is taken to be iListBox.
ListBoxC& HeadPrefWinC::Other(const ListBoxC& box) const
{
    return &box == dListBox.get() ? *iListBox : *dListBox;
}

// Gives the arrow that moves names out of this box, which is the one its selection switches on and
// off.
Widget HeadPrefWinC::ArrowOf(const ListBoxC& box) const
{
    return &box == dListBox.get() ? dtoiAB : itodAB;
}

// ---- Loading at the first pop-up

void HeadPrefWinC::PoppedUpCB(void*, void* self)
{
    HeadPrefWinC* me = static_cast<HeadPrefWinC*>(self);
    // Takes itself off the list, so the record is loaded once and later pop-ups keep the lists as
    // the user left them.
    me->RemoveMapCallback(PoppedUpCB, self);
    me->FirstPopup();
}

// Puts the left edge at the middle of the form, then back by half the width: a widget 80 wide gets
// the offset -40. The width must be settled, so this waits until the dialog has popped up.
static void CenterInForm(Widget w)
{
    Dimension width = 0;
    XtVaGetValues(w, XmNwidth, &width, nullptr);
    XtVaSetValues(w, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 50, XmNleftOffset,
                  -static_cast<int>(width / 2), nullptr);
}

// Runs once. The arrows are centred first, and the two frames then fill the space on either side
// of them.
void HeadPrefWinC::FirstPopup()
{
    CenterInForm(choiceFrame);
    CenterInForm(arrowForm);
    XtVaSetValues(dListFrame, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_WIDGET,
                  XmNrightWidget, arrowForm, XmNresizable, False, nullptr);
    XtVaSetValues(iListFrame, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, arrowForm,
                  XmNrightAttachment, XmATTACH_FORM, XmNresizable, False, nullptr);
    dListBox->SetItems(record.displayedHeaders);
    iListBox->SetItems(record.ignoredHeaders);
    // Notification is on so that the radio box switches the other toggle off.
    XmToggleButtonSetState(record.useDisplayedHeaders ? choiceDisplayTB : choiceIgnoreTB, True,
                           True);
}

// ---- Names

bool HeadPrefWinC::NormalizeName(std::string& name)
{
    // Trims the name in place and drops one closing colon: " Subject: " becomes "Subject".
    // "Subject: hi" fails on its inner colon and blank, "Subject::" on the colon left over. The
    // text is changed even on failure, and blank input leaves it empty, which DropLines relies on.
    const char* const blanks = " \t\n";
    std::string::size_type first = name.find_first_not_of(blanks);
    if (first == std::string::npos) {
        name.clear();
        return false;
    }
    name = name.substr(first, name.find_last_not_of(blanks) - first + 1);
    if (name.back() == ':')
        name.pop_back();
    return !name.empty() && name.find_first_of(" \t\n:") == std::string::npos;
}

// Called by a box before it takes a typed name. A good name is written back in its trimmed form,
// so "Date:" is listed as "Date"; a bad one is refused, its field marked and the rule shown. Null
// text counts as empty and is refused.
void HeadPrefWinC::VerifyName(void* callData, void* self)
{
    auto* verify = static_cast<ListBoxVerifyStruct*>(callData);
    std::string name = verify->text.data ? verify->text.data : "";
    if (NormalizeName(name)) {
        verify->text = name.c_str();
        return;
    }
    verify->ok = False;
    SetInvalidColors(verify->listBox->ItemText(), true, true);
    static_cast<HeadPrefWinC*>(self)->PopupMessage(badNameMessage, XmDIALOG_ERROR);
}

// ---- Moves between the lists

void HeadPrefWinC::Move(ListBoxC& from, ListBoxC& to)
{
    // The selection is copied first, because removing the names ends it. Removing before adding
    // also means that the names are not in both boxes when the target changes. Nothing stays
    // selected in the source, so its arrow goes insensitive.
    StringListC names;
    from.SelectedItems(names);
    from.RemoveItems(names);
    to.AddItems(names);
    XtSetSensitive(ArrowOf(from), False);
}

void HeadPrefWinC::DoDtoI(Widget, XtPointer self, XtPointer)
{
    HeadPrefWinC* me = static_cast<HeadPrefWinC*>(self);
    me->Move(*me->dListBox, *me->iListBox);
}

void HeadPrefWinC::DoItoD(Widget, XtPointer self, XtPointer)
{
    HeadPrefWinC* me = static_cast<HeadPrefWinC*>(self);
    me->Move(*me->iListBox, *me->dListBox);
}

// Asks the list widget itself for its count, so the arrow follows the selection whether names were
// picked or dropped from it.
void HeadPrefWinC::SelectChanged(void* box, void* self)
{
    ListBoxC* changed = static_cast<ListBoxC*>(box);
    int selected = 0;
    XtVaGetValues(changed->ItemList(), XmNselectedItemCount, &selected, nullptr);
    XtSetSensitive(static_cast<HeadPrefWinC*>(self)->ArrowOf(*changed), selected > 0);
}

// Only the names the other box really holds are removed from it, so that
// its own change notice finds nothing to take back and the two notices end.
void HeadPrefWinC::ItemsChanged(void* box, void* self)
{
    ListBoxC* changed = static_cast<ListBoxC*>(box);
    ListBoxC& other = static_cast<HeadPrefWinC*>(self)->Other(*changed);
    // The box that changed wins: adding "Date" to the displayed names takes it off the ignored
    // ones.
    StringListC names, otherNames, shared;
    changed->Items(names);
    other.Items(otherNames);
    for (unsigned i = 0; i < names.Size(); i++)
        if (otherNames.Includes(*names[i]))
            shared.Append(*names[i]);
    if (shared.Size() > 0)
        other.RemoveItems(shared);
}

// ---- Dropped names

void HeadPrefWinC::DoDrop(Widget w, XtPointer, XtPointer callData)
{
    Trace(1, "Got drop on list widget");
    auto* drop = static_cast<XmDropProcCallbackStruct*>(callData);
    TextDropCheck check = CheckTextDrop(*drop, w);
    if (check == TextDropCheck::InvalidSite)
        Trace(1, "Drop site status is not valid");
    else if (check == TextDropCheck::NoTargets)
        Trace(1, "No atoms were dropped");
    else if (check == TextDropCheck::NotText)
        Trace(1, "Dropped atom is not text");
    // A refused drop goes through here too, with a null callback, because a Motif drop procedure
    // has to start a transfer even to report failure.
    StartTextTransfer(*drop, w, check == TextDropCheck::Accepted ? TransferText : nullptr);
}

// Receives the dropped data, with the drop site as client data. A null value or a type other than
// compound text leaves lines empty, so no name is added.
void HeadPrefWinC::TransferText(Widget, XtPointer clientData, Atom*, Atom* type, XtPointer value,
                                unsigned long* length, int* format)
{
    Trace(1, "Entering TransferText");
    Widget site = static_cast<Widget>(clientData);
    Display* display = XtDisplay(site);
    std::vector<std::string> lines;
    if (value && type && *type == XInternAtom(display, "COMPOUND_TEXT", False))
        lines = CompoundTextLines(display, value, *length, *format);
    // The receiver of a selection value must free it. The lines are copies by now, and XtFree
    // accepts null.
    XtFree(static_cast<char*>(value));
    HeadPrefWinC* me = nullptr;
    XtVaGetValues(site, XmNuserData, &me, nullptr);
    if (me)
        me->DropLines(site == me->dListBox->Form() ? *me->dListBox : *me->iListBox, lines);
}

// Dropped names pass the check typed ones do, so that a dropped header
// line cannot put "Subject: hi" on a list as a name.
void HeadPrefWinC::DropLines(ListBoxC& box, const std::vector<std::string>& lines)
{
    StringListC names;
    // Blank lines are passed over in silence; only a line with text left after NormalizeName
    // counts as refused. Dropping "From:", an empty line and "Subject: hi" adds From and leads to
    // one message.
    bool refused = false;
    for (std::string line : lines) {
        Trace(1, "checking name -%s-", line.c_str());
        bool valid = NormalizeName(line);
        if (valid)
            names.Append(StringC(line.c_str()));
        else
            refused = refused || !line.empty();
    }
    // The names leave the other box before they enter this one, so a dropped name moves over
    // instead of standing in both.
    Other(box).RemoveItems(names);
    box.AddItems(names);
    // Told once the drop is over: a modal message inside the transfer
    // would hold the drag up.
    if (refused && !dropReport)
        dropReport = XtAppAddTimeOut(XtWidgetToApplicationContext(box.Form()), 0, ReportRefusedDrop,
                                     this);
}

void HeadPrefWinC::ReportRefusedDrop(XtPointer self, XtIntervalId*)
{
    HeadPrefWinC* me = static_cast<HeadPrefWinC*>(self);
    // The timer has fired and its id is spent, so it is cleared before the message comes up. A
    // later drop can then set a new one, and the destructor does not remove a dead id.
    me->dropReport = 0;
    me->PopupMessage(badNameMessage, XmDIALOG_ERROR);
}

// ---- Apply

bool HeadPrefWinC::Apply()
{
    // Must not run before the first pop-up: until then the boxes are empty, and the stored lists
    // would be emptied with them.
    BusyCursor(true);
    // Each record list is cleared before its box fills it, so a name taken off in the dialog does
    // not linger in the record.
    record.displayedHeaders.RemoveAll();
    dListBox->Items(record.displayedHeaders);
    record.ignoredHeaders.RemoveAll();
    iListBox->Items(record.ignoredHeaders);
    record.useDisplayedHeaders = XmToggleButtonGetState(choiceDisplayTB);
    // Follows the changes to the record, so the windows redraw their headers from the new lists.
    // Hidden windows are passed over.
    for (ReadWinC* window : OpenWindowsHost().ReadWindows())
        if (window->IsShown())
            window->UpdateHeaders();
    WriteRecord(record);
    BusyCursor(false);
    return true;
}
