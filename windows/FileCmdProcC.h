// The decrypt or authentication command of a reading window, run on a copy
// of the message body in a temporary file of its own.  The file goes when
// the command ends, and at once when the command is killed, so that no
// copy of a message outlives its command.
#ifndef QRV_WINDOWS_FILECMDPROCC_H
#define QRV_WINDOWS_FILECMDPROCC_H

#include "windows/ReadProcC.h"

class FileCmdProcC : public ReadProcC {
public:
    explicit FileCmdProcC(ReadWinP* window) : ReadProcC(window) {}
    // Removes the file when it is still there.
    ~FileCmdProcC() override;

    // The completion given to ForkIt: callData points at the wait status,
    // clientData is the record, which it frees after removing the file and
    // leaving its window's list.
    static void FileCmdDone(void* callData, void* clientData);

    StringC file;  // empty once removed

protected:
    void Killed() override { RemoveFile(); }

private:
    void RemoveFile();
};

#endif
