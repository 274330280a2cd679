// An external edit or spelling process on a file: the command runs through
// ForkIt, and at its end the caller learns whether the file was changed.
#ifndef QRV_PROC_EDITPROCC_H
#define QRV_PROC_EDITPROCC_H

#include "foundation/CallbackEntryC.h"
#include "foundation/StringC.h"

#include <sys/types.h>
#include <time.h>

// How the file looked when the process started.  An editor may save within
// the second it started in, with the same size, or by renaming a new file
// over the old one: the nanosecond time, the size and the inode tell each
// apart.
struct FileLookT {
    bool examined = false;
    struct timespec modified = {0, 0};
    off_t size = 0;
    dev_t device = 0;
    ino_t inode = 0;
};

#include <vector>

// The file's look now; not examined when it cannot be looked at.
FileLookT LookAtFile(const char* file);
bool SameLook(const FileLookT& a, const FileLookT& b);

class EditProcC {
public:
    int pid = 0;
    StringC command;  // with the file name in place of "$FILE"
    StringC file;
    FileLookT look;  // taken when the process started
    CallbackEntryC modifiedCallback;
    CallbackEntryC doneCallback;
    // A run that failed after changing the file: the user was told the
    // file is kept, so the done callback must not remove it.
    bool fileKept = false;
    // Ended by EndEditProcs: its end is expected and not reported.
    bool endedOnRequest = false;
};

// Starts command on file: every "$FILE" becomes the file name, quoted for
// the shell where it stands (a "$FILE" after an escaping backslash stays as
// written).  At the end of a clean run that changed the file, modified is
// called with the process record (EditProcC*, carrying the process id it
// was started with) as call data; then, in every case, done likewise.  A
// run that ended otherwise is shown to the user with its report; when it
// changed the file first, the report says the file is kept and fileKept is
// set.  Returns the process id; a negated system error number (EINVAL for
// a file name the shell cannot be given) when nothing was started, in
// which case no callback is called.
int StartEditProc(const char* command, const char* file, const CallbackEntryC& modified,
                  const CallbackEntryC& done);

// Ends the given edit processes that still run (SIGTERM to each one's
// process group, SIGKILL after graceMs).  Their callbacks still come from
// the event loop, with no report of the end the caller asked for.
void EndEditProcs(const std::vector<int>& pids, int graceMs);

// The completion callback StartEditProc gives ForkIt: callData points at
// the wait status, clientData is the EditProcC, which it deletes.
void EditProcDone(void* callData, void* clientData);

#endif
