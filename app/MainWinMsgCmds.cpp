// What the Message menu and the message popup do: composing and answering,
// reading and walking, saving, printing and filtering, deleting and
// undeleting, the status marks, selecting and finding.
// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/MainWinP.h"

#include "app/MainWinActions.h"
#include "app/MainWinC.h"
#include "app/MainWinHostC.h"
#include "app/MenuLabels.h"
#include "app/MsgFindWinC.h"
#include "app/MsgItemC.h"
#include "app/PipeWinC.h"
#include "app/PrintWinC.h"
#include "app/SaveMgrC.h"
#include "app/UndelWinC.h"
#include "content/MsgListC.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/SortMgrC.h"
#include "prefs/GeneralPrefC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"
#include "windows/SendWinC.h"

#include <cstring>

// Carries out what is chosen from the message items of the menu bar and the popup. The table at
// the end pairs item names with handlers, each given the window, the widget and a popup flag; a
// handler serving several items reads the widget's name to tell them apart. The handlers find what
// to act on through Targets or directly in popupMsg, then hand it to the send window, the save
// manager or the window's own delete and undelete calls. They share popupMsg and popupOnSelection,
// which say what the popup was posted over, and lastDeleted, the rows the undelete handlers
// restore or forget.
VItemListC MainWinP::Targets(bool popup) const
{
    if (popup && !pub->popupOnSelection) {
        VItemListC rows;
        // A popup message that has no row gives an empty list, so callers must cope with no rows
        // even from the popup.
        if (pub->popupMsg && pub->popupMsg->Item())
            rows.Add(pub->popupMsg->Item());
        return rows;
    }
    return msgVBox->SelectedItems();
}

// The cast is unchecked, so only rows that are MsgItemC may be passed, as those of the message box
// are taken to be.
static MsgC* MsgOf(VItemC* row)
{
    return static_cast<MsgItemC*>(row)->Msg();
}

// Null when nothing is targeted; Reply relies on that to avoid asking for a send window.
static MsgC* FirstTarget(const MainWinP& win, bool popup)
{
    VItemListC rows = win.Targets(popup);
    return rows.Size() > 0 ? MsgOf(rows[0]) : nullptr;
}

// Whether a quick button hangs below the message popup.
static bool InMsgPopup(const MainWinP& win, Widget w)
{
    // The quick buttons' callback gets no popup flag, so the answer comes from the widget tree.
    // The climb starts at the button itself and ends either at the parent of msgPU or, for a
    // button in the menu bar, at the null parent above the topmost widget.
    Widget popupShell = XtParent(win.msgPU);
    for (; w; w = XtParent(w))
        if (w == popupShell)
            return true;
    return false;
}

// ---- Composing and answering.

static void Compose(MainWinP& win, Widget, bool)
{
    if (SendWinC* sender = win.App().GetSendWin())
        sender->Show();
}

// Four menu items share this handler. "msgReplyAllIncPB" holds both "All" and "Inc" and so passes
// true twice, while "msgReplyPB" passes false twice.
static void Reply(MainWinP& win, Widget w, bool popup)
{
    const char* name = XtName(w);
    // One message is answered at a time: popupMsg from the popup, even when it was posted over a
    // selection, otherwise the first selected row's message.
    MsgC* message = popup ? win.pub->popupMsg : FirstTarget(win, false);
    SendWinC* sender = message ? win.App().GetSendWin() : nullptr;
    if (sender)
        sender->Reply(message, std::strstr(name, "All") != nullptr,
                      std::strstr(name, "Inc") != nullptr);
}

// Keeps the order of the rows; the list is empty when there is no target, and Forward and Resend
// then do nothing.
static MsgListC TargetMessages(const MainWinP& win, bool popup)
{
    VItemListC rows = win.Targets(popup);
    MsgListC messages;
    for (unsigned i = 0; i < rows.Size(); i++)
        messages.Add(MsgOf(rows[i]));
    return messages;
}

static void Forward(MainWinP& win, Widget w, bool popup)
{
    MsgListC messages = TargetMessages(win, popup);
    SendWinC* sender = messages.Size() > 0 ? win.App().GetSendWin() : nullptr;
    // Only the name tells the two forward items apart: "msgForward822PB" passes true,
    // "msgForwardPB" false.
    if (sender)
        sender->Forward(messages, std::strstr(XtName(w), "822") != nullptr);
}

