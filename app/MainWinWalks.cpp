// The walks from a message to the next or previous one that passes a test,
// over the rows the message list shows (or its selection), or over the
// folder's messages when the folder is not the one shown.
// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/MainWinC.h"

#include "app/MainWinP.h"
#include "app/MsgItemC.h"
#include "content/AddressC.h"
#include "content/MsgListC.h"
#include "mailstore/FolderC.h"
#include "toolkit/VBoxC.h"

#include <strings.h>

// Finds the nearest message before or after a given one that passes a test. The eight public walks
// each supply a direction and a test; Walk steps through the rows on display or selected or, for a
// folder not shown, through the folder's own list. The starting message is not tested, the search
// does not wrap round, and null means that nothing was found. The tests may rely on a start that
// is not null.
MsgC* MainWinC::Walk(MsgC* message, bool forward, bool (*test)(MsgC*, MsgC*))
{
    if (!message)
        return nullptr;
    FolderC* folder = message->Folder();
    int step = forward ? 1 : -1;
    if (folder && folder == curFolder && folder->active) {
        VBoxC* box = MsgVBox();
        const VItemListC& rows = walkSelection ? box->SelectedItems() : box->DisplayedItems();
        // A start without a row, or outside the selection when walkSelection is set, ends the walk
        // at once.
        int at = message->Item() ? rows.IndexOf(message->Item()) : rows.nullIndex;
        if (at == rows.nullIndex)
            return nullptr;
        // The index is signed so that walking back from row 0 gives -1 and stops the loop.
        for (int i = at + step; i >= 0 && i < static_cast<int>(rows.Size()); i += step) {
            MsgC* candidate = static_cast<MsgItemC*>(rows[i])->Msg();
            if (test(candidate, message))
                return candidate;
        }
        return nullptr;
    }
    if (!folder)
        return nullptr;
    MsgListC& list = *folder->msgList;
    int at = list.IndexOf(message);
    if (at == list.nullIndex)
        return nullptr;
    for (int i = at + step; i >= 0 && i < static_cast<int>(list.Size()); i += step) {
        if (test(list[i], message))
            return list[i];
    }
    return nullptr;
}

// The second parameter is unused and is there only to fit the signature Walk expects.
static bool IsShowable(MsgC* candidate, MsgC*)
{
    return !candidate->IsSet(MSG_DELETED | MSG_PARTIAL | MSG_VIEWED);
}

static bool IsUnread(MsgC* candidate, MsgC*)
{
    return !candidate->IsSet(MSG_DELETED | MSG_READ);
}

static bool SpansEqualIgnoringCase(const CharSpanC& a, const CharSpanC& b)
{
    // Lengths are compared first, so strncasecmp is bounded for both spans; empty spans match
    // without their data being touched.
    return a.length == b.length && (a.length == 0 || strncasecmp(a.data, b.data, a.length) == 0);
}

static bool SameSender(MsgC* candidate, MsgC* start)
{
    if (candidate->IsPartial() || !candidate->From())
        return false;
    // start->From() is used unchecked, so this test may only be run after HasSender has accepted
    // the start.
    return SpansEqualIgnoringCase(candidate->From()->address, start->From()->address);
}

static bool SameSubject(MsgC* candidate, MsgC* start)
{
    if (candidate->IsPartial())
        return false;
    const char* a = candidate->ThreadKey();
    const char* b = start->ThreadKey();
    // A missing key counts as an empty one, so messages without a key match each other.
    return strcasecmp(a ? a : "", b ? b : "") == 0;
}

// An empty address is refused too, as it would match every other empty one.
static bool HasSender(MsgC* message)
{
    return message && message->From() && message->From()->address.length > 0;
}

MsgC* MainWinC::NextMsg(MsgC* message)
{
    return Walk(message, true, IsShowable);
}

MsgC* MainWinC::PrevMsg(MsgC* message)
{
    return Walk(message, false, IsShowable);
}

MsgC* MainWinC::NextUnreadMsg(MsgC* message)
{
    return Walk(message, true, IsUnread);
}

MsgC* MainWinC::PrevUnreadMsg(MsgC* message)
{
    return Walk(message, false, IsUnread);
}

MsgC* MainWinC::NextSenderMsg(MsgC* message)
{
    return HasSender(message) ? Walk(message, true, SameSender) : nullptr;
}

MsgC* MainWinC::PrevSenderMsg(MsgC* message)
{
    return HasSender(message) ? Walk(message, false, SameSender) : nullptr;
}

MsgC* MainWinC::NextSubjectMsg(MsgC* message)
{
    // Needs no guard like HasSender: Walk rejects a null message and SameSubject copes with a
    // missing key.
    return Walk(message, true, SameSubject);
}

MsgC* MainWinC::PrevSubjectMsg(MsgC* message)
{
    return Walk(message, false, SameSubject);
}
