// The walks over a row's thread chain that the threaded sort uses.
// Before any X header: X's macros (None, Status) clash with its names.
#include "mailstore/MsgC.h"

#include "app/MsgItemC.h"

// Answers questions about a thread by walking the links between its rows, and keeps nothing
// between calls. Each query goes back to the head first, so it gives the same answer from
// whichever row of the chain it is asked, then goes forward and passes over deleted rows. The row
// given must not be null, and the links must not form a ring, or the walks would never end.
MsgItemC* ThreadHead(MsgItemC* row)
{
    while (row->PrevInThread())
        row = row->PrevInThread();
    return row;
}

// The first row in the chain that is not deleted, or null.
static MsgItemC* FirstShown(MsgItemC* head)
{
    for (MsgItemC* row = head; row; row = row->NextInThread()) {
        if (!row->IsDeleted())
            return row;
    }
    return nullptr;
}

static MsgC* Representative(MsgItemC* row, bool newest)
{
    MsgItemC* head = ThreadHead(row);
    MsgItemC* first = FirstShown(head);
    // With every row deleted there is no date to compare, so the head stands in and the thread
    // still has a message.
    if (!first)
        return head->Msg();
    MsgC* best = first->Msg();
    for (MsgItemC* next = first->NextInThread(); next; next = next->NextInThread()) {
        if (next->IsDeleted())
            continue;
        time_t date = next->Msg()->Date();
        // Strict comparisons leave the earlier row in place on a tie: for dates 5, 3, 5 the newest
        // is the first row, not the third.
        if (newest ? date > best->Date() : date < best->Date())
            best = next->Msg();
    }
    return best;
}

MsgC* OldestInThread(MsgItemC* row)
{
    return Representative(row, false);
}

MsgC* NewestInThread(MsgItemC* row)
{
    return Representative(row, true);
}

bool ThreadHasNew(MsgItemC* row)
{
    for (MsgItemC* next = ThreadHead(row); next; next = next->NextInThread()) {
        if (!next->IsDeleted() && next->IsNew())
            return true;
    }
    return false;
}

bool ThreadHasUnread(MsgItemC* row)
{
    for (MsgItemC* next = ThreadHead(row); next; next = next->NextInThread()) {
        if (!next->IsDeleted() && next->IsUnread())
            return true;
    }
    return false;
}

long ThreadLines(MsgItemC* row)
{
    long sum = 0;
    for (MsgItemC* next = ThreadHead(row); next; next = next->NextInThread()) {
        // A chain whose rows are all deleted sums to 0.
        if (!next->IsDeleted())
            sum += next->Msg()->BodyLines();
    }
    return sum;
}

long ThreadBytes(MsgItemC* row)
{
    long sum = 0;
    for (MsgItemC* next = ThreadHead(row); next; next = next->NextInThread()) {
        if (!next->IsDeleted())
            sum += next->Msg()->BodyBytes();
    }
    return sum;
}