static void Resend(MainWinP& win, Widget, bool popup)
{
    MsgListC messages = TargetMessages(win, popup);
    SendWinC* sender = messages.Size() > 0 ? win.App().GetSendWin() : nullptr;
    if (sender)
        sender->Resend(messages);
}

// ---- Reading and walking.

static void Read(MainWinP& win, Widget, bool popup)
{
    VItemListC rows = win.Targets(popup);
    if (rows.Size() == 0)
        return;
    // Of several targets only the first is displayed, and true is passed here so that the walks
    // can keep to the selection; a single target passes false. Walk chooses between the selected
    // and the displayed rows by walkSelection.
    win.pub->SetWalkSelection(rows.Size() > 1);
    win.App().DisplayMessage(MsgOf(rows[0]));
}

// Navigate compares these names exactly with the widget's name, so they must match the entries in
// msgActions. The header fixes the size at eight: with an entry removed but the size kept, the
// last name would be null and reach strcmp.
const MsgWalkT msgWalks[8] = {
    {"msgNextPB", &MainWinC::NextMsg},
    {"msgNextUnreadPB", &MainWinC::NextUnreadMsg},
    {"msgNextSenderPB", &MainWinC::NextSenderMsg},
    {"msgNextSubjectPB", &MainWinC::NextSubjectMsg},
    {"msgPrevPB", &MainWinC::PrevMsg},
    {"msgPrevUnreadPB", &MainWinC::PrevUnreadMsg},
    {"msgPrevSenderPB", &MainWinC::PrevSenderMsg},
    {"msgPrevSubjectPB", &MainWinC::PrevSubjectMsg},
};

// The walk starts from the message being read when there is exactly one, otherwise from the edge
// of the selection in the walk's direction. With neither, the first or last displayed row is
// opened whatever the item asks for: "msgNextSenderPB" then simply opens the first row.
void MainWinP::Navigate(const char* item)
{
    App().RestartMailTimer(false);
    // The first seven characters decide the direction, so the unread, sender and subject variants
    // of "msgNext" count as forward too.
    bool forward = std::strncmp(item, "msgNext", 7) == 0;
    bool plainNext = std::strcmp(item, "msgNextPB") == 0;
    const VItemListC& reading = pub->ReadItems();
    const VItemListC& selection = msgVBox->SelectedItems();
    const VItemListC& shown = msgVBox->DisplayedItems();
    // Must be matched by the call at the end under the same condition; an early return added in
    // between would leave the refresh deferred.
    if (plainNext)
        msgVBox->DeferRefresh(true);
    MsgC* result = nullptr;
    MsgC* start = nullptr;
    if (reading.Size() == 1)
        start = MsgOf(reading[0]);
    else if (selection.Size() > 0)
        start = MsgOf(forward ? selection.Last() : selection.First());
    if (start) {
        // start was fetched above because this empties the selection it may have come from.
        if (plainNext && reading.Size() != 1)
            msgVBox->DeselectAll();
        for (const MsgWalkT& walk : msgWalks)
            if (std::strcmp(walk.name, item) == 0)
                result = (pub->*walk.walk)(start);
    } else if (shown.Size() > 0) {
        result = MsgOf(forward ? shown.First() : shown.Last());
    }
    // A walk that finds nothing leaves the display as it was.
    if (result)
        App().DisplayMessage(result);
    if (plainNext)
        msgVBox->DeferRefresh(false);
}

static void Walk(MainWinP& win, Widget w, bool)
{
    win.Navigate(XtName(w));
}

// ---- Saving.

static bool DeleteAfterSave()
{
    return GeneralPrefs().deleteAfterSave;
}

// The popup branch hands popupMsg over directly instead of going through Targets, so a message
// without a row can still be saved. The other save handlers and Delete split the two cases the
// same way.
static void SaveDefault(MainWinP& win, Widget, bool popup)
{
    SaveMgrC* saver = win.App().SaveMgr();
    if (popup && !win.pub->popupOnSelection) {
        if (win.pub->popupMsg)
            saver->SaveMsgToFolder(win.pub->popupMsg, saver->defFolderName, DeleteAfterSave());
        return;
    }
    VItemListC rows = win.Targets(false);
    saver->SaveMsgsToFolder(rows, saver->defFolderName, DeleteAfterSave());
}

