// The order of the message list: the folder's sort keys in turn, message
// by message or (when the folder sorts by threads) thread by thread, and
// ties by ascending message number.  Every comparison is three-way, never
// a difference, so large sizes and dates cannot overflow.
#ifndef QRV_APP_COMPAREMSGITEMS_H
#define QRV_APP_COMPAREMSGITEMS_H

class MsgItemC;
class SortKeyC;

// The item comparison of every message list, as the view box sorts: a and
// b point to two MsgItemC pointers of messages of one folder; negative
// when a goes first, 0, or positive.
int CompareMsgItems(const void* a, const void* b);

// One key's comparison of two rows' messages, reversed by the key's flag;
// negative when a goes first.
int CompareMsgs(const SortKeyC& key, MsgItemC* a, MsgItemC* b);
// One key's comparison of two rows' threads; newest picks the newest
// member as a thread's representative instead of the oldest.
int CompareThreads(const SortKeyC& key, MsgItemC* a, MsgItemC* b, bool newest);

#endif
