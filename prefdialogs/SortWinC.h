// The sort dialog "sortWin": the user switches on the keys in the order
// they are to apply, gives each its direction, chooses threading by the
// oldest or the newest message, and applies the result to the current
// folder, the selected folders, every folder or the default order.  The
// text it makes is the sort text of SortMgrC, keys in the order chosen,
// every word with its direction ("DATE(A) SUBJECT(D) THREAD(D)").
#ifndef QRV_PREFDIALOGS_SORTWINC_H
#define QRV_PREFDIALOGS_SORTWINC_H

#include "foundation/StringC.h"
#include "shell/WidgetListC.h"
#include "prefdialogs/PrefWinC.h"

#include <memory>

class FolderC;
class RowColC;
class SortMgrC;
class SortPrefC;

class SortWinC : public PrefWinC {
public:
    // One row: a key, or threading (no order label).
    struct EntryC {
        Widget label;
        Widget keyTB;
        Widget ascendTB;
        Widget descendTB;
        const char* word;
        int code;  // 0 for threading
    };

    SortWinC(Widget parent, SortPrefC& record);
    ~SortWinC() override;

    // Loads the dialog from the manager (null: starts with nothing chosen)
    // and shows it.
    void ShowFor(SortMgrC* manager);
    // False only when the selected folders are chosen and none is.
    bool Apply() override;

    // The sort text the choices make; empty for no key and no threading.
    StringC SortText() const;

    // The row of a toggle name ("dateTB", "threadTB"); null for others.
    const EntryC* Entry(const char* keyToggle) const;
    Widget FolderCurToggle() const { return folderCurTB; }
    Widget FolderSelToggle() const { return folderSelTB; }
    Widget FolderAllToggle() const { return folderAllTB; }
    Widget FolderDefToggle() const { return folderDefTB; }

private:
    static constexpr int keyCount = 8;

    void BuildKeys();
    Widget BuildThread();
    void BuildScope(Widget threadFrame);
    void BuildKeyRow(int row, const char* name, WidgetListC& cells);
    void Reset();
    void Load(SortMgrC* manager);
    void RefreshLabels();
    EntryC* Owner(Widget toggle);
    bool SetFolderKeys(FolderC* folder, const StringC& text);
    bool ApplySelected(const StringC& text, bool& resort);
    void ApplyAll();
    void ApplyDefault(const StringC& text);
    static void DoOrder(Widget w, XtPointer self, XtPointer callData);
    static void DoDirection(Widget w, XtPointer self, XtPointer callData);

    SortPrefC& record;
    std::unique_ptr<RowColC> keyRC;
    EntryC keys[keyCount] = {};
    EntryC thread = {};
    Widget folderCurTB = nullptr;
    Widget folderSelTB = nullptr;
    Widget folderAllTB = nullptr;
    Widget folderDefTB = nullptr;
    WidgetListC order;  // key toggles and "threadTB", in the order switched on
};

#endif
