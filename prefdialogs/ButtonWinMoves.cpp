// The button-bar editor's moves between and within its two lists: the
// arrow buttons, drag and drop, and the edit dialog's change of place.
#include "prefdialogs/ButtonWinC.h"

#include "foundation/ProcessSwitches.h"
#include "shell/XtText.h"
#include "prefdialogs/ButtonEditWinC.h"
#include "prefdialogs/TextDrop.h"

#include <Xm/DragDrop.h>
#include <Xm/List.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// XmString creation and strcmp both need a real C string, so a StringC whose data is null is read
// as "".
const char* Text(const StringC& s)
{
    return s.data ? s.data : "";
}

// Position is 1-based, and 0 appends. The list keeps its own copy of the item, so the XmString
// made here is freed here. The new row comes in unselected.
void InsertItem(Widget list, const StringC& text, int position)
{
    XmString item = XmStringCreateLocalized(const_cast<char*>(Text(text)));
    XmListAddItemUnselected(list, item, position);
    XmStringFree(item);
}

std::vector<int> SelectedPositions(Widget list)
{
    int* positions = nullptr;
    int count = 0;
    std::vector<int> selected;
    // False means that nothing is selected and no array was allocated. Otherwise the array belongs
    // to the caller, who must release it with XtFree.
    if (XmListGetSelectedPos(list, &positions, &count)) {
        selected.assign(positions, positions + count);
        XtFree(reinterpret_cast<char*>(positions));
    }
    return selected;
}

int SelectedCount(Widget list)
{
    int count = 0;
    XtVaGetValues(list, XmNselectedItemCount, &count, nullptr);
    return count;
}

// The list reads all the positions as they were before the call, so they need no adjusting for
// rows deleted earlier in the same batch. The vector is taken by value because Motif wants a
// non-const array.
void DeletePositions(Widget list, std::vector<int> positions)
{
    if (!positions.empty())
        XmListDeletePositions(list, positions.data(), static_cast<int>(positions.size()));
}

// Entries taken out leave null slots until the end of a move.
void RemoveEmptySlots(ButtonEntryListC& entries)
{
    entries.erase(std::remove(entries.begin(), entries.end(), nullptr), entries.end());
}

// Guards the step from a 1-based list position to the index position - 1; 0, negative and
// past-the-end positions fail.
bool InRange(int position, const ButtonEntryListC& entries)
{
    return position >= 1 && position <= static_cast<int>(entries.size());
}

}  // namespace

// Keeps each chosen entry's order equal to its 1-based place. EntryEdited relies on this, since it
// takes an order that differs from the saved one as a request to move.
void ButtonWinC::Renumber()
{
    short order = 1;
    for (auto& entry : chosen)
        entry->order = order++;
}

void ButtonWinC::FollowSelections()
{
    XtSetSensitive(addAB, SelectedCount(availList) > 0);
    XtSetSensitive(remAB, SelectedCount(userList) > 0);
}

// Moves the entries at these positions of the available list into the chosen one, keeping widget
// and vector in step row by row. With positions {2, 4} and insertAt 3, the first entry lands at 3
// and the second at 4. A position that is out of range or named twice is skipped.
void ButtonWinC::MoveToChosen(const std::vector<int>& positions, int insertAt)
{
    std::vector<int> moved;
    for (int position : positions) {
        if (!InRange(position, available) || !available[position - 1])
            continue;
        // Leaves a null slot instead of erasing, so that the positions still to come index the
        // right entries.
        std::unique_ptr<ButtonEntryC> entry = std::move(available[position - 1]);
        InsertItem(userList, entry->label, insertAt);
        if (insertAt > 0 && insertAt <= static_cast<int>(chosen.size()))
            chosen.insert(chosen.begin() + (insertAt - 1), std::move(entry));
        else
            chosen.push_back(std::move(entry));
        // The next entry goes below this one, which keeps the moved entries in their given order.
        // 0 stays 0, so that every one is appended.
        if (insertAt > 0)
            insertAt++;
        moved.push_back(position);
    }
    RemoveEmptySlots(available);
    DeletePositions(availList, moved);
    Renumber();
}

