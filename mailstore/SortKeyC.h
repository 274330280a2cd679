// One message sort key: a key code and whether it sorts descending.  Keys
// are made by the sort manager when it parses a sort text; comparing
// messages by a key belongs to the message list.
#ifndef QRV_MAILSTORE_SORTKEYC_H
#define QRV_MAILSTORE_SORTKEYC_H

#include <cstdint>

// The key codes, as stored in sort texts by their names (SortMgrC).
enum SortKeyCodeT {
    SORT_NUMBER = 1,
    SORT_STATUS = 2,
    SORT_SENDER = 3,
    SORT_TO = 4,
    SORT_SUBJECT = 5,
    SORT_DATE = 6,
    SORT_LINES = 7,
    SORT_BYTES = 8
};

class SortKeyC {
public:
    SortKeyC(int32_t code, int32_t reverse) : reverse(reverse), code(code) {}

    int32_t reverse;  // 1: descending, the comparison reversed; 0: ascending
    int32_t code;     // one of SortKeyCodeT
};

#endif
