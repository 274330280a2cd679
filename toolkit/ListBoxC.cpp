/*
 * Keeps a list of strings and a Motif list widget in step: the string at index i is the widget's
 * item at position i + 1. Each change goes to both, together with the cached counts that decide
 * which buttons are sensitive. Changes are bracketed by Defer(true) and Defer(false); they only
 * mark what changed, and the outermost closing call updates the buttons and runs the callbacks.
 * The constructor builds the widgets from the bottom of the form upwards.
 */
#include "toolkit/ListBoxC.h"

#include "shell/CreateTextField.h"
#include "shell/Resources.h"
#include "shell/VekAppC.h"
#include "shell/VekShellC.h"
#include "shell/XtText.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>

#include <vector>

static char* TextOf(const StringC& text)
{
    // A string without data is passed to Motif as an empty one, not as a null pointer.
    return text.data ? text.data : XtText("");
}

// Holds a compound string for one call.
class ItemString {
public:
    // Used as a temporary, the object lives to the end of the full expression, so the string
    // outlasts the list call it is passed to. The list widget keeps its own copy.
    explicit ItemString(const StringC& text) : string(XmStringCreateLocalized(TextOf(text))) {}
    ~ItemString() { XmStringFree(string); }
    ItemString(const ItemString&) = delete;
    ItemString& operator=(const ItemString&) = delete;
    operator XmString() const { return string; }

private:
    XmString string;
};

ListBoxC::ListBoxC(Widget parent, const char* name, ArgList args, Cardinal count)
{
    form = XmCreateForm(parent, XtText(name), args, count);
    sorted = GetBooleanSubresource("ListBoxC", form, "sorted", False);
    allowDuplicates = GetBooleanSubresource("ListBoxC", form, "allowDuplicates", True);
    // The order and duplicate rules are set before the first insertion, as they govern how strings
    // are filed.
    items.SetSorted(sorted);
    items.AllowDuplicates(allowDuplicates);
    // The buttons come first because BuildButtons also creates itemText, to which BuildList
    // attaches the list. UpdateButtons needs all the buttons in place.
    BuildButtons();
    BuildList();
    UpdateButtons();
}

ListBoxC::~ListBoxC()
{
    DeleteCallbacks(selectChangeCallbacks);
    DeleteCallbacks(itemChangeCallbacks);
    DeleteCallbacks(verifyCallbacks);
}

static Widget MakeButton(Widget parent, const char* name, XtCallbackProc callback, void* self)
{
    Widget button = XmCreatePushButton(parent, XtText(name), nullptr, 0);
    XtAddCallback(button, XmNactivateCallback, callback, self);
    XtManageChild(button);
    return button;
}