// Takes entries out of the chosen list by position. The available list is sorted and its widget
// refilled from scratch, because the sort can put the newcomers at any row; the chosen list only
// loses rows, so deleting those positions is enough.
void ButtonWinC::MoveToAvailable(const std::vector<int>& positions)
{
    std::vector<int> moved;
    for (int position : positions) {
        if (!InRange(position, chosen) || !chosen[position - 1])
            continue;
        chosen[position - 1]->order = 1;
        available.push_back(std::move(chosen[position - 1]));
        moved.push_back(position);
    }
    SortAvailable();
    DeletePositions(userList, moved);
    RemoveEmptySlots(chosen);
    // Item for item with the entries, so a selection names the right one.
    XmListDeleteAllItems(availList);
    for (const auto& entry : available)
        InsertItem(availList, entry->path, 0);
    Renumber();
}

// Puts the moved entries, as a block, in front of the entry at the target row; a target of 0 or
// past the end puts them last. With A B C D, moving position 1 to target 3 gives B A C D, and
// moving position 4 to target 2 gives A D B C. A drop on the first moved row changes nothing.
void ButtonWinC::MoveWithinChosen(const std::vector<int>& positions, int target)
{
    if (positions.empty() || target == positions.front())
        return;
    ButtonEntryListC moved;
    for (int position : positions)
        if (InRange(position, chosen) && chosen[position - 1])
            moved.push_back(std::move(chosen[position - 1]));
    // Those above the target row stay above the moved ones.
    ButtonEntryListC reordered;
    // Entries moved out have left null slots, so the size and the target still refer to the rows
    // as they stood before the move. The nulls are carried over and removed afterwards.
    int count = static_cast<int>(chosen.size());
    int split = target > 0 && target <= count ? target - 1 : count;
    for (int i = 0; i < split; i++)
        reordered.push_back(std::move(chosen[i]));
    for (auto& entry : moved)
        reordered.push_back(std::move(entry));
    for (int i = split; i < count; i++)
        reordered.push_back(std::move(chosen[i]));
    RemoveEmptySlots(reordered);
    chosen = std::move(reordered);
    XmListDeleteAllItems(userList);
    for (const auto& entry : chosen)
        InsertItem(userList, entry->label, 0);
    Renumber();
}

void ButtonWinC::DoAdd(Widget, XtPointer self, XtPointer)
{
    ButtonWinC* me = static_cast<ButtonWinC*>(self);
    me->MoveToChosen(SelectedPositions(me->availList), 0);
    // The selected rows have just left this list, so nothing is left for the arrow to act on.
    XtSetSensitive(me->addAB, False);
}

void ButtonWinC::DoRemove(Widget, XtPointer self, XtPointer)
{
    ButtonWinC* me = static_cast<ButtonWinC*>(self);
    me->MoveToAvailable(SelectedPositions(me->userList));
    XtSetSensitive(me->remAB, False);
}

void ButtonWinC::DoSelect(Widget, XtPointer self, XtPointer)
{
    static_cast<ButtonWinC*>(self)->FollowSelections();
}

// ---- Drag and drop

void ButtonWinC::RegisterDropSite(Widget list)
{
    RegisterTextDropSite(list, DoDrop);
}

// The pointer's place is known only here, while the data arrives later in TransferProc, so y is
// kept in the dialog for DropLines. The dialog is found through the list's user data. A refused
// drop still goes through StartTextTransfer, but without a transfer procedure.
void ButtonWinC::DoDrop(Widget list, XtPointer, XtPointer callData)
{
    auto* drop = static_cast<XmDropProcCallbackStruct*>(callData);
    bool accepted = CheckTextDrop(*drop, list) == TextDropCheck::Accepted;
    if (accepted) {
        ButtonWinC* me = nullptr;
        XtVaGetValues(list, XmNuserData, &me, nullptr);
        me->dropY = drop->y;
    }
    StartTextTransfer(*drop, list, accepted ? TransferProc : nullptr);
}

void ButtonWinC::TransferProc(Widget, XtPointer clientData, Atom*, Atom* type, XtPointer value,
                              unsigned long* length, int* format)
{
    Widget list = static_cast<Widget>(clientData);
    Display* display = XtDisplay(list);
    std::vector<std::string> lines;
    if (value && type && *type == XInternAtom(display, "COMPOUND_TEXT", False))
        lines = CompoundTextLines(display, value, *length, *format);
    // The receiver owns the selection value, so it is freed whatever its type; XtFree accepts
    // null.
    XtFree(static_cast<char*>(value));
    ButtonWinC* me = nullptr;
    XtVaGetValues(list, XmNuserData, &me, nullptr);
    if (me)
        me->DropLines(list, lines);
}

