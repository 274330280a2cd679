// The list dialog's editing: the four buttons, the entry editor's results
// and the selection.
#include "prefdialogs/EntryListWinC.h"

#include "shell/ModalQuery.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"
#include "prefdialogs/EntryWinC.h"
#include "toolkit/ShowDialogOver.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <Xm/MessageB.h>
#include <Xm/Protocols.h>

// Insert and Modify need exactly one entry, as a place or as a subject, while Remove takes any
// number from one up. An open editor is hidden when that single entry is lost, except in Add mode,
// which needs no selection.
void EntryListWinC::UpdateButtons()
{
    unsigned selected = vbox->SelectedItems().Size();
    XtSetSensitive(insertPB, selected == 1);
    XtSetSensitive(modifyPB, selected == 1);
    XtSetSensitive(removePB, selected >= 1);
    if (selected != 1 && mode != EntryMode::Add)
        entryWin->Hide();
}

// Remembers the operation for EntryDone, which runs only when the editor reports back. The fields
// start from the current entry for Modify and empty otherwise.
void EntryListWinC::Edit(EntryMode how)
{
    mode = how;
    if (how == EntryMode::Modify && current) {
        entryWin->SetKey(KeyOf(current));
        entryWin->SetValue(ValueOf(current));
    } else {
        entryWin->SetKey(StringC());
        entryWin->SetValue(StringC());
    }
    XtSetSensitive(entryWin->KeyField(), True);
    entryWin->ShowWith(EntryDone, this);
}

// The editor's key is listed already: that entry is selected and the
// editor offered again for the same operation.
bool EntryListWinC::ExistingKey(const StringC& key, EntryMode how)
{
    int at = names.IndexOf(key);
    if (at < 0)
        return false;
    // names and items run in parallel, so a key's index is also its item's index.
    vbox->SelectItemOnly(items[static_cast<unsigned>(at)]);
    mode = how;
    entryWin->ShowWith(EntryDone, this);
    PopupMessage("Item already exists.", XmDIALOG_ERROR);
    return true;
}

// Adds the editor's entry at an index that may equal the size, which appends. Items and names get
// the same index to stay parallel, and the item is noted as added until the changes are settled or
// discarded.
void EntryListWinC::AddAt(unsigned index, EntryMode how)
{
    const StringC& key = entryWin->Key();
    // Tested before anything is made or inserted, so a key that is already listed leaves the lists
    // untouched.
    if (ExistingKey(key, how))
        return;
    VItemC* item = MakeItem(key, entryWin->Value());
    items.Insert(item, index);
    names.Insert(key, index);
    added.Append(item);
    Redisplay();
    UpdateButtons();
}

// With the key unchanged, only the value field is replaced and the same item stays in place. A
// changed key gives a new item instead, and the old one goes to the deleted list.
void EntryListWinC::ModifyCurrent()
{
    if (!current)
        return;
    const StringC& key = entryWin->Key();
    if (key.Compare(KeyOf(current)) == 0) {
        current->SetField(1, entryWin->Value().data);
        modified.Append(current);
        Redisplay();
        return;
    }
    if (ExistingKey(key, EntryMode::Modify))
        return;
    // A new key: one addition in the old entry's place and one removal.
    VItemC* old = current;
    unsigned index = static_cast<unsigned>(items.IndexOf(old));
    VItemC* item = MakeItem(key, entryWin->Value());
    items.Insert(item, index);
    names.Insert(key, index);
    added.Append(item);
    items.Remove(old);
    // The insertion pushed the old key down by one: if it stood at 2, the new key is now at 2 and
    // the old one at 3.
    names.Remove(index + 1);
    deleted.Append(old);
    // The old item is out of the list, so it must not stay the target of a later edit.
    current = nullptr;
    Redisplay();
    UpdateButtons();
}

// Carries out the operation that Edit recorded in mode. Add uses the size of the list as index, so
// the entry goes last; Insert uses the current entry's index, so it goes just before that entry
// and does nothing without one.
void EntryListWinC::EntryDone(void*, void* self)
{
    EntryListWinC* me = static_cast<EntryListWinC*>(self);
    switch (me->mode) {
    case EntryMode::Add:
        me->AddAt(me->names.Size(), EntryMode::Add);
        break;
    case EntryMode::Insert:
        if (me->current)
            me->AddAt(static_cast<unsigned>(me->items.IndexOf(me->current)), EntryMode::Insert);
        break;
    case EntryMode::Modify:
        me->ModifyCurrent();
        break;
    case EntryMode::Idle:
        break;
    }
}

