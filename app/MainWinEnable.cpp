// Which menu items of the main window may be used: EnableButtons after
// every change of folders, selections or message states, and the two
// popups' items as they are about to be posted.
// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/MainWinP.h"

#include "app/MainWinC.h"
#include "app/MainWinHostC.h"
#include "app/MenuLabels.h"
#include "app/MsgItemC.h"
#include "app/SaveMgrC.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "prefs/ButtonBarC.h"
#include "prefs/GeneralPrefC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"
#include "windows/ReadWinC.h"

namespace {

// What the sensitivity of the folder items depends on.
struct FolderStateC {
    // The Save Selected, Close Selected and similar items compare these two counts. None selected
    // turns them off, and Select All stays on while selected is below icons.
    unsigned selected = 0;  // B: selected icons
    unsigned icons = 0;     // T: every icon, the in-box's too
    // Covers the in-box, even when it is the current folder, and the open folders other than the
    // current one. One read-only folder among them turns off Save All and Delete All.
    bool otherReadOnly = false;
    bool selectedReadOnly = false;     // among the selected but the current
    bool anySelectedReadOnly = false;  // the current one too
    bool selectedChanged = false;
    // True when the in-box has changes, or when the current or another open folder has changes and
    // is writable. It decides Save All.
    bool anyChanged = false;
};

bool Writable(FolderC* folder)
{
    return folder->writable;
}

// Changes in a read-only folder cannot be saved, so they do not count as something to save.
bool WritableChanged(FolderC* folder)
{
    return folder->writable && folder->IsChanged();
}

// Gathers the facts in one pass over the open folders, so that EnableFolderItems can set its items
// with plain tests. The in-box and the current folder get their own steps around the loop. Both
// pointers may be null.
FolderStateC CountFolders(VBoxC* box, FolderC* current, FolderC* inBox)
{
    FolderStateC state;
    state.selected = box->SelectedItems().Size();
    state.icons = box->AllItems().Size();
    if (inBox) {
        state.otherReadOnly = !Writable(inBox);
        state.anyChanged = inBox->IsChanged();
    }
    if (current && WritableChanged(current))
        state.anyChanged = true;
    FolderListC& open = FolderPrefs().OpenFolders();
    for (unsigned i = 0; i < open.Size(); i++) {
        FolderC* folder = open[i];
        // The current folder is passed over here because its changes are counted above and its
        // selection below. Without this, selectedReadOnly would include it and would no longer
        // differ from anySelectedReadOnly.
        if (folder == current)
            continue;
        // A folder may have no icon, so the pointer is tested before the box is asked. Such a
        // folder still counts for the "other" flags, but never as selected.
        bool selected = folder->icon && box->SelectedItems().Includes(folder->icon);
        state.otherReadOnly |= !Writable(folder);
        state.anyChanged |= WritableChanged(folder);
        if (selected) {
            state.selectedReadOnly |= !Writable(folder);
            state.selectedChanged |= WritableChanged(folder);
        }
    }
    // Starts from the result for the other folders and then adds the current one if its icon is
    // selected. With a writable folder and a read-only current one selected, selectedReadOnly is
    // false and this is true.
    state.anySelectedReadOnly = state.selectedReadOnly;
    if (current && current->icon && box->SelectedItems().Includes(current->icon))
        state.anySelectedReadOnly |= !Writable(current);
    return state;
}

}  // namespace

// A name without a widget is passed over, so callers can list items without asking first whether
// they were made.
void MainWinP::Sensitize(const char* name, bool on)
{
    if (Widget w = Item(name))
        XtSetSensitive(w, on);
}

// Before the first EnableButtons only what needs no folder can be used.
void MainWinP::SetStartSensitivity()
{
    for (const char* name :
         {"folderOpenRecentCB", "folderActSysPB", "folderActSelPB", "folderSavePB",
          "folderSaveSelPB", "folderSaveAllPB", "folderCloseCurPB", "folderCloseSelPB",
          "folderCloseAllPB", "folderDelCurPB", "folderDelSelPB", "folderDelAllPB",
          "folderReadSelPB", "folderSelPB", "folderDeselPB", "filePrintPB"})
        Sensitize(name, false);
    // Message items are found by name, so a new item gets its start state from how it is named.
    // For example, msgReplyPB is turned off, while msgPUDelPB is left to MsgMenuCB, msgStatCB
    // stays on as a cascade, and msgComposePB stays on because it needs no folder.
    for (const auto& entry : items) {
        const std::string& name = entry.first;
        bool msgItem = name.compare(0, 3, "msg") == 0 && name.compare(0, 5, "msgPU") != 0;
        // The length is tested first because compare() throws when its start lies beyond the end,
        // which size() - 2 would do for a name of one letter.
        bool cascade = name.size() > 2 && name.compare(name.size() - 2, 2, "CB") == 0;
        if (msgItem && !cascade && name != "msgComposePB")
            XtSetSensitive(entry.second, False);
    }
}

