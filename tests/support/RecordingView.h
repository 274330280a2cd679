// A view that draws nothing and records every call a view box makes of it,
// so the box's model can be tested without a display.  Activate gives every
// item of the box a record (its view-data word points to the view), and
// Deactivate takes them away, as real views do.
#ifndef QRV_TESTS_RECORDINGVIEW_H
#define QRV_TESTS_RECORDINGVIEW_H

#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"
#include "toolkit/ViewC.h"

#include <map>
#include <string>
#include <vector>

// Counts and logs the drawing, layout and item-change calls made on it, while pointer, key, focus
// and drag calls leave no trace and queries get fixed answers. Note feeds both the count per name
// and the ordered log; NoteBatch adds the size of the batch, and FlashItem the item. Activate and
// Deactivate also act outside these records: they set or clear the view data of the items in
// viewBox and switch active.
class RecordingView : public ViewC {
public:
    // Only the pointer to the button name is kept, so the string must outlive the view, as a
    // literal does.
    explicit RecordingView(VBoxC* box, const char* button = "recordingViewPB")
        : ViewC(box), buttonName(button)
    {
    }

    std::map<std::string, int> calls;
    std::vector<std::string> log;      // call names in order
    std::vector<unsigned> batchSizes;  // of AddItems and RemoveItems
    std::vector<VItemC*> flashed;

    // Looks the name up without inserting it, so a name not noted since the last Clear gives 0, as
    // does a call whose override is empty, such as ShowItem.
    int Count(const std::string& name) const
    {
        auto found = calls.find(name);
        return found == calls.end() ? 0 : found->second;
    }
    // Leaves active and the items' view data alone, so a test can activate the view, clear, and
    // count just what follows.
    void Clear()
    {
        calls.clear();
        log.clear();
        batchSizes.clear();
        flashed.clear();
    }

    void AddItem(VItemC*) override { Note("AddItem"); }
    void AddItems(const VItemListC& items) override { NoteBatch("AddItems", items); }
    const char* ButtonName() override { return buttonName; }
    void ItemFieldsChanged(VItemC*) override { Note("ItemFieldsChanged"); }
    void ItemLabelChanged(VItemC*) override { Note("ItemLabelChanged"); }
    void ItemPixmapsChanged(VItemC*) override { Note("ItemPixmapsChanged"); }
    void MarkChanged() override { Note("MarkChanged"); }
    void ItemsChanged(VItemC*) override { Note("ItemsChanged"); }
    Widget CreateDragIcon(VBoxDragDataC*) override { return nullptr; }
    void DropFinished() override {}
    VItemC* DropTarget() override { return nullptr; }
    void Redraw(const RectC&) override { Note("Redraw"); }
    void FlashItem(VItemC* item) override
    {
        Note("FlashItem");
        flashed.push_back(item);
    }
    void GetSize(int* width, int* height) override { *width = *height = 0; }
    void HandleMotion(XEvent*) override {}
    void HandleButtonPress(XEvent*) override {}
    void HandleButtonRelease(XEvent*) override {}
    void OpenItem(XEvent*) override {}
    void DragOver(XmDragProcCallbackStruct*) override {}
    void HandleKeyPress(XEvent*) override {}
    void ApplyPick() override {}
    void Deactivate() override
    {
        Note("Deactivate");
        for (unsigned i = 0; i < viewBox->AllItems().Size(); ++i)
            viewBox->AllItems()[i]->SetViewData(nullptr);
        active = 0;
    }
    void SetFocusItem(VItemC*) override {}
    VItemC* ItemAt(int, int) override { return nullptr; }
    void ItemsInRect(const RectC&, VItemListC&) override {}
    void Layout() override { Note("Layout"); }
    void Redisplay() override { Note("Redisplay"); }
    void RedrawItem(VItemC*) override { Note("RedrawItem"); }
    void RemoveItem(VItemC*) override { Note("RemoveItem"); }
    void RemoveItems(const VItemListC& items) override { NoteBatch("RemoveItems", items); }
    void ShowItem(VItemC*) override {}
    void Activate() override
    {
        Note("Activate");
        // Reaches the items in the box at this moment; AddItem and AddItems set no view data
        // themselves.
        for (unsigned i = 0; i < viewBox->AllItems().Size(); ++i)
            viewBox->AllItems()[i]->SetViewData(this);
        active = 1;
    }
    void Print(std::ostream&) const override {}
    bool Equals(const ViewC&) const override { return true; }
    int Compare(const ViewC&) const override { return 0; }

private:
    const char* buttonName;

    void Note(const char* name)
    {
        ++calls[name];
        log.push_back(name);
    }
    // A batch of three raises the count by one, adds one log entry and appends 3 to batchSizes; an
    // empty batch appends 0.
    void NoteBatch(const char* name, const VItemListC& items)
    {
        Note(name);
        batchSizes.push_back(items.Size());
    }
};

#endif
