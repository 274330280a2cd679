// A message's status bits and their letters, its number and its list row.
#include "mailstore/MsgC.h"

#include "mailstore/MsgListHostC.h"

// ---- Status.

void MsgC::StoreStatus(uint32_t now)
{
    // The folder needs the old word beside the new one to adjust its counts, so it is kept before
    // the store. An unchanged word, or a message outside the counts, is not reported.
    uint32_t was = status;
    status = now;
    if (inCounts && folder && was != now)
        folder->CountedStatusChanged(was, now);
}

void MsgC::NotifyIndex(bool notify)
{
    // A negative offset means there is no index line to rewrite. The folder is used untested:
    // SetStatus and ClearStatus return before this when there is none.
    if (notify && indexOffset >= 0 && folder->IsWritable())
        folder->RewriteIndexEntry(this);
}

void MsgC::SetStatus(uint32_t bits, bool notify)
{
    if (IsSet(bits))
        return;
    StoreStatus(status | bits);
    if (!folder)
        return;

    // Viewing a message that is already read only refreshes its row: no MSG_CHANGED, no index
    // write.
    if (bits == MSG_VIEWED) {
        if (IsSet(MSG_READ)) {
            if (msgItem)
                MsgListHost().UpdateMsgItem(msgItem);
            return;
        }
        // Viewing implies reading: a status of MSG_NEW ends as viewed, read and changed. One store
        // makes both moves, so the counts hear of them once.
        StoreStatus((status | MSG_READ | MSG_CHANGED) & ~static_cast<uint32_t>(MSG_NEW));
        if (!inHeaderScan)
            folder->MsgStatusChanged();
    } else {
        // New and read exclude each other, so setting either clears the other.
        if (bits & MSG_READ)
            StoreStatus(status & ~static_cast<uint32_t>(MSG_NEW));
        if (bits & MSG_NEW)
            StoreStatus(status & ~static_cast<uint32_t>(MSG_READ));
        if (!inHeaderScan) {
            // Compared for equality: a combination of bits is stored but reaches neither folder
            // call.
            if (bits == MSG_DELETED)
                folder->MsgDeleted(this);
            else if (bits == MSG_NEW || bits == MSG_READ)
                folder->MsgStatusChanged();
        }
        // Stored before NotifyIndex, so that the status already holds the bit when the line is
        // rewritten.
        StoreStatus(status | MSG_CHANGED);
    }
    NotifyIndex(notify);
    if (msgItem)
        MsgListHost().UpdateMsgItem(msgItem);
}

void MsgC::ClearStatus(uint32_t bits, bool notify)
{
    if (!IsSet(bits))
        return;
    StoreStatus(status & ~bits);
    if (!folder)
        return;

    if (bits != MSG_VIEWED) {
        if (!inHeaderScan) {
            if (bits == MSG_DELETED)
                folder->MsgUndeleted(this);
            else if (bits == MSG_NEW || bits == MSG_READ)
                folder->MsgStatusChanged();
        }
        // Clearing MSG_CHANGED itself must not set it again.
        if (bits != MSG_CHANGED)
            StoreStatus(status | MSG_CHANGED);
        NotifyIndex(notify);
    }
    if (msgItem)
        MsgListHost().UpdateMsgItem(msgItem);
}

void MsgC::SetNumber(int n)
{
    number = n;
    if (folder)
        folder->NumberChanged();
    if (msgItem)
        MsgListHost().UpdateMsgItem(msgItem);
}

void MsgC::CreateItem()
{
    if (!msgItem)
        msgItem = MsgListHost().CreateMsgItem(this);
}

void MsgC::DropItem()
{
    if (msgItem)
        MsgListHost().DeleteMsgItem(msgItem);
    // Keeps later updates off the deleted row and lets CreateItem make another.
    msgItem = nullptr;
}

void MsgC::StatusLetters(StringC& out) const
{
    if (IsSet(MSG_VIEWED))
        out += '*';
    if (IsSet(MSG_PARTIAL))
        out += 'm';
    else if (IsSet(MSG_MIME))
        out += 'M';
    // A read message gets no letter here, and 'U' means neither new nor read. A viewed, read MIME
    // message that was replied to gives "*M>".
    if (IsSet(MSG_NEW))
        out += 'N';
    else if (!IsSet(MSG_READ))
        out += 'U';
    static const struct {
        uint32_t bit;
        char letter;
    } letters[] = {
        {MSG_DELETED, 'D'}, {MSG_SAVED, 'S'},   {MSG_REPLIED, '>'},  {MSG_FORWARDED, 'F'},
        {MSG_RESENT, 'B'},  {MSG_PRINTED, 'P'}, {MSG_FILTERED, '|'},
    };
    for (const auto& entry : letters) {
        if (IsSet(entry.bit))
            out += entry.letter;
    }
}
