/*
 * Maps current sequence numbers to slots that never move. An expunge empties its slot and lowers
 * the counts covering it, so later lookups pass over it. The messages are told their new numbers
 * when Renumber runs.
 */
#include "mailstore/ImapSequenceC.h"

#include "mailstore/ImapMsgC.h"

#include <utility>

ImapSequenceC::ImapSequenceC(std::vector<ImapMsgC*> known)
    : messages(std::move(known)), tree(messages.size() + 1, 0),
      alive(static_cast<unsigned>(messages.size()))
{
    unsigned size = static_cast<unsigned>(messages.size());
    // Every slot starts present: each node holds the length of its range.
    for (unsigned i = 1; i <= size; i++)
        tree[i] = i & (0u - i);
    while (topBit * 2 <= size)
        topBit *= 2;
}

unsigned ImapSequenceC::Slot(unsigned n) const
{
    // The smallest slot whose prefix of present messages reaches n.
    unsigned slot = 0;
    unsigned size = static_cast<unsigned>(messages.size());
    // With slot 2 of four expunged, Slot(2) skips node 4 (3 is not below 2), takes node 2 (n
    // becomes 1), skips node 3 and returns slot 3.
    for (unsigned bit = topBit; bit; bit /= 2) {
        unsigned next = slot + bit;
        if (next <= size && tree[next] < n) {
            slot = next;
            n -= tree[next];
        }
    }
    return slot + 1;
}

ImapMsgC* ImapSequenceC::At(unsigned n) const
{
    return n == 0 || n > alive ? nullptr : messages[Slot(n) - 1];
}

ImapMsgC* ImapSequenceC::Expunge(unsigned n)
{
    if (n == 0 || n > alive)
        return nullptr;
    unsigned slot = Slot(n);
    unsigned size = static_cast<unsigned>(messages.size());
    // Visits each node whose range covers the slot: for slot 3 of four, nodes 3 and 4.
    for (unsigned i = slot; i <= size; i += i & (0u - i))
        tree[i]--;
    alive--;
    ImapMsgC* gone = messages[slot - 1];
    messages[slot - 1] = nullptr;
    return gone;
}

void ImapSequenceC::Renumber()
{
    int number = 0;
    for (ImapMsgC* message : messages)
        if (message)
            message->Renumber(++number);
}
