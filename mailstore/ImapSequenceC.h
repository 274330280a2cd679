// A folder's known messages by sequence number while a reply's EXPUNGEs
// arrive (RFC 3501, 7.4.1: each one shifts the numbers after it down by
// one).  Each EXPUNGE finds its message in O(log n) through a tree of
// counts; the survivors are renumbered once, when the reply has ended.
#ifndef QRV_MAILSTORE_IMAPSEQUENCEC_H
#define QRV_MAILSTORE_IMAPSEQUENCEC_H

#include <vector>

class ImapMsgC;

class ImapSequenceC {
public:
    // messages in ascending order of number, numbered 1, 2, 3 ...
    explicit ImapSequenceC(std::vector<ImapMsgC*> messages);

    // How many of the messages are still there.
    unsigned Count() const { return alive; }
    // Takes out the message whose number is n now and returns it; null
    // when n is 0 or above Count().
    ImapMsgC* Expunge(unsigned n);
    // The message whose number is n now; null when n is 0 or above Count().
    ImapMsgC* At(unsigned n) const;
    // Gives the remaining messages the numbers 1, 2, 3 ... in order.
    void Renumber();

private:
    // The slot, 1-based, of the message whose number is n now (0 < n <=
    // alive).
    unsigned Slot(unsigned n) const;

    std::vector<ImapMsgC*> messages;
    std::vector<unsigned> tree;  // Fenwick tree of 0/1 presence, 1-based
    unsigned alive;
    unsigned topBit = 1;
};

#endif
