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
    if (NewMsgCount() == 0)
        return nullptr;
    for (unsigned i = msgList->Size(); i > 0; --i) {
        MsgC* message = (*msgList)[i - 1];
        if (message->IsNew() && !message->IsDeleted())
            return message;
    }
    return nullptr;
}

void FolderC::CountIn(MsgC* message) const
{
    counts.Add(message->Status());
    message->SetInCounts(true);
}

void FolderC::SettleCounts() const
{
    // The slots a removal has emptied but not yet closed are passed over.
    unsigned first = msgList->Size();
    while (first > 0 && (!(*msgList)[first - 1] || !(*msgList)[first - 1]->InCounts()))
        --first;
    for (unsigned i = first; i < msgList->Size(); ++i) {
        if (MsgC* message = (*msgList)[i])
            CountIn(message);
    }
}

const StatusCountsC& FolderC::StatusCounts() const
{
    SettleCounts();
    return counts;
}

void FolderC::MsgGone(MsgC* message)
{
    ++reshapes;
    if (message->InCounts())
        counts.Remove(message->Status());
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
    // Only the list's last messages may be missing from the counts.
    SettleCounts();
    msgList->Insert(newMsg, at < 0 ? msgList->Size() : static_cast<unsigned>(at) + 1);
    CountIn(newMsg);
    ++reshapes;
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

bool FolderC::StatusScan(StatusCountsC::Kind kind)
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
        return index.SummaryPasses(StatusCountsC::Test(kind));
    return StatusCounts().Of(kind) > 0;
}

bool FolderC::HasNewMsgs()
{
    return StatusScan(StatusCountsC::NEW);
}

bool FolderC::HasUnreadMsgs()
{
    return StatusScan(StatusCountsC::NOT_READ);
}

bool FolderC::HasDeletedMsgs()
{
    if (shownItems->Size() > 0 || deletedItems->Size() > 0)
        return deletedItems->Size() > 0;
    return StatusScan(StatusCountsC::DELETED);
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
