/*
 * Holds a soft line's pieces as a doubly linked list that it owns, and removes whole stretches of
 * soft lines from their chain.
 */
#include "richtext/SoftLineC.h"

SoftLineC::~SoftLineC()
{
    for (SoftRunC* p = firstRun; p;) {
        SoftRunC* n = p->next;
        delete p;
        p = n;
    }
}

void SoftLineC::Append(SoftRunC* piece)
{
    piece->softLine = this;
    piece->prev = lastRun;
    piece->next = nullptr;
    if (lastRun)
        lastRun->next = piece;
    else
        firstRun = piece;
    lastRun = piece;
}

void DeleteSoftLines(SoftLineC* first, SoftLineC* last)
{
    if (!first)
        return;
    SoftLineC* outerPrev = first->prev;
    SoftLineC* outerNext = last->next;
    // A neighbour is changed only if it points back at this stretch; soft lines never linked in
    // have no neighbours.
    if (outerPrev && outerPrev->next == first)
        outerPrev->next = outerNext;
    if (outerNext && outerNext->prev == last)
        outerNext->prev = outerPrev;
    for (SoftLineC* s = first;;) {
        SoftLineC* n = s->next;
        // Successor and end test are taken before the delete, which makes s unreadable.
        bool end = s == last;
        delete s;
        if (end)
            break;
        s = n;
    }
}