void ListBoxC::BuildButtons()
{
    Arg args[8];
    Cardinal n = 0;
    XtSetArg(args[n], XmNbottomAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(args[n], XmNtopAttachment, XmATTACH_NONE);
    n++;
    XtSetArg(args[n], XmNmarginWidth, 0);
    n++;
    XtSetArg(args[n], XmNmarginHeight, 0);
    n++;
    XtSetArg(args[n], XmNshadowThickness, 0);
    n++;
    Widget buttonFrame = XmCreateFrame(form, XtText("buttonFrame"), args, n);

    n = 0;
    XtSetArg(args[n], XmNchildType, XmFRAME_TITLE_CHILD);
    n++;
    XtSetArg(args[n], XmNchildHorizontalAlignment, XmALIGNMENT_CENTER);
    n++;
    XtSetArg(args[n], XmNpacking, XmPACK_COLUMN);
    n++;
    XtSetArg(args[n], XmNorientation, XmHORIZONTAL);
    n++;
    XtSetArg(args[n], XmNentryAlignment, XmALIGNMENT_CENTER);
    n++;
    buttonBox = XmCreateRowColumn(buttonFrame, XtText("buttonBox"), args, n);
    addButton = MakeButton(buttonBox, "addButton", AddCB, this);
    remButton = MakeButton(buttonBox, "remButton", RemoveCB, this);
    repButton = MakeButton(buttonBox, "repButton", ReplaceCB, this);
    clrButton = MakeButton(buttonBox, "clrButton", ClearCB, this);
    XtManageChild(buttonBox);
    XtManageChild(buttonFrame);

    n = 0;
    XtSetArg(args[n], XmNbottomAttachment, XmATTACH_WIDGET);
    n++;
    XtSetArg(args[n], XmNbottomWidget, buttonFrame);
    n++;
    XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(args[n], XmNtopAttachment, XmATTACH_NONE);
    n++;
    // The field sits on top of the button frame and has no top attachment, so the list above takes
    // up changes in height.
    itemText = CreateTextField(form, "itemText", args, n);
    XtAddCallback(itemText, XmNvalueChangedCallback, TextChangedCB, this);
    // Return in the field runs the same callback as the Add button.
    XtAddCallback(itemText, XmNactivateCallback, AddCB, this);
    XtManageChild(itemText);
}

void ListBoxC::BuildList()
{
    Arg args[2];
    XtSetArg(args[0], XmNselectionPolicy, XmMULTIPLE_SELECT);
    XtSetArg(args[1], XmNlistSizePolicy, XmCONSTANT);
    itemList = XmCreateScrolledList(form, XtText("itemList"), args, 2);
    // XmCreateScrolledList returns the list, but its scrolled window is the form's child, so the
    // attachments must be set on that parent.
    listWindow = XtParent(itemList);
    XtVaSetValues(listWindow, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_WIDGET,
                  XmNbottomWidget, itemText, nullptr);
    XtAddCallback(itemList, XmNmultipleSelectionCallback, SelectCB, this);
    XtAddCallback(itemList, XmNdefaultActionCallback, DoubleClickCB, this);
    XtManageChild(itemList);
}

void ListBoxC::AddHelpCallbacks(VekShellC* shell)
{
    Widget helped[] = {itemText, itemList, addButton, remButton, repButton, clrButton};
    for (Widget w : helped)
        shell->AddHelpCallbacks(w, false);
}

// Calls nest by counting. AddItems with two texts goes 1, 2, 1, 2, 1, 0, and only the step to 0
// passes the early return. A closing call without an opening one also goes on to update and
// notify.
void ListBoxC::Defer(bool on)
{
    if (on) {
        deferCount++;
        return;
    }
    if (deferCount > 0 && --deferCount > 0)
        return;
    UpdateButtons();
    // The flags are copied and cleared before any callback runs, so a callback that changes the
    // list again starts a fresh round and its marks are not wiped afterwards.
    bool selection = selectChanged, changed = itemsChanged;
    selectChanged = itemsChanged = false;
    if (selection)
        CallCallbacks(selectChangeCallbacks, this);
    if (changed)
        CallCallbacks(itemChangeCallbacks, this);
}

StringC ListBoxC::FieldText() const
{
    char* value = XmTextFieldGetString(itemText);
    StringC text(value ? value : "");
    // XmTextFieldGetString returns an allocated string that the caller must free.
    XtFree(value);
    return text;
}

bool ListBoxC::InWidget(const StringC& text) const
{
    return XmListItemExists(itemList, ItemString(text));
}

void ListBoxC::UpdateButtons()
{
    // With duplicates off, a text already in the list disables Add, and Replace with it. Replace
    // also needs exactly one selected item.
    addAllowed = textLength > 0 && (allowDuplicates || textNotInList);
    XtSetSensitive(addButton, addAllowed);
    XtSetSensitive(remButton, selectCount > 0);
    XtSetSensitive(repButton, selectCount == 1 && addAllowed);
    XtSetSensitive(clrButton, itemCount > 0);
}

void ListBoxC::ReadCounts()
{
    XtVaGetValues(itemList, XmNitemCount, &itemCount, XmNselectedItemCount, &selectCount, nullptr);
}

// Position 0 stands for the last item, as in Motif. The list scrolls only when the item is out of
// view: with top 5 and 4 visible rows, 5 to 8 stay put, 3 becomes the top row and 9 the bottom
// one.
void ListBoxC::ShowPosition(int position)
{
    int top = 0, visible = 0;
    XtVaGetValues(itemList, XmNtopItemPosition, &top, XmNvisibleItemCount, &visible, nullptr);
    if (position == 0)
        position = itemCount;
    if (position < top)
        XmListSetPos(itemList, position);
    else if (position >= top + visible)
        XmListSetBottomPos(itemList, position);
}

int ListBoxC::InsertText(const StringC& text, int beforeIndex)
{
    // A sorted list ignores the requested index, and a negative index means the end.
    unsigned index = beforeIndex >= 0 && !sorted ? static_cast<unsigned>(beforeIndex)
                                                 : items.Size();
    StringC* filed = items.Insert(text, index);
    // A refused insertion returns 0, which is no valid list position, and leaves the widget and
    // counts alone.
    if (!filed)
        return 0;
    // The filed string lies in the items' array, so the pointer difference is its index; index 2
    // becomes position 3. Taking it from the result also gives the right place when sorting chose
    // it.
    int position = static_cast<int>(filed - items.data) + 1;
    XmListAddItemUnselected(itemList, ItemString(text), position);
    itemCount++;
    itemsChanged = true;
    return position;
}

void ListBoxC::AddItem(const StringC& text)
{
    if (!allowDuplicates && items.Includes(text))
        return;
    Defer(true);
    if (InsertText(text) > 0)
        textNotInList = FieldText().Compare(text) != 0;
    Defer(false);
}

void ListBoxC::AddItems(const StringListC& texts)
{
    // The outer bracket holds back the notices of the single additions, so the callbacks run at
    // most once for the batch.
    Defer(true);
    for (unsigned i = 0; i < texts.Size(); i++)
        AddItem(*texts[i]);
    Defer(false);
}

void ListBoxC::SetItems(const StringListC& texts)
{
    Defer(true);
    // Read before Clear, which sets both counts to zero.
    bool hadSelection = selectCount > 0;
    bool hadItems = itemCount > 0;
    Clear();
    for (unsigned i = 0; i < texts.Size(); i++)
        AddItem(*texts[i]);
    itemsChanged = hadItems && itemCount > 0;
    selectChanged = hadSelection;
    Defer(false);
}

void ListBoxC::RemoveItem(const StringC& text)
{
    int index = items.IndexOf(text);
    if (index < 0)
        return;
    Defer(true);
    // Asked before the deletion, since afterwards another item may stand at this position.
    if (XmListPosSelected(itemList, index + 1))
        selectChanged = true;
    itemsChanged = true;
    XmListDeletePos(itemList, index + 1);
    items.Remove(static_cast<unsigned>(index));
    // Deleting may have taken a selected item along, so both counts are read back from the widget.
    ReadCounts();
    Defer(false);
}

void ListBoxC::RemoveItems(const StringListC& texts)
{
    Defer(true);
    for (unsigned i = 0; i < texts.Size(); i++)
        RemoveItem(*texts[i]);
    if (texts.Size() > 0)
        itemsChanged = true;
    Defer(false);
}

void ListBoxC::Clear()
{
    Defer(true);
    // Uses the counts before they are zeroed, and keeps marks already set inside an outer bracket.
    // Clearing an empty list adds no mark.
    selectChanged = selectChanged || selectCount > 0;
    itemsChanged = itemsChanged || itemCount > 0;
    XmListDeleteAllItems(itemList);
    items.RemoveAll();
    itemCount = selectCount = 0;
    textNotInList = true;
    Defer(false);
}

void ListBoxC::Items(StringListC& out) const
{
    // The order rule is set before the strings are appended. Nothing here empties out first, and
    // its duplicate rule is only ever switched on.
    out.SetSorted(sorted);
    if (allowDuplicates)
        out.AllowDuplicates(true);
    for (unsigned i = 0; i < items.Size(); i++)
        out.Append(*items[i]);
}

void ListBoxC::SelectedItems(StringListC& out) const
{
    out.SetSorted(sorted);
    if (allowDuplicates)
        out.AllowDuplicates(true);
    int* positions = nullptr;
    int count = 0;
    // False means nothing is selected and no array was allocated, so there is nothing to free.
    if (!XmListGetSelectedPos(itemList, &positions, &count))
        return;
    for (int i = 0; i < count; i++)
        if (positions[i] >= 1 && positions[i] <= static_cast<int>(items.Size()))
            out.Append(*items[static_cast<unsigned>(positions[i] - 1)]);
    XtFree(reinterpret_cast<char*>(positions));
}

void ListBoxC::SetSorted(bool on)
{
    if (on == sorted)
        return;
    Defer(true);
    sorted = on;
    items.SetSorted(on);
    // Switching sorting off keeps the present order, so the widget and its selection can stay as
    // they are.
    if (on) {
        // Refile the widget in the items' new order; the selection goes.
        selectChanged = selectChanged || selectCount > 0;
        XmListDeleteAllItems(itemList);
        // Position 0 appends, so the widget ends up in the same order as the strings.
        for (unsigned i = 0; i < items.Size(); i++)
            XmListAddItemUnselected(itemList, ItemString(*items[i]), 0);
        ReadCounts();
    }
    Defer(false);
}

void ListBoxC::SetAllowDuplicates(bool on)
{
    // The bracket is there for its closing call, which recomputes whether Add and Replace are
    // allowed under the new rule.
    Defer(true);
    allowDuplicates = on;
    items.AllowDuplicates(on);
    Defer(false);
}