// Each message goes to its own default folder; with deleteAfterSave only
// the messages that were saved are deleted, together at the end.
static void SaveByPattern(MainWinP& win, Widget, bool popup)
{
    SaveMgrC* saver = win.App().SaveMgr();
    if (popup && !win.pub->popupOnSelection) {
        if (win.pub->popupMsg)
            saver->SaveMsgToFolder(win.pub->popupMsg, saver->defFolderName, DeleteAfterSave());
        return;
    }
    // SetDefaultFolder leaves its choice in defFolderName, which SaveDefault also reads. The old
    // name is kept here and put back after the loop, so that one save by pattern does not change
    // where later default saves go.
    StringC kept = saver->defFolderName;
    VItemListC rows = win.Targets(false);
    VItemListC saved;
    for (unsigned i = 0; i < rows.Size(); i++) {
        MsgC* message = MsgOf(rows[i]);
        saver->SetDefaultFolder(message);
        // Passing false keeps the save from deleting, whatever the preference says; a message
        // whose save fails is left out of saved and so survives.
        if (saver->SaveMsgToFolder(message, saver->defFolderName, false))
            saved.Add(rows[i]);
    }
    saver->defFolderName = kept;
    if (DeleteAfterSave() && saved.Size() > 0)
        win.pub->DeleteMsgs(saved);
}

// Into every selected folder in order; only the last one moves.
static void SaveToSelected(MainWinP& win, Widget, bool popup)
{
    SaveMgrC* saver = win.App().SaveMgr();
    FolderListC folders = win.SelectedFolders();
    bool single = popup && !win.pub->popupOnSelection;
    VItemListC rows = win.Targets(popup);
    // Stays set over the whole loop, so that the recent pulldowns are rebuilt at most once, by
    // EndFiling. Each path from here must reach that call, or the flag stays set.
    win.filing = true;
    for (unsigned i = 0; i < folders.Size(); i++) {
        // With three folders and deleteAfterSave on, i = 0 and 1 give false and i = 2 gives true,
        // since 2 + 1 == 3.
        bool remove = DeleteAfterSave() && i + 1 == folders.Size();
        // For a lone popup message rows is not used, and without a popupMsg nothing is saved to
        // any folder.
        if (single && win.pub->popupMsg)
            saver->SaveMsg(win.pub->popupMsg, folders[i], remove);
        else if (!single)
            saver->SaveMsgs(rows, folders[i], remove);
    }
    win.EndFiling();
}

// The common end of the recent and quick items, whose callbacks differ only in where the folder
// name and the popup flag come from.
static void SaveToNamed(MainWinP& win, const StringC& name, bool popup)
{
    SaveMgrC* saver = win.App().SaveMgr();
    if (popup && !win.pub->popupOnSelection) {
        if (win.pub->popupMsg)
            saver->SaveMsgToFolder(win.pub->popupMsg, name, DeleteAfterSave());
        return;
    }
    VItemListC rows = win.Targets(false);
    saver->SaveMsgsToFolder(rows, name, DeleteAfterSave());
}

// The item's label is taken as the folder name, so anything added to the label would change the
// folder saved to. clientData carries only the window, hence a second callback for the popup's
// menu to pass true.
void MainWinP::SaveRecentCB(Widget w, XtPointer clientData, XtPointer)
{
    SaveToNamed(*static_cast<MainWinP*>(clientData), LabelText(w), false);
}

void MainWinP::PopupSaveRecentCB(Widget w, XtPointer clientData, XtPointer)
{
    SaveToNamed(*static_cast<MainWinP*>(clientData), LabelText(w), true);
}

void MainWinP::QuickSaveCB(Widget w, XtPointer clientData, XtPointer)
{
    auto* self = static_cast<MainWinP*>(clientData);
    SaveToNamed(*self, QuickFolderName(w), InMsgPopup(*self, w));
}

