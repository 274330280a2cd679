// Before any X header: X's macros (None, Status) clash with its names.
#include "mailstore/MsgC.h"

#include "app/CompareMsgItems.h"

#include "app/MsgItemC.h"
#include "content/AddressC.h"
#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"
#include "foundation/Trace.h"
#include "mailstore/FolderC.h"
#include "mailstore/SortKeyC.h"
#include "mailstore/SortKeyListC.h"
#include "mailstore/SortMgrC.h"

#include <cstring>

namespace {

// Comparing rather than subtracting avoids overflow with large dates or sizes and gives exactly
// -1, 0 or 1.
template <typename T>
int ThreeWay(T a, T b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Negating is enough to turn the order round, because callers pass results from ThreeWay; equal
// stays 0.
int Reversed(int result, const SortKeyC& key)
{
    return key.reverse ? -result : result;
}

// New before unread before read.
int StatusClass(bool isNew, bool isUnread)
{
    return isNew ? 0 : (isUnread ? 1 : 2);
}

// Looks at the first entry alone: a list whose first address is empty counts as having none.
bool HasAddress(const AddressC* list)
{
    return list && list->address.length > 0;
}

// What an address key compares: the text the message's row keeps, or for a
// message without a row the text made into scratch; null without an address.
const StringC* AddressSortText(MsgC* message, MsgItemC::SortAddress which, StringC& scratch)
{
    // The row's kept text spares making it again for each comparison.
    if (auto* row = dynamic_cast<MsgItemC*>(message->Item()))
        return row->AddressSortText(which);
    const AddressC* list = which == MsgItemC::SortAddress::To ? message->To() : message->From();
    if (!HasAddress(list))
        return nullptr;
    MsgItemC::AddressText(list, scratch);
    // The result points into the caller's string, so it holds only until that string is used
    // again.
    return &scratch;
}

// Messages without the address go first whatever the direction; the
// others by the address's display text.
int CompareAddresses(MsgC* a, MsgC* b, MsgItemC::SortAddress which, const SortKeyC& key,
                     StringC& textA, StringC& textB)
{
    // Both texts are in use at once, so the two scratch strings must be different objects.
    const StringC* first = AddressSortText(a, which, textA);
    const StringC* second = AddressSortText(b, which, textB);
    // Two messages without the address are equal. If only a has one the result is 1, putting a
    // after b, and it skips Reversed so that a descending key leaves the order the same.
    if (!first || !second)
        return (first != nullptr) == (second != nullptr) ? 0 : (first ? 1 : -1);
    return Reversed(ThreeWay(first->Compare(*second), 0), key);
}

int CompareSubjects(MsgC* a, MsgC* b, const SortKeyC& key)
{
    // A missing thread key compares as an empty string. Unlike a missing address it follows the
    // key's direction: first when ascending, last when reversed.
    const char* keyA = a->ThreadKey() ? a->ThreadKey() : "";
    const char* keyB = b->ThreadKey() ? b->ThreadKey() : "";
    return Reversed(ThreeWay(CharSpanC(keyA).Compare(CharSpanC(keyB)), 0), key);
}

// The keys that compare two single messages, the representatives of two
// threads included.
int CompareMessages(const SortKeyC& key, MsgC* a, MsgC* b, StringC& textA, StringC& textB)
{
    switch (key.code) {
    case SORT_NUMBER:
        return Reversed(ThreeWay(a->Number(), b->Number()), key);
    case SORT_STATUS:
        // A new message against a read one compares 0 with 2 and gives -1, or 1 when the key is
        // reversed.
        return Reversed(ThreeWay(StatusClass(a->IsNew(), a->IsUnread()),
                                 StatusClass(b->IsNew(), b->IsUnread())),
                        key);
    case SORT_SENDER:
        return CompareAddresses(a, b, MsgItemC::SortAddress::From, key, textA, textB);
    case SORT_TO:
        return CompareAddresses(a, b, MsgItemC::SortAddress::To, key, textA, textB);
    case SORT_SUBJECT:
        return CompareSubjects(a, b, key);
    case SORT_DATE:
        return Reversed(ThreeWay(a->Date(), b->Date()), key);
    case SORT_LINES:
        return Reversed(ThreeWay(a->BodyLines(), b->BodyLines()), key);
    case SORT_BYTES:
        return Reversed(ThreeWay(a->BodyBytes(), b->BodyBytes()), key);
    default:
        // A code without a case compares equal, which leaves the decision to the next key.
        return 0;
    }
}

const char* MsgKeyLabel(int code)
{
    // Indexed by the sort code, so the order must follow the SORT_ values from 0 up to SORT_BYTES;
    // a new code needs its label here.
    static const char* const labels[] = {"thread",  "number", "status", "sender", "TO",
                                         "subject", "date",   "lines",  "bytes"};
    return code >= 0 && code <= SORT_BYTES ? labels[code] : nullptr;
}

// The wording follows what CompareThreadsBy really compares: newest or oldest is named just for
// the keys that pick one message. Null, for an unknown code, suppresses the trace line.
const char* ThreadKeyLabel(int code, bool newest)
{
    switch (code) {
    case 0:
        return "thread of thread";
    case SORT_NUMBER:
        return newest ? "number of newest in thread" : "number of oldest in thread";
    case SORT_STATUS:
        return "status of thread";
    case SORT_SENDER:
        return newest ? "sender of newest in thread" : "sender of oldest in thread";
    case SORT_TO:
        return newest ? "TO of newest in thread" : "TO of oldest in thread";
    case SORT_SUBJECT:
        return "subject of thread";
    case SORT_DATE:
        return newest ? "date of newest in thread" : "date of oldest in thread";
    case SORT_LINES:
        return "lines in thread";
    case SORT_BYTES:
        return "bytes in thread";
    default:
        return nullptr;
    }
}

void TraceComparison(const char* label, MsgItemC* a, MsgItemC* b, int result)
{
    // Tested first, so that a sort without tracing does no more work here.
    if (!label || !Tracing(4))
        return;
    const char* sign = result < 0 ? " < " : (result > 0 ? " > " : " = ");
    Trace(4, "Using %s, msg %4d%smsg %4d", label, a->Msg()->Number(), sign, b->Msg()->Number());
}

// Number, sender, TO and date belong to a single message, so one message stands for each thread.
// Status, lines and bytes are taken over the whole thread, and the subject from the two items
// passed.
int CompareThreadsBy(const SortKeyC& key, MsgItemC* a, MsgItemC* b, bool newest, StringC& textA,
                     StringC& textB)
{
    switch (key.code) {
    case SORT_NUMBER:
    case SORT_SENDER:
    case SORT_TO:
    case SORT_DATE: {
        // The same choice is made for both threads. If a thread has dates 10 and 50 and another 20
        // and 30, the first comes later by newest (50 against 30) and earlier by oldest (10
        // against 20).
        MsgC* first = newest ? NewestInThread(a) : OldestInThread(a);
        MsgC* second = newest ? NewestInThread(b) : OldestInThread(b);
        return CompareMessages(key, first, second, textA, textB);
    }
    case SORT_STATUS:
        // A new message anywhere in the thread puts it in class 0, and failing that an unread one
        // in class 1.
        return Reversed(ThreeWay(StatusClass(ThreadHasNew(a), ThreadHasUnread(a)),
                                 StatusClass(ThreadHasNew(b), ThreadHasUnread(b))),
                        key);
    case SORT_SUBJECT:
        return CompareSubjects(a->Msg(), b->Msg(), key);
    case SORT_LINES:
        return Reversed(ThreeWay(ThreadLines(a), ThreadLines(b)), key);
    case SORT_BYTES:
        return Reversed(ThreeWay(ThreadBytes(a), ThreadBytes(b)), key);
    default:
        return 0;
    }
}

}  // namespace

int CompareMsgs(const SortKeyC& key, MsgItemC* a, MsgItemC* b)
{
    // Kept from call to call: sorting compares many times.
    static StringC textA;
    // Two separate buffers, because both address texts are alive during one comparison. Being
    // static, they also make this function unfit for calls from several threads at once.
    static StringC textB;
    int result = CompareMessages(key, a->Msg(), b->Msg(), textA, textB);
    TraceComparison(MsgKeyLabel(key.code), a, b, result);
    return result;
}

int CompareThreads(const SortKeyC& key, MsgItemC* a, MsgItemC* b, bool newest)
{
    static StringC textA;
    static StringC textB;
    int result = CompareThreadsBy(key, a, b, newest, textA, textB);
    TraceComparison(ThreadKeyLabel(key.code, newest), a, b, result);
    return result;
}

// A comparison function of the kind qsort takes: each argument points to an array element, itself
// a VItemC pointer. It must be read as that type first and then cast down to MsgItemC.
int CompareMsgItems(const void* a, const void* b)
{
    MsgItemC* first = static_cast<MsgItemC*>(*static_cast<VItemC* const*>(a));
    MsgItemC* second = static_cast<MsgItemC*>(*static_cast<VItemC* const*>(b));
    // The first item's folder supplies the keys for both, so the two items must come from the same
    // folder.
    SortMgrC* manager = first->Msg()->Folder()->SortMgr();
    int result = 0;
    if (manager) {
        // Keys are tried in list order until one tells the items apart. With status before date,
        // two unread messages tie at 1 against 1 and the date decides.
        for (unsigned i = 0; result == 0 && i < manager->keys.Size(); ++i) {
            const SortKeyC& key = *manager->keys[i];
            result = manager->threaded
                         ? CompareThreads(key, first, second, manager->threadDescending)
                         : CompareMsgs(key, first, second);
        }
    }
    // Message numbers settle what the keys leave equal, in ascending order even if the keys are
    // reversed. Without this the order of ties would be left to the sort routine, and without a
    // sort manager it is the whole order.
    return result != 0 ? result : ThreeWay(first->Msg()->Number(), second->Msg()->Number());
}