// Gives the 1-based row of the first item with this text, or 0 when there is none.
static int ItemPosition(Widget list, const std::string& text)
{
    XmString item = XmStringCreateLocalized(const_cast<char*>(text.c_str()));
    int position = XmListItemPos(list, item);
    XmStringFree(item);
    return position;
}

// Turns the dropped text back into list positions and picks the move from source and target. A
// line is looked up among the chosen labels first and then among the available paths, so a text
// found in both counts as chosen. Available items dropped on their own list stay as they are.
void ButtonWinC::DropLines(Widget target, const std::vector<std::string>& lines)
{
    std::vector<int> positions;
    bool fromChosen = false;
    for (const std::string& line : lines) {
        int position = ItemPosition(userList, line);
        fromChosen = position > 0;
        if (!fromChosen)
            position = ItemPosition(availList, line);
        if (position > 0)
            positions.push_back(position);
    }
    if (target == userList) {
        int at = XmListYToPos(userList, dropY);
        // A drop that hits no row, such as one below the last item, means the end of the list.
        if (at < 1 || at > static_cast<int>(chosen.size()))
            at = 0;
        if (DebugLevel() >= 2)
            std::printf("%zu items dropped on used list at position %d\n", positions.size(), at);
        if (fromChosen)
            MoveWithinChosen(positions, at);
        else
            MoveToChosen(positions, at);
    } else if (fromChosen) {
        if (DebugLevel() >= 2)
            std::printf("%zu items dropped on available list\n", positions.size());
        MoveToAvailable(positions);
    }
    // The moves change selections without the lists' selection callbacks, so the arrows are set
    // again here.
    FollowSelections();
}

// ---- Editing one entry

void ButtonWinC::DoDefaultAction(Widget, XtPointer self, XtPointer callData)
{
    auto* chosenItem = static_cast<XmListCallbackStruct*>(callData);
    static_cast<ButtonWinC*>(self)->EditEntry(chosenItem->item_position);
}

void ButtonWinC::EditEntry(int position)
{
    if (!InRange(position, chosen))
        return;
    // The dialog is made at the first edit and kept. Its callback is added only then, so that one
    // apply calls EntryEdited once.
    if (!editWin) {
        editWin = std::make_unique<ButtonEditWinC>(shell);
        editWin->AddApplyCallback(EntryEditedCB, this);
    }
    // A plain pointer to an entry that chosen owns. It stays good while entries are reordered,
    // because only the unique_ptr moves and not the entry. The copy beside it lets EntryEdited
    // tell what has changed.
    editedEntry = chosen[position - 1].get();
    savedEntry = *editedEntry;
    editWin->Show(editedEntry);
}

void ButtonWinC::EntryEditedCB(void*, void* self)
{
    static_cast<ButtonWinC*>(self)->EntryEdited();
}

// Brings the list in line with an applied edit: first the label, then the place. The entry is
// looked up by address, as it may have changed rows since the dialog opened; if it has gone back
// to the available list, nothing happens.
void ButtonWinC::EntryEdited()
{
    auto found = std::find_if(chosen.begin(), chosen.end(),
                              [this](const auto& entry) { return entry.get() == editedEntry; });
    if (found == chosen.end())
        return;
    int position = static_cast<int>(found - chosen.begin()) + 1;
    if (std::strcmp(Text(editedEntry->label), Text(savedEntry.label)) != 0) {
        XmString item = XmStringCreateLocalized(const_cast<char*>(Text(editedEntry->label)));
        XmListReplaceItemsPos(userList, &item, 1, position);
        XmStringFree(item);
    }
    int count = static_cast<int>(chosen.size());
    // With three entries, an order of 9 becomes 3 and 0 becomes 1. The count is at least 1 here
    // because the entry was found, which std::clamp needs.
    editedEntry->order = static_cast<short>(std::clamp<int>(editedEntry->order, 1, count));
    if (editedEntry->order != savedEntry.order) {
        // Ownership is taken before the erase, which would otherwise destroy the entry. The new
        // place counts rows after the removal: in A B C, giving A the order 3 leaves B C and then
        // inserts at 3, for B C A.
        std::unique_ptr<ButtonEntryC> entry = std::move(*found);
        chosen.erase(found);
        XmListDeletePos(userList, position);
        int at = editedEntry->order;
        InsertItem(userList, entry->label, at);
        chosen.insert(chosen.begin() + (at - 1), std::move(entry));
        Renumber();
    }
    XtSetSensitive(remAB, SelectedCount(userList) > 0);
    // The edit dialog can apply again, and the next comparison must start from this state.
    savedEntry = *editedEntry;
}