// The save manager's choosers, offering the move only where deleting is
// possible.
static void SaveChooser(MainWinP& win, Widget w, bool popup)
{
    SaveMgrC* saver = win.App().SaveMgr();
    // "msgSaveToFilePB" contains "ToFile" and opens the file chooser; "msgSaveToPB" does not and
    // opens the folder chooser.
    bool toFile = std::strstr(XtName(w), "ToFile") != nullptr;
    FolderC* current = win.pub->CurFolder();
    bool offerMove = current && current->writable;
    Widget parent = win.pub->Shell();
    if (popup && !win.pub->popupOnSelection) {
        MsgC* message = win.pub->popupMsg;
        if (message && toFile)
            saver->ShowSaveFileWin(message, parent, offerMove);
        else if (message)
            saver->ShowSaveFolderWin(message, parent, offerMove);
        return;
    }
    VItemListC rows = win.Targets(false);
    if (toFile)
        saver->ShowSaveFileWin(rows, parent, offerMove);
    else
        saver->ShowSaveFolderWin(rows, parent, offerMove);
}

// ---- Printing and filtering.

template <class WindowT>
static void ShowCommandWin(MainWinP& win, std::unique_ptr<WindowT>& window, bool popup)
{
    // An item from the menu bar does not concern the popup message, so one left from an earlier
    // popup is forgotten before the window is shown.
    if (!popup)
        win.pub->popupMsg = nullptr;
    // Made once and then reused, which is why the order frame has to be hidden explicitly below as
    // well as shown.
    if (!window)
        window.reset(new WindowT(win.pub->Shell()));
    unsigned selected = win.msgVBox->SelectedItems().Size();
    // The order frame is for two or more messages. With three rows selected, a popup over a
    // message outside the selection still hides it, because popupOnSelection is false.
    bool several = popup ? win.pub->popupOnSelection && selected > 1 : selected >= 2;
    if (several)
        window->ShowOrderFrame();
    else
        window->HideOrderFrame();
    window->Show(win.pub->Shell());
}

static void Print(MainWinP& win, Widget, bool popup)
{
    ShowCommandWin(win, win.printWin, popup);
}

static void Pipe(MainWinP& win, Widget, bool popup)
{
    ShowCommandWin(win, win.pipeWin, popup);
}

// ---- Deleting and undeleting.

static void Delete(MainWinP& win, Widget, bool popup)
{
    if (popup && !win.pub->popupOnSelection) {
        if (win.pub->popupMsg)
            win.pub->DeleteMsg(win.pub->popupMsg);
        return;
    }
    VItemListC rows = win.Targets(false);
    win.pub->DeleteMsgs(rows);
}

static void UndeleteLast(MainWinP& win, Widget, bool)
{
    win.pub->BusyCursor(true);
    // The restore works from a copy, so it does not depend on what happens to lastDeleted
    // meanwhile.
    VItemListC rows = win.lastDeleted;
    win.pub->UndeleteMsgs(rows);
    // Emptied so that choosing the item again does not restore the same rows twice.
    win.lastDeleted.RemoveAll();
    win.pub->UpdateTitle();
    win.pub->EnableButtons();
    win.pub->BusyCursor(false);
}

static void UndeleteSelected(MainWinP& win, Widget, bool)
{
    win.pub->BusyCursor(true);
    win.pub->ClearMessage();
    VItemListC rows = win.Targets(false);
    for (unsigned i = 0; i < rows.Size(); i++)
        static_cast<MsgItemC*>(rows[i])->ClearDeleted();
    // The whole batch is forgotten, even rows in it that were not selected here; "msgUndelLastPB"
    // has nothing to restore until lastDeleted is filled again.
    win.lastDeleted.RemoveAll();
    win.pub->UpdateTitle();
    win.pub->EnableButtons();
    win.pub->Message("Message(s) restored");
    win.pub->BusyCursor(false);
}

static void UndeletePopup(MainWinP& win, Widget w, bool popup)
{
    // Over a selection the targets are the selected rows, so UndeleteSelected does the work; it
    // ignores the flag passed on to it.
    if (win.pub->popupOnSelection) {
        UndeleteSelected(win, w, popup);
        return;
    }
    if (win.pub->popupMsg)
        win.pub->UndeleteMsg(win.pub->popupMsg);
    win.lastDeleted.RemoveAll();
    win.pub->UpdateTitle();
    win.pub->EnableButtons();
}

void MainWinP::ShowUndelWin()
{
    pub->BusyCursor(true);
    pub->ClearMessage();
    UndelWinC* undelete = App().GetUndelWin();
    undelete->Show();
    // Without a current folder the window is shown but its items are not set.
    if (FolderC* current = pub->CurFolder())
        undelete->SetItems(*current->deletedItems);
    pub->BusyCursor(false);
}

