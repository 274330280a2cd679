// The key/value list dialog: an ordered two-column list of entries (key
// and value) with Add, Insert, Modify and Remove, an entry editor, and the
// bookkeeping of every change since the last Apply, so that Apply hands
// the record only the differences.  A subclass fills the list from its
// record (Fill) and writes the differences (Apply).
//
// Each entry is an item named by its key with four fields: key, value, and
// key and value as last applied.  Removed entries stay alive in the deleted
// list until Apply destroys them.  Cancel (Done, and OK's Done step)
// forgets the pending changes and fills the list from the record again, in
// the record's order, so that a cancelled edit never reorders the entries.
#ifndef QRV_PREFDIALOGS_ENTRYLISTWINC_H
#define QRV_PREFDIALOGS_ENTRYLISTWINC_H

#include "foundation/StringListC.h"
#include "foundation/VItemListC.h"
#include "prefdialogs/PrefWinC.h"

#include <memory>

class EntryWinC;
class FieldViewC;
class TBoxC;
class VBoxC;
class VItemC;

enum class EntryMode { Idle = 0, Add = 1, Modify = 2, Insert = 3 };

class EntryListWinC : public PrefWinC {
public:
    EntryListWinC(Widget parent, const char* name);
    ~EntryListWinC() override;

    // Undoes the pending changes and hides the dialog.
    virtual void Cancel();
    void Done() override { Cancel(); }

    TBoxC* TaskBox() const { return taskBox.get(); }
    VBoxC* ViewBox() const { return vbox; }
    EntryWinC* EntryWin() const { return entryWin.get(); }
    const VItemListC& Items() const { return items; }
    const StringListC& Names() const { return names; }
    Widget AddButton() const { return addPB; }
    Widget InsertButton() const { return insertPB; }
    Widget ModifyButton() const { return modifyPB; }
    Widget RemoveButton() const { return removePB; }

    // A view-box comparison that keeps the items list's order.
    static int CompareByPosition(const void* a, const void* b);

    // "Are you sure?" before a removal; true for yes.
    bool ConfirmRemoval();

protected:
    // Makes the items from the record, in its order, and shows them.
    virtual void Fill() = 0;

    // A toggle at the dialog's top right, above the list; with help.
    Widget AddTopToggle(const char* name);
    VItemC* MakeItem(const StringC& key, const StringC& value);
    void ShowItems();
    // Every item taken out of the view and shown again.
    void Redisplay();
    // After the differences went into the record: the deleted entries die,
    // the lists empty, and every entry's applied state is its current one.
    void SettlePending();
    // Every entry destroyed, the lists empty.
    void DiscardItems();
    // Views into the item's fields, NUL-terminated, valid until they change.
    static CharSpanC KeyOf(const VItemC* item);
    static CharSpanC ValueOf(const VItemC* item);

    VItemListC items;
    VItemListC added;
    VItemListC modified;
    VItemListC deleted;
    StringListC names;

private:
    void BuildTaskBox();
    void BuildButtons();
    void UpdateButtons();
    void Edit(EntryMode how);
    void AddAt(unsigned index, EntryMode how);
    void ModifyCurrent();
    void RemoveSelected();
    bool ExistingKey(const StringC& key, EntryMode how);
    static void DoAdd(Widget w, XtPointer self, XtPointer callData);
    static void DoInsert(Widget w, XtPointer self, XtPointer callData);
    static void DoModify(Widget w, XtPointer self, XtPointer callData);
    static void DoRemove(Widget w, XtPointer self, XtPointer callData);
    static void EntryDone(void* entryWin, void* self);
    static void SelectChanged(void* box, void* self);
    static void ItemOpened(void* item, void* self);

    std::unique_ptr<TBoxC> taskBox;
    VBoxC* vbox = nullptr;
    std::unique_ptr<FieldViewC> fieldView;
    int viewIndex = 0;
    Widget addPB = nullptr;
    Widget removePB = nullptr;
    Widget modifyPB = nullptr;
    Widget insertPB = nullptr;
    std::unique_ptr<EntryWinC> entryWin;
    VItemC* current = nullptr;
    EntryMode mode = EntryMode::Idle;
};

#endif