void MainWinC::EnableButtons()
{
    priv->EnableButtons();
}

// Brings the main window's items up to date first, then the visible reading windows, then the
// button bar. It may be called at any time, since it returns at once when there is no active
// folder to judge by.
void MainWinP::EnableButtons()
{
    FolderC* current = pub->CurFolder();
    // The three methods called below use the current folder without testing it, so this test must
    // come first. It also keeps them from running during an exit or while a switch of folders is
    // half done.
    if (App().Exiting() || !current || !current->active)
        return;
    EnableFolderItems();
    EnableMsgItems();
    EnableNavigation();
    PtrListC& readers = App().ReadWindows();
    for (unsigned i = 0; i < readers.Size(); i++) {
        auto* reader = static_cast<ReadWinC*>(*readers[i]);
        if (reader->IsShown())
            reader->UpdateMenus();
    }
    if (pub->ButtonBar())
        pub->ButtonBar()->UpdateSensitivity();
}

// Needs a current folder that is not null, which EnableButtons has checked.
void MainWinP::EnableFolderItems()
{
    FolderC* current = pub->CurFolder();
    FolderStateC s = CountFolders(folderBox.get(), current, App().InBox());
    bool notInBox = !current->inBox;
    Sensitize("folderOpenRecentCB", GeneralPrefs().RecentFolders().Size() > 0);
    Sensitize("folderActSysPB", notInBox);
    // Only one folder can be made current, so two selected icons turn this off just as none does.
    Sensitize("folderActSelPB", s.selected == 1);
    Sensitize("folderSavePB", WritableChanged(current));
    // One changed folder is enough, but a single read-only one blocks the whole command. With a
    // changed writable folder and a read-only one selected, the item is off.
    Sensitize("folderSaveSelPB", s.selectedChanged && !s.selectedReadOnly);
    Sensitize("folderSaveAllPB", s.anyChanged && !s.otherReadOnly);
    Sensitize("folderReadSelPB", s.selected > 0);
    Sensitize("folderCloseCurPB", notInBox);
    Sensitize("folderCloseSelPB", s.selected > 0);
    // The in-box's icon is in the count, so there must be a second icon before there is a folder
    // to close.
    Sensitize("folderCloseAllPB", s.icons > 1);
    Sensitize("folderDelCurPB", notInBox && current->writable);
    // Every selected folder is tested, the current one too: deleting must
    // never reach a read-only folder.
    Sensitize("folderDelSelPB", s.selected > 0 && !s.anySelectedReadOnly);
    Sensitize("folderDelAllPB", s.icons > 1 && !s.otherReadOnly);
    Sensitize("folderSelPB", s.selected < s.icons);
    Sensitize("folderDeselPB", s.selected > 0);
}

static bool AnyDeleted(const VItemListC& rows)
{
    for (unsigned i = 0; i < rows.Size(); i++)
        if (static_cast<MsgItemC*>(rows[i])->Msg()->IsDeleted())
            return true;
    return false;
}

