/*
 * Runs retrieval commands as child processes and keeps a record of each until its end is reported.
 * StartFetch lists a record; FetchEnded takes it out, passes the status to its done function and
 * deletes it. In between, a part that goes, a window that closes or a program exit only blanks
 * fields, because the runner still holds the record's address as client data.
 */
#include "windows/FetchProcC.h"

#include "content/MsgPartC.h"
#include "foundation/CallbackEntryC.h"
#include "mailstore/LoginCache.h"
#include "proc/ForkIt.h"

#include <algorithm>
#include <unistd.h>

namespace {

std::vector<FetchProcC*> pending;

// Ends the command of a record whose part went: its end is handled by
// nobody, and what it wrote into a temporary file goes at once.
void CancelPartFetch(MsgPartC* part)
{
    for (FetchProcC* record : pending) {
        if (record->part != part)
            continue;
        // The record stays listed until its end is reported. With part and done null, FetchEnded
        // then merely deletes it.
        record->part = nullptr;
        record->contents = nullptr;
        record->done = nullptr;
        ForkItEndChildren({record->pid}, 0);
        if (!record->userFile && record->file.length)
            unlink(record->file.data);
        // An empty name keeps the destructor from unlinking the same path again later, when
        // another file might have it.
        record->file = "";
    }
}

void InstallPartHook()
{
    static bool installed = false;
    if (!installed)
        MsgPartC::SetPartGoneHook(CancelPartFetch);
    installed = true;
}

void FetchEnded(void* callData, void* clientData)
{
    auto* record = static_cast<FetchProcC*>(clientData);
    // Unlisted before done runs, so PendingFetch no longer finds this record and done can start a
    // new retrieval for the same part.
    pending.erase(std::remove(pending.begin(), pending.end(), record), pending.end());
    // Null call data counts as status 0.
    int status = callData ? *static_cast<int*>(callData) : 0;
    if (record->part && record->done)
        record->done(*record, status);
    delete record;
}

}  // namespace

FetchProcC::~FetchProcC()
{
    // A file the user chose or the part took over stays; any other named target goes with the
    // record.
    if (!userFile && !fileTaken && file.length)
        unlink(file.data);
}

int StartFetch(FetchProcC* record)
{
    InstallPartHook();
    CallbackEntryC ended(FetchEnded, record);
    // A password the command line does not carry goes to the command's
    // standard input (the retrieval helper reads it there): never where
    // every local user can read it.
    MsgPartC* part = record->part;
    StringC input;
    // A secret command already carries the password, so only the others are fed one.
    bool feed = !record->secret && part && part->remotePassword.length;
    if (feed)
        input = part->remotePassword + "\n";
    int pid = ForkIt(record->command.data, &ended, record->secret, feed ? &input : nullptr);
    // Cleared ahead of the early return, so a failed start passes here too.
    ClearSecret(input);
    if (pid <= 0)
        return pid;
    record->pid = pid;
    pending.push_back(record);
    return pid;
}

FetchProcC* PendingFetch(const MsgPartC* part)
{
    for (FetchProcC* record : pending)
        if (record->part == part)
            return record;
    return nullptr;
}

const std::vector<FetchProcC*>& PendingFetches()
{
    return pending;
}

void ForgetFetchWindow(ReadWinP* contents)
{
    for (FetchProcC* record : pending)
        if (record->contents == contents) {
            record->contents = nullptr;
            // The serial number names an icon of the window that is going, so it is reset together
            // with the pointer.
            record->iconSerial = 0;
        }
}

void EndPendingFetches()
{
    std::vector<int> pids;
    for (FetchProcC* record : pending) {
        pids.push_back(record->pid);
        if (!record->userFile && record->file.length)
            unlink(record->file.data);
        record->file = "";
        // Without done, an end reported from here on runs no starter's code during the exit.
        record->done = nullptr;
    }
    ForkItEndChildren(pids, 200);
}

const char* FetchCommandText(const FetchProcC& record)
{
    return record.secret ? "the retrieval command" : record.command.data;
}

StringC SendRequestText(StringC text, const char* server, MsgPartC* part)
{
    // The server name is filled in before the request is inserted, so a "$SERVER" inside the
    // request itself stays as written.
    text.ReplaceAll("$SERVER", server);
    StringC request;
    part->GetText(request, nullptr, PartPieces::Body);
    if (const char* at = text.Find(CharSpanC("$MESSAGE"), 0, true)) {
        unsigned offset = static_cast<unsigned>(at - text.data);
        // The 8 is the length of "$MESSAGE". In "Send $MESSAGE now" the offset is 5, so the
        // request goes between "Send " and the rest from 13, " now".
        return StringC(CharSpanC(text.data, offset)) + request + StringC(text.data + offset + 8);
    }
    // Pads until the text ends in two newlines: "Send?" gets two, "Send?\n" gets one. The length
    // test comes first, so an empty text is not indexed before its start.
    while (text.length < 2 || text.data[text.length - 1] != '\n' ||
           text.data[text.length - 2] != '\n')
        text += "\n";
    text += request;
    return text;
}
