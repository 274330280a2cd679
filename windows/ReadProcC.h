// A command a reading window started on its message (a viewer, the
// decrypt or authentication command).  The record lives from the start of
// the command to its completion callback, which frees it; the window lists
// it meanwhile and kills it when the message goes.
#ifndef QRV_WINDOWS_READPROCC_H
#define QRV_WINDOWS_READPROCC_H

#include "foundation/StringC.h"

class ReadWinP;

class ReadProcC {
public:
    explicit ReadProcC(ReadWinP* window) : contents(window) {}
    virtual ~ReadProcC() = default;
    ReadProcC(const ReadProcC&) = delete;
    ReadProcC& operator=(const ReadProcC&) = delete;

    // Ends the command's process group while the runner has not collected
    // the child (SIGTERM, then SIGKILL), then lets the record clean up what
    // the command would have left.  The completion still comes and frees
    // the record.
    void Kill();

    // The window that started the command; null once the window has let
    // it go (the message changed or the window is gone).
    ReadWinP* contents;
    StringC command;
    int pid = -1;  // -1 until started
    bool killed = false;  // ended by this program, so its end is no news

protected:
    virtual void Killed() {}
};

#endif
