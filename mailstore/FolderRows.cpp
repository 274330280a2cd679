// The rows of a folder's list: their order, the deleted ones, and the sort
// keys.
#include "mailstore/FolderC.h"

#include "mailstore/FolderPrefC.h"
#include "mailstore/MsgC.h"
#include "mailstore/MsgListHostC.h"
#include "mailstore/SortMgrC.h"
#include "mailstore/StoreSettingsC.h"

// ---- Row bookkeeping.

static int CompareItemNumbers(const void* a, const void* b)
{
    // A row without a message counts as number 0.
    MsgC* first = MsgListHost().ItemMsg(*static_cast<VItemC* const*>(a));
    MsgC* second = MsgListHost().ItemMsg(*static_cast<VItemC* const*>(b));
    int x = first ? first->Number() : 0;
    int y = second ? second->Number() : 0;
    return x < y ? -1 : (x > y ? 1 : 0);
}

void FolderC::SortShownItems()
{
    shownItems->Sort(CompareItemNumbers);
}

void FolderC::MsgStatusChanged()
{
    SetChanged(true);
    // Until the folder has been scanned, only the changed mark is set and the icon is left alone.
    if (scanned)
        UpdateIcon();
}

// Moves only the row; the message itself stays in msgList, so MsgUndeleted can bring the row back.
void FolderC::MsgDeleted(MsgC* message)
{
    if (VItemC* row = message->Item()) {
        deletedItems->Add(row);
        shownItems->Remove(row);
    }
    SetChanged(true);
    UpdateIcon();
}

void FolderC::MsgUndeleted(MsgC* message)
{
    if (VItemC* row = message->Item()) {
        deletedItems->Remove(row);
        shownItems->Add(row);
        // The returning row must go back to its place by message number.
        SortShownItems();
    }
    SetChanged(true);
    UpdateIcon();
}

// Moves the given rows that are in from to to; true when any was.
static bool MoveRows(VItemListC& rows, VItemListC& from, VItemListC& to)
{
    // Two passes: the first adds to the target while from is still whole, the second puts nulls in
    // from, which are squeezed out once at the end. With from A B C D and rows B D, the target
    // gains B and D, and from becomes A null C null, then A C.
    bool moved = false;
    for (unsigned i = 0; i < rows.Size(); ++i) {
        if (from.Includes(rows[i])) {
            to.Add(rows[i]);
            moved = true;
        }
    }
    if (!moved)
        return false;
    for (unsigned i = 0; i < rows.Size(); ++i) {
        int at = from.IndexOf(rows[i]);
        if (at >= 0)
            from.Replace(static_cast<VItemC*>(nullptr), static_cast<unsigned>(at));
    }
    from.RemoveNulls();
    return true;
}

void FolderC::ItemsDeleted(VItemListC& rows)
{
    if (!MoveRows(rows, *shownItems, *deletedItems))
        return;
    SetChanged(true);
    UpdateIcon();
}

void FolderC::ItemsUndeleted(VItemListC& rows)
{
    if (!MoveRows(rows, *deletedItems, *shownItems))
        return;
    SortShownItems();
    SetChanged(true);
    UpdateIcon();
}

// ---- Sort keys.

SortMgrC* FolderC::SortMgr() const
{
    // A null sortMgr means that the folder has no sort keys of its own.
    return sortMgr ? sortMgr : MsgListHost().DefaultSortMgr();
}

// Takes ownership of the manager and mirrors its text in the stored sort keys under the folder's
// name. Null returns the folder to the default order and removes its entry.
void FolderC::SetSortMgr(SortMgrC* manager)
{
    // The manager already held may be passed again; it must survive, as its text is read below.
    if (manager != sortMgr)
        delete sortMgr;
    sortMgr = manager;
    RuleDictC* keys = StoreSettings().FolderSortKeys();
    if (!keys)
        return;
    // Stays -1 when no entry has this folder's name, which leads to an added entry, or to nothing
    // for a null manager.
    int at = -1;
    for (unsigned i = 0; i < keys->Size(); ++i) {
        if ((*keys)[i]->key.Compare(name) == 0) {
            at = static_cast<int>(i);
            break;
        }
    }
    if (!manager) {
        if (at >= 0)
            keys->Remove(static_cast<unsigned>(at));
    } else if (at >= 0) {
        keys->ModifyAt(static_cast<unsigned>(at), manager->text);
    } else {
        keys->Add(RegexC(name.data ? name.data : ""), manager->text);
    }
}

// Changes only the folder's own manager; unlike SetSortMgr, it does not touch the stored sort
// keys.
void FolderC::SetSortKeys(const char* text)
{
    if (sortMgr)
        sortMgr->Set(text);
    else
        sortMgr = new SortMgrC(text);
}
