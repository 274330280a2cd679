// The list box's user actions: typing, adding from the field, replacing,
// the remove and clear questions, selecting and double-clicking.
#include "toolkit/ListBoxC.h"

#include "shell/VekAppC.h"
#include "shell/XtText.h"

#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/TextF.h>

#include <vector>

// Stores the length of the field's present text and whether it is in the list before UpdateButtons
// runs.
void ListBoxC::TextChangedCB(Widget, XtPointer self, XtPointer)
{
    ListBoxC* box = static_cast<ListBoxC*>(self);
    StringC text = box->FieldText();
    box->textLength = static_cast<int>(text.length);
    box->textNotInList = !box->InWidget(text);
    box->UpdateButtons();
}

// The callbacks work on a copy in verify.text, so each one sees what the one before it left there.
// The caller's text is written only after the last one agreed; a refusal leaves it as it was and
// skips the remaining callbacks.
bool ListBoxC::Verify(StringC& text)
{
    if (verifyCallbacks.Size() == 0)
        return true;
    ListBoxVerifyStruct verify{this, text, True};
    // A callback may change the list; the ones present now are asked.
    std::vector<CallbackEntryC> entries;
    for (unsigned i = 0; i < verifyCallbacks.Size(); i++)
        entries.push_back(*verifyCallbacks[i]);
    for (const CallbackEntryC& entry : entries) {
        entry.Call(&verify);
        if (!verify.ok)
            return false;
    }
    text = verify.text;
    return true;
}

// Any change counts, not only one of the length: the changed text is what
// would be added, so it must pass the duplicate rule itself.
bool ListBoxC::AcceptChangedText(const StringC& text)
{
    // The field gets the changed text even when it is then refused, so the user has that text in
    // front of them.
    XmTextFieldSetString(itemText, XtText(text.data ? text.data : ""));
    UpdateButtons();
    if (addAllowed)
        return true;
    // Items count from 0 and widget positions from 1, so a match at index 2 is shown at position
    // 3.
    int index = items.IndexOf(text);
    if (index >= 0)
        ShowPosition(index + 1);
    return false;
}

void ListBoxC::AddFromText()
{
    if (!addAllowed)
        return;
    Defer(true);
    StringC typed = FieldText();
    StringC text = typed;
    if (Verify(text) && (text.Compare(typed) == 0 || AcceptChangedText(text))) {
        int before = -1;
        int* positions = nullptr;
        int count = 0;
        if (selectCount > 0 && XmListGetSelectedPos(itemList, &positions, &count)) {
            // Motif's positions start at 1 while InsertText takes an index: if 2 and 5 are
            // returned, before becomes 4 and the text goes in front of the fifth item, unless the
            // box is sorted. With nothing selected it stays -1.
            before = positions[count - 1] - 1;
            XtFree(reinterpret_cast<char*>(positions));
        }
        int position = InsertText(text, before);
        XmTextFieldSetString(itemText, XtText(""));
        if (position > 0)
            ShowPosition(position);
    }
    // Reached after a refusal too, since every Defer(true) needs its matching False.
    Defer(false);
}

// In a sorted box the new text takes its place in the order, and stays the
// selected item there.
void ListBoxC::ReplaceSelected()
{
    int* positions = nullptr;
    int count = 0;
    if (!addAllowed || !XmListGetSelectedPos(itemList, &positions, &count))
        return;
    // The array belongs to the caller, so the one value needed is copied out and the array freed
    // before the checks below can return.
    int position = positions[0];
    XtFree(reinterpret_cast<char*>(positions));
    if (count != 1 || position < 1 || position > static_cast<int>(items.Size()))
        return;
    Defer(true);
    StringC typed = FieldText();
    StringC text = typed;
    if (Verify(text) && (text.Compare(typed) == 0 || AcceptChangedText(text))) {
        // Overwriting in place could break the order, so the old item leaves both the widget and
        // items (position 3 is index 2) and InsertText files the new text afresh.
        if (sorted) {
            XmListDeletePos(itemList, position);
            items.Remove(static_cast<unsigned>(position - 1));
            itemCount--;
            position = InsertText(text);
        } else {
            XmString item = XmStringCreateLocalized(XtText(text.data ? text.data : ""));
            XmListReplaceItemsPos(itemList, &item, 1, position);
            // The list widget keeps its own copy of the string, so this one is freed right after.
            XmStringFree(item);
            *items[static_cast<unsigned>(position - 1)] = text;
        }
        // False keeps the select callback from running, which is why selectChanged is set by hand
        // below.
        if (position > 0 && !XmListPosSelected(itemList, position))
            XmListSelectPos(itemList, position, False);
        ShowPosition(position);
        textNotInList = false;
        itemsChanged = selectChanged = true;
        ReadCounts();
    }
    Defer(false);
}

