// Threads: the messages chained by their thread keys.
#include "mailstore/FolderC.h"

#include "foundation/Trace.h"
#include "mailstore/MsgC.h"
#include "mailstore/MsgListHostC.h"

#include <string>

// ---- Threads.

// The map's key of a thread key: the key in lower case, made into the
// caller's string so that its buffer serves the next key too.
static const std::string& ThreadMapKey(const char* key, std::string& lower)
{
    lower.assign(key);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

void FolderC::ForgetThreads()
{
    threads.clear();
    threadsIndexed = 0;
    lastThreaded = nullptr;
}

// Forgets the chains when the list changed other than by appending.
void FolderC::CheckThreads()
{
    unsigned count = msgList->Size();
    if (threadsIndexed > count ||
        (threadsIndexed > 0 && (*msgList)[threadsIndexed - 1] != lastThreaded))
        ForgetThreads();
}

// The chain of the message's key, after entering every message appended
// since the last call (the first message of a key wins).  A list that
// changed other than by appending is entered again from the start.
FolderC::ThreadChainC* FolderC::ThreadOf(MsgC* message)
{
    CheckThreads();
    unsigned count = msgList->Size();
    // A folder entered at once grows the map once.
    if (count - threadsIndexed > threads.size())
        threads.reserve(count);
    std::string lower;
    for (; threadsIndexed < count; ++threadsIndexed) {
        MsgC* next = (*msgList)[threadsIndexed];
        if (next->ThreadKey())
            threads.try_emplace(ThreadMapKey(next->ThreadKey(), lower),
                                ThreadChainC{next, nullptr});
    }
    lastThreaded = count > 0 ? (*msgList)[count - 1] : nullptr;
    auto found = threads.find(ThreadMapKey(message->ThreadKey(), lower));
    return found == threads.end() ? nullptr : &found->second;
}

void FolderC::InsertInThread(VItemC* row)
{
    MsgC* message = MsgListHost().ItemMsg(row);
    if (!row || !message || !message->ThreadKey())
        return;
    ThreadChainC* chain = ThreadOf(message);
    if (!chain)
        return;
    // The tail is only a hint: it may have left the folder since.
    if (chain->tail && (!msgList->Includes(chain->tail) || !chain->tail->Item()))
        chain->tail = nullptr;
    LinkAtEnd(*chain, message);
}

void FolderC::LinkAtEnd(ThreadChainC& chain, MsgC* message)
{
    VItemC* row = message->Item();
    MsgC* first = chain.first;
    if (first == message || !first->Item())
        return;
    VItemC* last = chain.tail ? chain.tail->Item() : first->Item();
    if (last == row)
        return;
    while (VItemC* next = MsgListHost().NextInThread(last)) {
        if (next == row)
            return;
        last = next;
    }
    MsgListHost().LinkInThread(last, row);
    chain.tail = message;
    Trace(2, "Inserted message %d after %d", message->Number(), first->Number());
}

// Before any chain is entered (a folder shown the first time), each
// message is entered and its new row linked with one lookup of its key
// instead of two; the tails are then all set by this pass.  The result is
// InsertInThread's, row by row in list order.
void FolderC::ThreadNewRows(const std::vector<MsgC*>& made)
{
    CheckThreads();
    if (threadsIndexed > 0) {
        for (MsgC* message : made)
            InsertInThread(message->Item());
        return;
    }
    unsigned count = msgList->Size();
    threads.reserve(count);
    std::string lower;
    size_t next = 0;
    for (unsigned i = 0; i < count; ++i) {
        MsgC* message = (*msgList)[i];
        bool isNew = next < made.size() && made[next] == message;
        if (isNew)
            ++next;
        if (!message->ThreadKey())
            continue;
        auto entered = threads.try_emplace(ThreadMapKey(message->ThreadKey(), lower),
                                           ThreadChainC{message, nullptr});
        if (isNew && !entered.second)
            LinkAtEnd(entered.first->second, message);
    }
    threadsIndexed = count;
    lastThreaded = count > 0 ? (*msgList)[count - 1] : nullptr;
}
