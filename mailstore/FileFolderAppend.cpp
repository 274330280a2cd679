// Appending to a single-file folder: under the locks every other writer
// of the file takes, through a stream of its own.
#include "mailstore/FileFolderC.h"

#include "foundation/FileUtils.h"
#include "foundation/MessageReporterC.h"
#include "foundation/Trace.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/ScanRunC.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

bool FileFolderC::AddMsg(MsgC* message)
{
    return Append(message, nullptr, nullptr);
}

bool FileFolderC::AddFile(HeaderC* headers, const char* bodyFile)
{
    return Append(nullptr, headers, bodyFile);
}

// Writes through a stream of its own, never the folder stream, which a
// scan in progress may be reading; what was written is read into the list
// once no scan runs.  A failed write is cut off again, so no half message
// stays in the file.
bool FileFolderC::Append(MsgC* message, HeaderC* headers, const char* bodyFile)
{
    if (!writable || !regularFile) {
        errno = regularFile ? EACCES : NotRegularFileError;
        return false;
    }
    auto fail = [this](int error) {
        StringC text = "Could not save message to folder: " + name + ".\n" + LockErrorText(error);
        ReportMessage(text.data, ERROR_MESSAGE);
        errno = error;
        return false;
    };
    // Every append takes the locks the delivery agents and other mail
    // programs take, not only the in-box's: one of them may be rewriting
    // the file.
    if (!inboxLock.Lock(true))
        return fail(errno);
    ReadStateC::BeforeAppendC before = readState.BeforeAppend(name);
    int fd = OpenRegularFile(name.data, O_RDWR | O_APPEND | O_CREAT, FolderPrefs().folderFileMode);
    off_t oldSize = fd >= 0 ? lseek(fd, 0, SEEK_END) : -1;
    FILE* out = oldSize >= 0 ? fdopen(fd, "a+") : nullptr;
    if (!out) {
        int error = errno;
        if (fd >= 0)
            close(fd);
        inboxLock.Lock(false);
        return fail(error);
    }
    errno = 0;
    bool ok = true;
    // A last line without its newline would swallow the next separator.
    char last = '\n';
    if (oldSize > 0 && pread(fd, &last, 1, oldSize - 1) == 1 && last != '\n')
        ok = std::fputc('\n', out) != EOF;
    bool wrote = ok && (message ? WriteMsg(message, out) : WriteFileMsg(headers, bodyFile, out));
    bool flushed = std::fflush(out) == 0;
    // A message of another folder that could not be read (its server's
    // link broke, its file was cut) fails the append with nothing wrong in
    // this file.
    bool unread = ok && !wrote && message && flushed && !std::ferror(out);
    ok = wrote && flushed;
    ok = ok && fsync(fd) == 0;
    int error = errno ? errno : EIO;
    if (!ok && ftruncate(fd, oldSize) != 0)
        Trace(1, "Could not cut the failed message off %s", name.data);
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        inboxLock.Lock(false);
        if (!unread)
            return fail(error);
        StringC text = "Could not save message to folder: " + name +
                       ".\nThe message could not be read from its own folder.";
        ReportMessage(text.data, ERROR_MESSAGE);
        errno = EIO;
        return false;
    }
    readState.Appended(before, name);
    if (scanRun)
        scanRun->appended = true;
    else if (scanned && !IsBusy())
        ReadChanges(ChangesFor::Check);
    UpdateIcon();
    inboxLock.Lock(false);
    return true;
}