void ListBoxC::RemoveSelected()
{
    Defer(true);
    bool removed = false;
    int* positions = nullptr;
    int count = 0;
    // Each deletion moves the later items up, so the selection is asked for again every round:
    // with 2 and 4 selected, deleting 2 turns 4 into 3.
    while (XmListGetSelectedPos(itemList, &positions, &count)) {
        int position = positions[0];
        XtFree(reinterpret_cast<char*>(positions));
        int before = 0;
        XtVaGetValues(itemList, XmNitemCount, &before, nullptr);
        XmListDeletePos(itemList, position);
        items.Remove(static_cast<unsigned>(position - 1));
        removed = true;
        int after = 0;
        XtVaGetValues(itemList, XmNitemCount, &after, nullptr);
        // If the widget did not shrink, the same position would come back forever.
        if (after >= before)
            break;
    }
    if (removed)
        itemsChanged = true;
    selectChanged = false;
    ReadCounts();
    Defer(false);
}

Widget ListBoxC::Question(Widget* dialog, const char* name, XtCallbackProc onOk)
{
    // The dialog is built on first use and kept in the caller's pointer, so the OK callback is
    // added just once however often the question is asked.
    if (!*dialog) {
        Arg args[2];
        Cardinal n = 0;
        XtSetArg(args[n], XmNautoUnmanage, True);
        n++;
        if (vekApp && vekApp->questionPixmap) {
            XtSetArg(args[n], XmNsymbolPixmap, vekApp->questionPixmap);
            n++;
        }
        *dialog = XmCreateQuestionDialog(form, XtText(name), args, n);
        XtUnmanageChild(XmMessageBoxGetChild(*dialog, XmDIALOG_HELP_BUTTON));
        XtAddCallback(*dialog, XmNokCallback, onOk, this);
    }
    XtManageChild(*dialog);
    // The shell has no window until it is realized. Raising it brings up a question that is
    // already open but covered.
    if (XtIsRealized(XtParent(*dialog)))
        XRaiseWindow(XtDisplay(*dialog), XtWindow(XtParent(*dialog)));
    return *dialog;
}

void ListBoxC::AddCB(Widget, XtPointer self, XtPointer)
{
    static_cast<ListBoxC*>(self)->AddFromText();
}

void ListBoxC::ConfirmRemove()
{
    Question(&removeWin, "removeWin", RemoveOkCB);
}

void ListBoxC::ConfirmClear()
{
    Question(&clearWin, "clearWin", ClearOkCB);
}

void ListBoxC::RemoveCB(Widget, XtPointer self, XtPointer)
{
    static_cast<ListBoxC*>(self)->ConfirmRemove();
}

void ListBoxC::ClearCB(Widget, XtPointer self, XtPointer)
{
    static_cast<ListBoxC*>(self)->ConfirmClear();
}

void ListBoxC::ReplaceCB(Widget, XtPointer self, XtPointer)
{
    static_cast<ListBoxC*>(self)->ReplaceSelected();
}

// The selection is read now, when OK comes, not when the question was put.
void ListBoxC::RemoveOkCB(Widget, XtPointer self, XtPointer)
{
    static_cast<ListBoxC*>(self)->RemoveSelected();
}

void ListBoxC::ClearOkCB(Widget, XtPointer self, XtPointer)
{
    static_cast<ListBoxC*>(self)->Clear();
}

void ListBoxC::SelectCB(Widget, XtPointer self, XtPointer callData)
{
    ListBoxC* box = static_cast<ListBoxC*>(self);
    auto* change = static_cast<XmListCallbackStruct*>(callData);
    box->Defer(true);
    box->selectCount = change->selected_item_count;
    // Only a single selection puts its text in the field; none or several give 0, which fails the
    // range check and empties the field.
    int position = box->selectCount == 1 ? change->selected_item_positions[0] : 0;
    if (position >= 1 && position <= static_cast<int>(box->items.Size())) {
        const StringC& text = *box->items[static_cast<unsigned>(position - 1)];
        XmTextFieldSetString(box->itemText, XtText(text.data ? text.data : ""));
    } else {
        XmTextFieldSetString(box->itemText, XtText(""));
    }
    // Add and replace wait until the user edits the text.
    box->textLength = 0;
    box->selectChanged = true;
    box->Defer(false);
}

void ListBoxC::DoubleClickCB(Widget, XtPointer self, XtPointer callData)
{
    ListBoxC* box = static_cast<ListBoxC*>(self);
    auto* click = static_cast<XmListCallbackStruct*>(callData);
    int position = click->item_position;
    if (position < 1 || position > static_cast<int>(box->items.Size()))
        return;
    const StringC& text = *box->items[static_cast<unsigned>(position - 1)];
    XmTextFieldSetString(box->itemText, XtText(text.data ? text.data : ""));
    box->textNotInList = false;
    // These calls do not run the select callback, so selectCount is adjusted by hand: from 2 it
    // goes to 1 or 3.
    if (XmListPosSelected(box->itemList, position)) {
        XmListDeselectPos(box->itemList, position);
        box->selectCount--;
    } else {
        XmListSelectPos(box->itemList, position, False);
        box->selectCount++;
    }
    box->UpdateButtons();
}
