// One running retrieval of an external body, and the program-wide list of
// the retrievals still running.  A part has at most one retrieval at a
// time; whoever starts one (a reading window, a print of the message)
// names what happens when it ends.  The list is the only owner of a
// started record: it frees the record after its end has been handled.
//
// A retrieval outlives the window that started it.  When its part goes
// first (the message or its folder was closed) the retrieval is cancelled:
// its process group is ended through the runner, a temporary target is
// removed and a file the user chose is kept, and its end is then handled
// by nobody.
#ifndef QRV_WINDOWS_FETCHPROCC_H
#define QRV_WINDOWS_FETCHPROCC_H

#include "foundation/StringC.h"

#include <functional>
#include <vector>

class MsgPartC;
class ReadIconC;
class ReadWinP;

class FetchProcC {
public:
    // The end of the command, with its raw wait status (as ForkItReport
    // takes it); called only while the part still exists.
    using DoneFn = std::function<void(FetchProcC& record, int status)>;

    FetchProcC() = default;
    // Removes a temporary target that nobody took over.
    ~FetchProcC();
    FetchProcC(const FetchProcC&) = delete;
    FetchProcC& operator=(const FetchProcC&) = delete;

    // The reading window that started or last adopted the retrieval (null
    // for a print), and the serial number of its icon (0: none).
    ReadWinP* contents = nullptr;
    unsigned iconSerial = 0;
    const void* owner = nullptr;  // another starter (a print dialog), or null
    MsgPartC* part = nullptr;
    StringC file;            // the file the command writes
    StringC command;         // the expanded command
    bool secret = false;     // holds the password: never traced or shown
    bool userFile = false;   // the user chose the file: it is never removed here
    bool fileTaken = false;  // the part owns the file now
    int pid = -1;            // -1 until started
    // What a reading window does once the data has arrived, with the icon
    // on screen and the window that holds the record.
    void (*completion)(ReadIconC* icon, ReadWinP* contents) = nullptr;
    DoneFn done;
};

// Starts the record's command with the runner.  On success the record
// joins the pending list, which owns it from then on, and the child's
// process id is returned; otherwise a negated system error number, and
// the record stays the caller's.
int StartFetch(FetchProcC* record);

// The pending retrieval of the part, or null.
FetchProcC* PendingFetch(const MsgPartC* part);
const std::vector<FetchProcC*>& PendingFetches();

// The window is going: no record refers to it any longer.
void ForgetFetchWindow(ReadWinP* contents);

// Ends every pending retrieval (the program is exiting): SIGTERM, then
// SIGKILL to those still running, through the runner; temporary targets
// are removed.
void EndPendingFetches();

// The question before a mail-server body sends its request: the resource
// text with $SERVER filled in and the request (the part's body) put at
// $MESSAGE, or after an empty line when the text has no $MESSAGE.
StringC SendRequestText(StringC text, const char* server, MsgPartC* part);

// The text shown for the record's command in reports: "the retrieval
// command" for one that holds a password.
const char* FetchCommandText(const FetchProcC& record);

#endif