// Works from three counts: n selected rows, d displayed rows and g selected rows that are marked
// deleted. Like EnableFolderItems, it needs a current folder that is not null.
void MainWinP::EnableMsgItems()
{
    FolderC* current = pub->CurFolder();
    const VItemListC& selection = msgVBox->SelectedItems();
    unsigned n = selection.Size();
    unsigned d = msgVBox->DisplayedItems().Size();
    unsigned g = 0;
    // In a read-only folder the loop does not run and g stays 0. The test of g for undeleting
    // below therefore covers the folder's being writable as well.
    for (unsigned i = 0; current->writable && i < n; i++)
        if (static_cast<MsgItemC*>(selection[i])->Msg()->IsDeleted())
            g++;
    bool canSend = App().SendWinAvailable();
    bool recent = GeneralPrefs().RecentFolders().Size() > 0;
    // Printing asks for no deleted row in the selection on any folder, a
    // read-only one too.
    Sensitize("filePrintPB", n > 0 && !AnyDeleted(selection));
    Sensitize("msgComposePB", canSend);
    for (const char* name : {"msgReplyPB", "msgReplyIncPB", "msgReplyAllPB", "msgReplyAllIncPB"})
        Sensitize(name, canSend && n == 1);
    for (const char* name : {"msgForwardPB", "msgForward822PB", "msgResendPB"})
        Sensitize(name, canSend && n > 0);
    for (const char* name : {"msgReadPB", "msgSavePB", "msgSavePatPB", "msgSaveQuickCB",
                             "msgSaveToPB", "msgSaveToFilePB", "msgPrintPB", "msgPipePB"})
        Sensitize(name, n > 0);
    Sensitize("msgSaveRecentCB", n > 0 && recent);
    Sensitize("msgSaveSelPB", n > 0 && folderBox->SelectedItems().Size() > 0);
    // On when at least one selected row is not yet deleted. With 3 selected and 1 deleted, 1 < 3
    // turns it on; with all 3 deleted, or with nothing selected (0 < 0), it is off.
    Sensitize("msgDelPB", current->writable && g < n);
    Sensitize("msgUndelLastPB", lastDeleted.Size() > 0);
    // When deleted rows are hidden this stays off whatever g is; the undelete list item goes by
    // the folder's own list of deleted items instead.
    Sensitize("msgUndelSelPB", g > 0 && !GeneralPrefs().hideDeleted);
    Sensitize("msgUndelListPB", current->deletedItems->Size() > 0);
    Sensitize("msgStatCB", n > 0 && current->writable);
    Sensitize("msgSelPB", n < d);
    Sensitize("msgDeselPB", n > 0);
    Sensitize("msgFindPB", d > 0);
}

// Each walk item is sensitive when its walk from the start message finds
// one: the message being read, else the one selected.
void MainWinP::EnableNavigation()
{
    const VItemListC& reading = pub->ReadItems();
    const VItemListC& selection = msgVBox->SelectedItems();
    // Stays null when neither list holds exactly one message, and then all the walk items are off.
    // With two messages being read and one row selected, the selected row is the start.
    MsgC* start = nullptr;
    if (reading.Size() == 1)
        start = static_cast<MsgItemC*>(reading[0])->Msg();
    else if (selection.Size() == 1)
        start = static_cast<MsgItemC*>(selection[0])->Msg();
    // Each entry pairs an item's name with a method of MainWinC, called here through its pointer.
    // The test of start comes first, so no walk is run from a null message.
    for (const MsgWalkT& walk : msgWalks)
        Sensitize(walk.name, start && (pub->*walk.walk)(start));
}

// Shows on the item where a save would go by default, judged by the first selected message. The
// selection must therefore be settled before the call. The item may be null; the default folder is
// then still updated.
void MainWinP::UpdateSaveLabel(Widget item)
{
    const VItemListC& selection = msgVBox->SelectedItems();
    MsgC* first = selection.Size() > 0 ? static_cast<MsgItemC*>(selection[0])->Msg() : nullptr;
    SaveMgrC* saver = App().SaveMgr();
    // Sets the defFolderName read on the next line, so the two must stay in this order. With
    // nothing selected it is called with null.
    saver->SetDefaultFolder(first);
    StringC name = saver->defFolderName;
    App().AbbreviateFolderName(name);
    if (item)
        SetLabelText(item, ("To: " + name).data);
}

// A changed selection affects both the items' sensitivity and the folder named on the save item,
// so both are brought up to date here.
void MainWinP::MsgSelectCB(void*, void* clientData)
{
    auto* self = static_cast<MainWinP*>(clientData);
    self->pub->EnableButtons();
    self->UpdateSaveLabel(self->Item("msgSavePB"));
}

// Tells whether some row's deleted mark equals the one asked for: false finds a row that can still
// be deleted, true finds one that can be undeleted.
static bool AnyRow(const VItemListC& rows, bool deleted)
{
    for (unsigned i = 0; i < rows.Size(); i++)
        if (static_cast<MsgItemC*>(rows[i])->Msg()->IsDeleted() == deleted)
            return true;
    return false;
}

