// What a save of a single-file folder knows while it runs: how the
// replacement of the file went, and whether a message kept in a file of its
// own was written (the list is then read again from the new file).
#ifndef QRV_MAILSTORE_SAVERUNC_H
#define QRV_MAILSTORE_SAVERUNC_H

#include "mailstore/ReplaceFile.h"

class SaveRunC {
public:
    ReplaceResultT result;
    bool wroteFileMsg = false;
};

#endif
