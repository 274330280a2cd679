/*
 * Builds a dialog that lists key and value pairs and keeps the entries behind it. The items list
 * holds the entries in order, names holds their keys at the same indexes, and the box merely
 * displays them. Changes are noted in the added, modified and deleted lists until SettlePending
 * makes them the new starting point or DiscardItems drops everything. The dialog owns the items,
 * and one taken out of the list stays alive on the deleted list until either of those calls.
 */
#include "prefdialogs/EntryListWinC.h"

#include "shell/Resources.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"
#include "prefdialogs/EntryWinC.h"
#include "toolkit/FieldViewC.h"
#include "toolkit/TBoxC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <Xm/PushB.h>
#include <Xm/ToggleB.h>

// The task box comes first because the buttons are placed in its column. The editor's name is
// built from the dialog's: "fooWin" gives "fooWinEntryWin". No entries are loaded here.
EntryListWinC::EntryListWinC(Widget parentWidget, const char* name) : PrefWinC(parentWidget, name)
{
    for (VItemListC* list : {&items, &added, &modified, &deleted})
        list->AllowDuplicates(false);
    names.AllowDuplicates(false);
    BuildTaskBox();
    BuildButtons();
    AddHelpCallbacks();
    StringC entryName(name);
    entryName += "EntryWin";
    entryWin = std::make_unique<EntryWinC>(shell, entryName.data);
}

// The field view goes before the box it draws in.
EntryListWinC::~EntryListWinC()
{
    // The box must let go of the items before DiscardItems deletes them.
    if (vbox)
        vbox->RemoveAllItems();
    fieldView.reset();
    DiscardItems();
}

// Moves the top of the task box from the form's edge to the toggle, so the box must exist already.
// The toggle comes after the constructor's AddHelpCallbacks, hence its own call.
Widget EntryListWinC::AddTopToggle(const char* name)
{
    // Clear of the dialog's edge, as the list's frame below it is.
    const int inset = 4;
    Widget toggle = XtVaCreateManagedWidget(
        name, xmToggleButtonWidgetClass, appForm, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset,
        inset, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, inset, XmNleftAttachment,
        XmATTACH_NONE, XmNbottomAttachment, XmATTACH_NONE, nullptr);
    AddHelpCallbacks(toggle, false);
    XtVaSetValues(*taskBox, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, toggle, nullptr);
    return toggle;
}

void EntryListWinC::BuildTaskBox()
{
    taskBox = std::make_unique<TBoxC>(appForm, "entryBox");
    Arg args[4];
    XtSetArg(args[0], XmNtopAttachment, XmATTACH_FORM);
    XtSetArg(args[1], XmNbottomAttachment, XmATTACH_FORM);
    XtSetArg(args[2], XmNleftAttachment, XmATTACH_FORM);
    XtSetArg(args[3], XmNrightAttachment, XmATTACH_FORM);
    taskBox->SetValues(args, 4);
    vbox = taskBox->VBox();
    vbox->DisablePopup();
    vbox->HideStatus();
    vbox->AddSelectChangeCallback(SelectChanged, this);

    fieldView = std::make_unique<FieldViewC>(vbox);
    viewIndex = vbox->AddView(fieldView.get());
    vbox->SetView(viewIndex);
    StringListC titles;
    // The two titles belong to fields 0 and 1; an item's fields 2 and 3 get none.
    titles.Append(GetStringResource(vbox->Form(), "keyColumnTitle", "Key"));
    titles.Append(GetStringResource(vbox->Form(), "valueColumnTitle", "Value"));
    fieldView->SetTitles(titles);
    fieldView->HidePixmaps();
}