static void UndeleteList(MainWinP& win, Widget, bool)
{
    win.ShowUndelWin();
}

// ---- The status marks.

namespace {

// The kind of change an item makes. Only Set and Clear use the table's bit in ApplyMark; the other
// kinds have their change written out there.
enum class Mark { Read, Unread, New, Set, Clear, ClearAll };

struct StatusItemC {
    const char* suffix;  // after "msg" or "msgPU"
    Mark mark;
    uint32_t bit;
};

// One row serves both menus, since ApplyStatus strips the prefix before it compares. The suffixes
// must be unique: its search does not stop at a match, so a later duplicate would win.
const StatusItemC statusItems[] = {
    {"MarkReadPB", Mark::Read, MSG_READ},
    {"MarkUnreadPB", Mark::Unread, MSG_READ},
    {"MarkNewPB", Mark::New, MSG_NEW},
    {"SetSavedPB", Mark::Set, MSG_SAVED},
    {"SetRepliedPB", Mark::Set, MSG_REPLIED},
    {"SetForwardedPB", Mark::Set, MSG_FORWARDED},
    {"SetResentPB", Mark::Set, MSG_RESENT},
    {"SetPrintedPB", Mark::Set, MSG_PRINTED},
    {"SetFilteredPB", Mark::Set, MSG_FILTERED},
    {"ClearAllPB", Mark::ClearAll, 0},
    {"ClearSavedPB", Mark::Clear, MSG_SAVED},
    {"ClearRepliedPB", Mark::Clear, MSG_REPLIED},
    {"ClearForwardedPB", Mark::Clear, MSG_FORWARDED},
    {"ClearResentPB", Mark::Clear, MSG_RESENT},
    {"ClearPrintedPB", Mark::Clear, MSG_PRINTED},
    {"ClearFilteredPB", Mark::Clear, MSG_FILTERED},
};

// What ClearAll removes. Read and New are not among them, so clearing all marks leaves the read
// state alone. A flag given its own Set and Clear items must be added here too.
const uint32_t flagBits[] = {MSG_SAVED,  MSG_REPLIED, MSG_FORWARDED,
                             MSG_RESENT, MSG_PRINTED, MSG_FILTERED};

// Setting New clears Read, as the message's own rule has it.
void ApplyMark(MsgC* message, const StatusItemC& item)
{
    switch (item.mark) {
    case Mark::Read:
        message->SetRead();
        break;
    case Mark::Unread:
        // Both bits go, which leaves the message unread but no longer new, the state the title
        // counts separately from new mail.
        message->ClearNew();
        message->ClearRead();
        break;
    case Mark::New:
        message->SetNew();
        break;
    case Mark::Set:
        message->SetStatus(item.bit);
        break;
    case Mark::Clear:
        message->ClearStatus(item.bit);
        break;
    case Mark::ClearAll:
        for (uint32_t bit : flagBits)
            message->ClearStatus(bit);
        break;
    }
}

}  // namespace

void MainWinP::ApplyStatus(const char* name, bool popup)
{
    // Skips "msgPU" or "msg": "msgPUMarkReadPB" + 5 and "msgMarkReadPB" + 3 both give
    // "MarkReadPB". The flag must agree with the prefix and the name must be at least that long,
    // as the length is not checked.
    const char* suffix = name + (popup ? 5 : 3);
    const StatusItemC* item = nullptr;
    for (const StatusItemC& candidate : statusItems)
        if (std::strcmp(candidate.suffix, suffix) == 0)
            item = &candidate;
    // A name the table does not know changes nothing.
    if (!item)
        return;
    VItemListC rows = Targets(popup);
    // With several rows the box is refreshed once after the loop rather than row by row.
    bool many = rows.Size() > 1;
    if (many)
        msgVBox->DeferRefresh(true);
    for (unsigned i = 0; i < rows.Size(); i++) {
        ApplyMark(MsgOf(rows[i]), *item);
        static_cast<MsgItemC*>(rows[i])->UpdateStatus();
    }
    if (many)
        msgVBox->DeferRefresh(false);
    bool readState = item->mark == Mark::Read || item->mark == Mark::Unread ||
                     item->mark == Mark::New;
    FolderC* current = pub->CurFolder();
    SortMgrC* sorter = current ? current->SortMgr() : nullptr;
    // Sorting waits until each row has its new state. It is done only for the three read-state
    // marks, and only when the folder's order is threaded and has a status key; setting
    // MSG_PRINTED, say, never moves a row.
    if (readState && sorter && sorter->threaded && sorter->HasStatusKey())
        msgVBox->Sort();
    // The title shows new, unread and saved counts, so only marks that can change those refresh
    // it. "ClearSavedPB" qualifies by its bit and "SetPrintedPB" does not; ClearAll has bit 0 and
    // must be named, because it clears MSG_SAVED as well.
    bool counts = readState || item->bit == MSG_SAVED || item->mark == Mark::ClearAll;
    if (counts) {
        pub->UpdateTitle();
        pub->EnableButtons();
    }
}

