// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/MsgRowSearch.h"

#include "app/MailAppC.h"
#include "app/MainWinC.h"
#include "app/MsgItemC.h"
#include "mailstore/FolderC.h"
#include "shell/VekShellC.h"
#include "prefs/GeneralPrefC.h"
#include "toolkit/FieldViewC.h"
#include "toolkit/VBoxC.h"
#include "windows/ReadWinC.h"

#include <string>

// Runs the caller's test over the rows shown in the main window's message box and presents what
// matches. Each search fetches the box first and gives up without a message when there is none;
// the helpers called later use mailApp unchecked and rely on that. Next and previous make at most
// one full turn through the rows, while find all scans once from the top. The position belongs to
// the caller and carries the place from one call to the next.
void RingFindBell()
{
    if (mailApp && mailApp->DisplayOpen())
        XBell(mailApp->display, GeneralPrefs().bellVolume);
}

SearchPassC::SearchPassC(FolderC* held) : folder(held)
{
    if (folder) {
        folder->KeepStorageOpen(true);
        folder->HoldIndexRewrites(true);
    }
}

SearchPassC::~SearchPassC()
{
    // Undone in the reverse order, so the held index rewrites are released while the storage is
    // still kept open.
    if (folder) {
        folder->HoldIndexRewrites(false);
        folder->KeepStorageOpen(false);
    }
}

static VBoxC* Box()
{
    return mailApp && mailApp->MainWin() ? mailApp->MainWin()->MsgVBox() : nullptr;
}

static ReadWinC* UnpinnedReadWin()
{
    PtrListC& windows = mailApp->ReadWindows();
    for (unsigned i = 0; i < windows.Size(); ++i) {
        ReadWinC* window = static_cast<ReadWinC*>(*windows[i]);
        if (window->IsShown() && !window->IsPinned())
            return window;
    }
    return nullptr;
}

// In the reading window when one is free, else in the list.
static void ShowFound(VBoxC* box, MsgItemC* row, bool selectAlone)
{
    // A free reading window takes the message and the list's selection is left alone here; the
    // caller's position then remembers the place.
    if (ReadWinC* window = UnpinnedReadWin()) {
        mailApp->DisplayMessage(row->Msg(), window);
        return;
    }
    if (box->CurrentView())
        box->CurrentView()->ShowItem(row);
    if (selectAlone)
        box->SelectItemOnly(row);
}

static void ReportNoMatch(VekShellC& dialog, VBoxC* box, bool deselect)
{
    if (deselect)
        box->DeselectAll();
    dialog.Message("No match");
    RingFindBell();
}

// The index of the single selected row among the shown ones; -1 when not
// exactly one is selected, count when that one is not shown.
static int SelectedIndex(VBoxC* box)
{
    const VItemListC& selected = box->SelectedItems();
    if (selected.Size() != 1)
        return -1;
    const VItemListC& rows = box->DisplayedItems();
    for (unsigned i = 0; i < rows.Size(); ++i)
        if (rows[i] == selected[0])
            return static_cast<int>(i);
    // One past the last index, so it differs from -1 and both directions can tell a hidden
    // selection from none.
    return static_cast<int>(rows.Size());
}

static bool Test(VBoxC* box, int index, const RowTestT& test)
{
    // The index must lie within the shown rows; callers reduce it modulo their count.
    return test(static_cast<MsgItemC*>(box->DisplayedItems()[static_cast<unsigned>(index)]));
}

bool FindNextRow(VekShellC& dialog, int& position, const RowTestT& test)
{
    VBoxC* box = Box();
    if (!box)
        return false;
    int count = static_cast<int>(box->DisplayedItems().Size());
    int selected = SelectedIndex(box);
    // A single selected row outranks the remembered position. With 5 rows and row 4 selected,
    // start is 5 and wraps to 0 below, as it does for a hidden selection.
    int start = selected >= 0 ? selected + 1 : position;
    if (start < 0 || start >= count)
        start = 0;
    // The selected row itself is tested last: with 5 rows and row 1 selected the order is 2, 3, 4,
    // 0, 1.
    for (int step = 0; step < count; ++step) {
        int k = (start + step) % count;
        if (Test(box, k, test)) {
            position = k + 1 < count ? k + 1 : 0;
            ShowFound(box, static_cast<MsgItemC*>(box->DisplayedItems()[k]), true);
            return true;
        }
    }
    position = 0;
    ReportNoMatch(dialog, box, true);
    return false;
}

bool FindPrevRow(VekShellC& dialog, int& position, const RowTestT& test, bool keepOnMiss)
{
    VBoxC* box = Box();
    if (!box)
        return false;
    int count = static_cast<int>(box->DisplayedItems().Size());
    int selected = SelectedIndex(box);
    int start = position;
    // From the first row, or from a selected row that is not shown, the search goes on at the last
    // row.
    if (selected >= 0)
        start = selected > 0 && selected < count ? selected - 1 : count - 1;
    // In an empty list this leaves -1, but the loop then never runs, so nothing is divided by a
    // zero count.
    if (start < 0 || start >= count)
        start = count - 1;
    for (int step = 0; step < count; ++step) {
        // Adding count before the second remainder keeps k from going negative: start 1, step 3
        // and count 5 give -2, then 3.
        int k = ((start - step) % count + count) % count;
        if (Test(box, k, test)) {
            position = k > 0 ? k - 1 : count - 1;
            ShowFound(box, static_cast<MsgItemC*>(box->DisplayedItems()[k]), true);
            return true;
        }
    }
    if (!keepOnMiss)
        position = 0;
    ReportNoMatch(dialog, box, true);
    return false;
}

bool FindRow(VekShellC& dialog, int& position, RowDirection direction, const RowTestT& test)
{
    return direction == RowDirection::Next ? FindNextRow(dialog, position, test)
                                           : FindPrevRow(dialog, position, test);
}

bool FindAllRows(VekShellC& dialog, int& position, const RowTestT& test)
{
    VBoxC* box = Box();
    if (!box)
        return false;
    position = 0;
    // Held until the matching call at the end; the only early return comes before it, so the two
    // stay paired.
    box->DeferRefresh(true);
    box->DeselectAll(false);
    // The shown rows are distinct: each match is appended without a look
    // for it among the matches before (quadratic in a folder of matches).
    VItemListC matching;
    const VItemListC& rows = box->DisplayedItems();
    for (unsigned i = 0; i < rows.Size(); ++i)
        if (test(static_cast<MsgItemC*>(rows[i])))
            matching.AppendNew(rows[i]);
    box->SelectItems(matching, false);
    unsigned n = matching.Size();
    if (n > 0) {
        std::string text = std::to_string(n) + (n > 1 ? " items selected" : " item selected");
        dialog.Message(text.c_str());
        // Selecting this row alone would undo the selection of all the matches just made.
        ShowFound(box, static_cast<MsgItemC*>(matching[0]), false);
    } else {
        // The old selection was already cleared above, so it is not cleared again.
        ReportNoMatch(dialog, box, false);
    }
    box->DeferRefresh(false);
    mailApp->MainWin()->EnableButtons();
    return n > 0;
}
