// Messages that windows, compositions and running operations hold while
// their folder reads its storage again: kept out of the list until the
// scan has found them again, then handed over and deleted.  Every discard
// of a folder's messages passes DeleteAllMsgs, every scan's end
// MarkScanned, so no re-read frees a message under its holders.
#include "mailstore/FolderC.h"

#include "mailstore/MsgC.h"
#include "mailstore/StoreAppHostC.h"

// Out of the counts, the index file and the message box: only its holders
// reach the message now.
void FolderC::LeaveList(MsgC* message)
{
    MsgGone(message);
    message->SetInCounts(false);
    index.DropEntry(message);
    message->DropItem();
}

void FolderC::KeepForHolders(MsgC* message)
{
    LeaveList(message);
    heldMsgs.push_back(message);
}

void FolderC::DiscardMsg(MsgC* message)
{
    if (StoreAppHost().HoldsMessage(message)) {
        LeaveList(message);
        StoreAppHost().ReplaceMessage(message, nullptr);
    }
    delete message;
}

void FolderC::MarkScanned()
{
    scanned = true;
    HandOverHeldMsgs();
}

void FolderC::HandOverHeldMsgs()
{
    std::vector<MsgC*> held;
    held.swap(heldMsgs);
    for (MsgC* old : held) {
        StoreAppHost().ReplaceMessage(old, FoundAgain(old));
        delete old;
    }
}

// The message of the list that is old read again: the one with its
// Message-ID, and of several the one of its body's size.  Null when it is
// gone, or when it has no id to be known by.
MsgC* FolderC::FoundAgain(MsgC* old) const
{
    CharSpanC id = old->Id();
    if (id.length == 0)
        return nullptr;
    MsgC* found = nullptr;
    for (unsigned i = 0; i < msgList->Size(); ++i) {
        MsgC* message = (*msgList)[i];
        if (message->Id().Compare(id) != 0)
            continue;
        if (!found)
            found = message;
        else if (message->BodyBytes() == old->BodyBytes())
            return message;
    }
    return found;
}
