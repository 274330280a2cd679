// A folder's messages: lookups, counts, status tests and the changed mark.
#include "mailstore/FolderC.h"

#include "mailstore/FolderBoxHostC.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/MsgC.h"
#include "mailstore/MsgListHostC.h"

// ---- Messages and counts.

MsgC* FolderC::FindMsg(int number) const
{
    if (numbersChanged || numberIndexChanges != msgList->Changes()) {
        numberIndex.clear();
        numberIndex.reserve(msgList->Size());
        // emplace keeps the first message of a number.
        for (unsigned i = 0; i < msgList->Size(); ++i)
            numberIndex.emplace((*msgList)[i]->Number(), (*msgList)[i]);
        numberIndexChanges = msgList->Changes();
        numbersChanged = false;
    }
    auto hit = numberIndex.find(number);
    return hit == numberIndex.end() ? nullptr : hit->second;
}

MsgC* FolderC::LastNewMsg() const
{
    for (unsigned i = msgList->Size(); i > 0; --i) {
        MsgC* message = (*msgList)[i - 1];
        if (message->IsNew() && !message->IsDeleted())
            return message;
    }
    return nullptr;
}

static bool IsNewStatus(uint32_t s)
{
    return (s & MSG_NEW) && !(s & MSG_DELETED);
}

static bool IsUnreadStatus(uint32_t s)
{
    return !(s & (MSG_READ | MSG_DELETED));
}

static bool IsDeletedStatus(uint32_t s)
{
    return (s & MSG_DELETED) != 0;
}

static int CountMsgs(const MsgListC& list, bool (*test)(uint32_t))
{
    int n = 0;
    for (unsigned i = 0; i < list.Size(); ++i) {
        if (test(list[i]->Status()))
            ++n;
    }
    return n;
}

int FolderC::NewMsgCount() const
{
    return CountMsgs(*msgList, IsNewStatus);
}

int FolderC::UnreadMsgCount() const
{
    return CountMsgs(*msgList,
                     [](uint32_t s) { return !(s & (MSG_DELETED | MSG_READ | MSG_NEW)); });
}

int FolderC::SavedMsgCount() const
{
    return CountMsgs(*msgList, [](uint32_t s) { return (s & MSG_SAVED) != 0; });
}

int FolderC::DeletedMsgCount() const
{
    return CountMsgs(*msgList, IsDeletedStatus);
}

void FolderC::ShowAddedMsg(MsgC* message)
{
    message->CreateItem();
    if (!message->Item())
        return;
    InsertInThread(message->Item());
    shownItems->Add(message->Item());
    MsgListHost().AddMsgItem(message->Item());
}

void FolderC::ForgetPartialPiece(MsgC* message)
{
    ::ForgetPartialPiece(message);
}

bool FolderC::StoreReplacement(MsgC*)
{
    return true;
}

bool FolderC::ReadyToActivate()
{
    return true;
}

void FolderC::ReplaceMsg(MsgC* oldMsg, MsgC* newMsg)
{
    // A message that exists only here (a decrypted form) must be on the
    // server before the original may go.
    bool stored = StoreReplacement(newMsg);
    int at = msgList->IndexOf(oldMsg);
    msgList->Insert(newMsg, at < 0 ? msgList->Size() : static_cast<unsigned>(at) + 1);
    // An insertion in the middle may change which message comes first in
    // its thread.
    ForgetThreads();
    if (active) {
        MsgListHost().DeferMsgBoxRefresh(true);
        ShowAddedMsg(newMsg);
    }
    if (stored)
        oldMsg->SetStatus(MSG_DELETED);
    if (active) {
        if (stored)
            MsgListHost().DeleteMsg(oldMsg);
        if (newMsg->Item())
            MsgListHost().ScrollToMsgItem(newMsg->Item());
        MsgListHost().DeferMsgBoxRefresh(false);
    } else if (stored) {
        MsgDeleted(oldMsg);
    }
    UpdateIndex();
}

// ---- Status tests.

bool FolderC::StatusScan(bool (*test)(uint32_t status))
{
    // Not while busy: a scan in progress reaches here through the icon
    // (a joined message/partial set deletes its pieces), and a nested scan
    // would free the messages the outer one works on.
    if (!scanned && !IsBusy() && FolderPrefs().showFolderStatus && IndexFile().length > 0 &&
        !IndexIsCurrent()) {
        Lock(true);
        Scan();
        Lock(false);
    }
    if (!scanned)
        return index.SummaryPasses(test);
    for (unsigned i = 0; i < msgList->Size(); ++i) {
        if (test((*msgList)[i]->Status()))
            return true;
    }
    return false;
}

bool FolderC::HasNewMsgs()
{
    return StatusScan(IsNewStatus);
}

bool FolderC::HasUnreadMsgs()
{
    return StatusScan(IsUnreadStatus);
}

bool FolderC::HasDeletedMsgs()
{
    if (shownItems->Size() > 0 || deletedItems->Size() > 0)
        return deletedItems->Size() > 0;
    return StatusScan(IsDeletedStatus);
}

bool FolderC::IsChanged()
{
    return changed || HasDeletedMsgs();
}

void FolderC::SetLabelTag(bool isChanged, bool newMail)
{
    const char* tag = isChanged ? (newMail ? "bold-italic" : "bold")
                                : (newMail ? "italic" : "plain");
    FolderBoxHost().SetFolderIconLabelTag(icon, tag);
}

void FolderC::SetChanged(bool on)
{
    if (changed == on)
        return;
    changed = on;
    if (icon)
        SetLabelTag(IsChanged(), HasNewMsgs());
}