static void StatusMark(MainWinP& win, Widget w, bool popup)
{
    win.ApplyStatus(XtName(w), popup);
}

// ---- Selecting and finding.

static void SelectRows(MainWinP& win, Widget, bool)
{
    win.pub->BusyCursor(true);
    // Selects just the rows on display, replacing the earlier selection.
    win.msgVBox->SelectItemsOnly(win.msgVBox->DisplayedItems());
    win.pub->BusyCursor(false);
}

static void DeselectRows(MainWinP& win, Widget, bool)
{
    win.pub->BusyCursor(true);
    win.msgVBox->DeselectAll();
    win.pub->BusyCursor(false);
}

// Local and IMAP folders are searched with toggles and dialogs of their
// own.
void MainWinP::FolderShown()
{
    // The dialog does not exist until Find is first used; before that there is nothing to tell.
    if (findWin)
        findWin->FolderChanged();
}

static void Find(MainWinP& win, Widget, bool)
{
    win.pub->BusyCursor(true);
    if (!win.findWin)
        win.findWin.reset(new MsgFindWinC(win.pub->Shell()));
    win.findWin->Show();
    win.pub->BusyCursor(false);
}

// Names must equal the widgets' names, because the shared handlers search or compare them. The
// null pair marks the end, so new entries go before it.
const MenuActionC msgActions[] = {
    {"msgComposePB", Compose},
    {"msgReplyPB", Reply},
    {"msgReplyIncPB", Reply},
    {"msgReplyAllPB", Reply},
    {"msgReplyAllIncPB", Reply},
    {"msgForwardPB", Forward},
    {"msgForward822PB", Forward},
    {"msgResendPB", Resend},
    {"msgReadPB", Read},
    {"msgNextPB", Walk},
    {"msgNextUnreadPB", Walk},
    {"msgNextSenderPB", Walk},
    {"msgNextSubjectPB", Walk},
    {"msgPrevPB", Walk},
    {"msgPrevUnreadPB", Walk},
    {"msgPrevSenderPB", Walk},
    {"msgPrevSubjectPB", Walk},
    {"msgSavePB", SaveDefault},
    {"msgSavePatPB", SaveByPattern},
    {"msgSaveSelPB", SaveToSelected},
    {"msgSaveToPB", SaveChooser},
    {"msgSaveToFilePB", SaveChooser},
    {"filePrintPB", Print},
    {"msgPrintPB", Print},
    {"msgPipePB", Pipe},
    {"msgDelPB", Delete},
    {"msgUndelLastPB", UndeleteLast},
    {"msgUndelSelPB", UndeleteSelected},
    {"msgPUUndelPB", UndeletePopup},
    {"msgUndelListPB", UndeleteList},
    {"msgMarkReadPB", StatusMark},
    {"msgMarkUnreadPB", StatusMark},
    {"msgMarkNewPB", StatusMark},
    {"msgSetSavedPB", StatusMark},
    {"msgSetRepliedPB", StatusMark},
    {"msgSetForwardedPB", StatusMark},
    {"msgSetResentPB", StatusMark},
    {"msgSetPrintedPB", StatusMark},
    {"msgSetFilteredPB", StatusMark},
    {"msgClearAllPB", StatusMark},
    {"msgClearSavedPB", StatusMark},
    {"msgClearRepliedPB", StatusMark},
    {"msgClearForwardedPB", StatusMark},
    {"msgClearResentPB", StatusMark},
    {"msgClearPrintedPB", StatusMark},
    {"msgClearFilteredPB", StatusMark},
    {"msgSelPB", SelectRows},
    {"msgDeselPB", DeselectRows},
    {"msgFindPB", Find},
    {nullptr, nullptr},
};