// Prepares the message popup for the row under the pointer. It records in popupMsg and
// popupOnSelection what the popup's commands are to act on, then sets the items and the title to
// match.
void MainWinP::MsgMenuCB(void* item, void* clientData)
{
    auto* self = static_cast<MainWinP*>(clientData);
    auto* row = static_cast<MsgItemC*>(item);
    MainWinC* window = self->pub;
    const VItemListC& selection = self->msgVBox->SelectedItems();
    window->popupMsg = row->Msg();
    // The popup stands for the selection only if at least two rows are selected and this row is
    // one of them. With three rows selected and the pointer on a fourth, it stands for that fourth
    // row alone.
    window->popupOnSelection = selection.Size() >= 2 && selection.Includes(row);
    bool onSelection = window->popupOnSelection;
    bool canSend = self->App().SendWinAvailable();
    // A reply answers one message, so it is off for a selection, while forwarding and resending
    // below also work for several.
    for (const char* name :
         {"msgPUReplyPB", "msgPUReplyIncPB", "msgPUReplyAllPB", "msgPUReplyAllIncPB"})
        self->Sensitize(name, canSend && !onSelection);
    for (const char* name : {"msgPUForwardPB", "msgPUForward822PB", "msgPUResendPB"})
        self->Sensitize(name, canSend);
    FolderC* current = window->CurFolder();
    bool writable = current && current->writable;
    bool deleted = row->Msg()->IsDeleted();
    // A mixed selection turns on both delete and undelete. A single row turns on just the one that
    // would change its mark.
    self->Sensitize("msgPUDelPB", writable && (onSelection ? AnyRow(selection, false) : !deleted));
    self->Sensitize("msgPUUndelPB", writable && (onSelection ? AnyRow(selection, true) : deleted));
    self->Sensitize("msgPUStatCB", writable);
    if (onSelection) {
        SetLabelText(self->msgPULabel, "Selected messages");
    } else {
        SetLabelText(self->msgPULabel, (StringC("Message: ") + row->Msg()->Number()).data);
        // The row becomes the selection before UpdateSaveLabel runs, since the label is worked out
        // from the first selected message. The answer to onSelection was taken earlier and is not
        // affected by this.
        self->msgVBox->SelectItemOnly(row);
    }
    self->UpdateSaveLabel(self->Item("msgPUSavePB"));
    self->Sensitize("msgPUSaveSelPB", self->folderBox->SelectedItems().Size() > 0);
    self->Sensitize("msgPUSaveRecentCB", GeneralPrefs().RecentFolders().Size() > 0);
}

// Does for the folder popup what MsgMenuCB does for messages: two or more selected icons including
// this one make it act on the selection, otherwise it acts on this folder alone.
void MainWinP::FolderMenuCB(void* item, void* clientData)
{
    auto* self = static_cast<MainWinP*>(clientData);
    auto* icon = static_cast<VItemC*>(item);
    MainWinC* window = self->pub;
    const VItemListC& selection = self->folderBox->SelectedItems();
    auto* folder = static_cast<FolderC*>(icon->UserData());
    window->popupFolder = folder;
    window->popupOnSelection = selection.Size() >= 2 && selection.Includes(icon);
    if (window->popupOnSelection) {
        // This list holds just the selected icons that belong to an entry of OpenFolders(), so an
        // icon without such a folder has no say in the flags.
        FolderListC chosen = self->SelectedFolders();
        bool changed = false;
        bool readOnly = false;
        for (unsigned i = 0; i < chosen.Size(); i++) {
            changed |= chosen[i]->IsChanged();
            readOnly |= !chosen[i]->writable;
        }
        // Only one folder can be current, so activating is off for a selection. Saving needs one
        // changed folder and no read-only one.
        self->Sensitize("folderPUActPB", false);
        self->Sensitize("folderPUSavePB", changed && !readOnly);
        self->Sensitize("folderPUDelPB", !readOnly);
        self->Sensitize("folderPUClosePB", true);
        SetLabelText(self->folderPULabel, "Selected folders");
        return;
    }
    // The icon may carry no folder, so the pointer is tested before its fields are read.
    bool isInBox = folder && folder->inBox;
    self->Sensitize("folderPUActPB", folder != window->CurFolder());
    self->Sensitize("folderPUSavePB", folder && folder->IsChanged() && folder->writable);
    self->Sensitize("folderPUClosePB", !isInBox);
    self->Sensitize("folderPUDelPB", !isInBox);
    SetLabelText(self->folderPULabel, ("Folder: " + icon->Label()).data);
    self->folderBox->SelectItemOnly(icon);
}