void EntryListWinC::BuildButtons()
{
    Widget column = taskBox->TaskButtonBox();
    addPB = XmCreatePushButton(column, XtText("addPB"), nullptr, 0);
    insertPB = XmCreatePushButton(column, XtText("insertPB"), nullptr, 0);
    modifyPB = XmCreatePushButton(column, XtText("modifyPB"), nullptr, 0);
    removePB = XmCreatePushButton(column, XtText("removePB"), nullptr, 0);
    XtAddCallback(addPB, XmNactivateCallback, DoAdd, this);
    XtAddCallback(insertPB, XmNactivateCallback, DoInsert, this);
    XtAddCallback(modifyPB, XmNactivateCallback, DoModify, this);
    XtAddCallback(removePB, XmNactivateCallback, DoRemove, this);
    // Nothing is selected at first, and UpdateButtons turns these three on. Add needs no selection
    // and stays usable.
    for (Widget w : {insertPB, modifyPB, removePB})
        XtSetSensitive(w, False);
    Widget buttons[] = {addPB, insertPB, modifyPB, removePB};
    XtManageChildren(buttons, 4);
    taskBox->Manage();
}

// ---- Items.

CharSpanC EntryListWinC::KeyOf(const VItemC* item)
{
    return item->Field(0);
}

CharSpanC EntryListWinC::ValueOf(const VItemC* item)
{
    return item->Field(1);
}

// The fields hold the pair twice: 0 and 1 as edited now, 2 and 3 as last settled. Changing the
// value of a/1 to 2 gives a, 2, a, 1 until SettlePending. The user data leads CompareByPosition
// back to this dialog.
VItemC* EntryListWinC::MakeItem(const StringC& key, const StringC& value)
{
    VItemC* item = new VItemC(key.data ? key.data : "");
    StringListC fields;
    for (const StringC* text : {&key, &value, &key, &value})
        fields.Append(*text);
    item->SetFields(fields);
    item->SetUserData(this);
    item->AddToCallbackChain(VItemC::Chain::Open, ItemOpened, this);
    return item;
}

// A comparison in the manner of qsort, whose arguments point to item pointers. Entries rank by
// their index in the dialog's own list, not by their text, so sorting with it keeps the order the
// user gave them.
int EntryListWinC::CompareByPosition(const void* a, const void* b)
{
    const VItemC* first = *static_cast<VItemC* const*>(a);
    const VItemC* second = *static_cast<VItemC* const*>(b);
    const VItemListC& order = static_cast<EntryListWinC*>(first->UserData())->items;
    int at = order.IndexOf(const_cast<VItemC*>(first));
    int other = order.IndexOf(const_cast<VItemC*>(second));
    return at < other ? -1 : at > other ? 1 : 0;
}

void EntryListWinC::ShowItems()
{
    vbox->AddItems(items);
}

// Refilling the whole box puts a new entry at its proper row; deferring the refresh avoids a
// redraw for each step.
void EntryListWinC::Redisplay()
{
    vbox->DeferRefresh(true);
    vbox->RemoveAllItems();
    vbox->AddItems(items);
    vbox->DeferRefresh(false);
}

// Frees the removed items and makes the present keys and values the settled ones. An entry added
// and then removed is on two lists but is freed only through deleted, so all three lists are
// emptied together, leaving no pointer to it.
void EntryListWinC::SettlePending()
{
    for (unsigned i = 0; i < deleted.Size(); i++)
        if (!items.Includes(deleted[i]))
            delete deleted[i];
    added.RemoveAll();
    modified.RemoveAll();
    deleted.RemoveAll();
    for (unsigned i = 0; i < items.Size(); i++) {
        items[i]->SetField(2, KeyOf(items[i]).data);
        items[i]->SetField(3, ValueOf(items[i]).data);
    }
}

// Each item is either in items or on the deleted list, so these two loops free everything once.
// The added and modified lists only refer to the same items and need no freeing.
void EntryListWinC::DiscardItems()
{
    for (unsigned i = 0; i < items.Size(); i++)
        delete items[i];
    for (unsigned i = 0; i < deleted.Size(); i++)
        if (!items.Includes(deleted[i]))
            delete deleted[i];
    items.RemoveAll();
    added.RemoveAll();
    modified.RemoveAll();
    deleted.RemoveAll();
    names.RemoveAll();
    current = nullptr;
}

// Throws away all pending changes. The box is emptied before its items are deleted, and Fill loads
// the entries again at once, so the buttons are set for the new contents.
void EntryListWinC::Cancel()
{
    entryWin->Hide();
    vbox->RemoveAllItems();
    DiscardItems();
    Fill();
    UpdateButtons();
    Hide();
}