void EntryListWinC::RemoveSelected()
{
    if (!ConfirmRemoval())
        return;
    // A copy, because removing items from the box can change its selection during the loop.
    VItemListC doomed = vbox->SelectedItems();
    vbox->DeferRefresh(true);
    for (unsigned i = 0; i < doomed.Size(); i++) {
        VItemC* item = doomed[i];
        int at = items.IndexOf(item);
        if (at < 0)
            continue;
        vbox->RemoveItem(item);
        items.Remove(static_cast<unsigned>(at));
        names.Remove(static_cast<unsigned>(at));
        // The item isn't freed yet: the deletion is still pending, and SettlePending or
        // DiscardItems frees it later.
        deleted.Append(item);
    }
    vbox->DeferRefresh(false);
    // The current entry was part of the selection just removed, so the pointer is dropped and an
    // editor open on it is closed.
    if (current) {
        current = nullptr;
        entryWin->Hide();
    }
    UpdateButtons();
}

// ---- The shared removal question.

bool EntryListWinC::ConfirmRemoval()
{
    // Both are static, so one question serves all dialogs of this kind. The callbacks keep the
    // address of answer, which therefore has to outlive this call.
    static Widget question = nullptr;
    static int answer = QUERY_WAITING;
    if (!question) {
        BusyCursor(true);
        Arg args[1];
        XtSetArg(args[0], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL);
        question = XmCreateQuestionDialog(vekApp->AppShell(), XtText("confirmDeleteWin"), args, 1);
        if (vekApp->questionPixmap)
            XtVaSetValues(question, XmNsymbolPixmap, vekApp->questionPixmap, nullptr);
        XtAddCallback(question, XmNokCallback, QueryAnswerCB, &answer);
        XtAddCallback(question, XmNcancelCallback, QueryAnswerCB, &answer);
        XtAddCallback(question, XmNhelpCallback, VekAppC::DoHelp, XtText("helpcard"));
        XmAddWMProtocolCallback(XtParent(question), vekApp->deleteWindowAtom, QueryCloseCB,
                                &answer);
        BusyCursor(false);
    }
    ShowDialogOver(question, shell);
    // Blocks until there is an answer; anything other than OK keeps the entries.
    return QueryLoop(question, &answer) == QUERY_OK;
}

// ---- Callbacks.

void EntryListWinC::DoAdd(Widget, XtPointer self, XtPointer)
{
    static_cast<EntryListWinC*>(self)->Edit(EntryMode::Add);
}

void EntryListWinC::DoInsert(Widget, XtPointer self, XtPointer)
{
    static_cast<EntryListWinC*>(self)->Edit(EntryMode::Insert);
}

void EntryListWinC::DoModify(Widget, XtPointer self, XtPointer)
{
    static_cast<EntryListWinC*>(self)->Edit(EntryMode::Modify);
}

void EntryListWinC::DoRemove(Widget, XtPointer self, XtPointer)
{
    static_cast<EntryListWinC*>(self)->RemoveSelected();
}

// The first selected item becomes current, and this must come before the calls below, which work
// from it. An editor open for Modify is refilled from the newly selected entry. One open for
// Insert keeps its typed text, and only the place of insertion follows the selection.
void EntryListWinC::SelectChanged(void*, void* self)
{
    EntryListWinC* me = static_cast<EntryListWinC*>(self);
    const VItemListC& selected = me->vbox->SelectedItems();
    me->current = selected.Size() ? selected[0] : nullptr;
    me->UpdateButtons();
    if (me->entryWin->IsShown() && selected.Size() == 1 && me->mode == EntryMode::Modify)
        me->Edit(EntryMode::Modify);
}

void EntryListWinC::ItemOpened(void* item, void* self)
{
    EntryListWinC* me = static_cast<EntryListWinC*>(self);
    // Edit takes its entry from current, which SelectChanged sets, so the selection has to come
    // first.
    me->vbox->SelectItemOnly(static_cast<VItemC*>(item));
    me->Edit(EntryMode::Modify);
}
