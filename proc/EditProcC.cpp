/*
 * Runs an external command on a file and judges from the file's stat data whether the run changed
 * it. StartEditProc records the file's look, hands the command to ForkIt and puts the process
 * record on the shared running list. EditProcDone takes the record off the list, compares the
 * looks, calls the callbacks and deletes it. EndEditProcs marks records on that list, which keeps
 * ReportFailure quiet about an end the caller asked for.
 */
#include "proc/EditProcC.h"

#include "foundation/MessageReporterC.h"
#include "foundation/ShellQuote.h"
#include "foundation/Trace.h"
#include "proc/ForkIt.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

// The processes started and not yet ended, for EndEditProcs.
static std::vector<EditProcC*> running;

FileLookT LookAtFile(const char* file)
{
    FileLookT look;
    struct stat status;
    if (stat(file, &status) == 0) {
        look.examined = true;
        look.modified = status.st_mtim;
        look.size = status.st_size;
        look.device = status.st_dev;
        look.inode = status.st_ino;
    }
    return look;
}

bool SameLook(const FileLookT& a, const FileLookT& b)
{
    // A file that was missing at the start and exists at the end counts as changed, since examined
    // differs.
    return a.examined == b.examined && a.modified.tv_sec == b.modified.tv_sec &&
           a.modified.tv_nsec == b.modified.tv_nsec && a.size == b.size && a.device == b.device &&
           a.inode == b.inode;
}

int StartEditProc(const char* command, const char* file, const CallbackEntryC& modified,
                  const CallbackEntryC& done)
{
    EditProcC* process = new EditProcC;
    process->file = file ? file : "";
    if (!ReplaceQuoted(CharSpanC(command ? command : ""), CharSpanC("$FILE"),
                       CharSpanC(process->file), process->command)) {
        delete process;
        return -EINVAL;
    }
    // Taken before the command starts; a later look could already contain its changes.
    process->look = LookAtFile(process->file.data);
    process->modifiedCallback = modified;
    process->doneCallback = done;
    CallbackEntryC completion(EditProcDone, process);
    // ForkIt copies the completion, so a local one is enough. It runs from the event loop, by
    // which time the pid and the list entry below are set.
    int pid = ForkIt(process->command.data, &completion);
    if (pid < 0) {
        // ForkIt never calls the completion after a failed start, so the record must be deleted
        // here.
        delete process;
        return pid;
    }
    process->pid = pid;
    running.push_back(process);
    return pid;
}

void EndEditProcs(const std::vector<int>& pids, int graceMs)
{
    // Marked before the signals go out, so the flag is set when EditProcDone sees the end.
    for (EditProcC* process : running)
        if (std::find(pids.begin(), pids.end(), process->pid) != pids.end())
            process->endedOnRequest = true;
    ForkItEndChildren(pids, graceMs);
}

// A failed run: its report, and whether a changed file is kept.
static void ReportFailure(EditProcC* process, int status)
{
    Trace(1, "It was NOT a clean exit");
    // Whoever ended it has taken what the file holds.
    if (process->endedOnRequest)
        return;
    FileLookT now = LookAtFile(process->file.data);
    process->fileKept = now.examined && !SameLook(now, process->look);
    StringC text("The edit process reported the following:\n");
    // The command's output can still be read by pid here, because ForkIt removes its output file
    // only after the completion returns.
    text += ForkItReport(process->command.data, status, process->pid);
    if (process->fileKept) {
        text += "\nThe changes were not taken into the text; the edited file is kept in ";
        text += process->file;
        text += ".";
    }
    ReportMessage(text.data, ERROR_MESSAGE);
}

void EditProcDone(void* callData, void* clientData)
{
    int status = *static_cast<int*>(callData);
    EditProcC* process = static_cast<EditProcC*>(clientData);
    Trace(1, "Exit status is %d", status);
    // Taken off before the callbacks run, so EndEditProcs called from one of them no longer finds
    // this record.
    running.erase(std::remove(running.begin(), running.end(), process), running.end());
    if (status != 0) {
        ReportFailure(process, status);
    } else {
        Trace(1, "It was a clean exit");
        FileLookT now = LookAtFile(process->file.data);
        if (!now.examined) {
            Trace(1, "DID NOT get file status");
        } else {
            Trace(1, "Got file status");
            if (!SameLook(now, process->look)) {
                Trace(1, "File was modified");
                process->modifiedCallback.Call(process);
            } else {
                Trace(1, "File was NOT modified");
            }
        }
    }
    // Called last, when fileKept is settled. The record is deleted right after, so the callback
    // must not keep the pointer.
    process->doneCallback.Call(process);
    delete process;
}
