#include "mailstore/CopyBack.h"

#include "foundation/FileUtils.h"
#include "foundation/Trace.h"
#include "mailstore/CutRecordC.h"
#include "mailstore/ReplaceEnvironmentC.h"
#include "mailstore/SyncedWrite.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A complete copy is made with mode 0600; read-only, it says that its
// copy back began.  The mark is not synced: after a power loss the copy
// may only be named, as one whose copy back never began.
static const mode_t copyBackBegunMode = 0400;

bool CopyBackBegun(const StringC& copy, const StringC& target)
{
    struct stat status;
    if (lstat(copy.data, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    if ((status.st_mode & 0777) == copyBackBegunMode)
        return true;
    return CutRecordC::TellsCut(copy, status, target);
}

void ForgetCutRecord(const StringC& copy)
{
    CutRecordC::Remove(copy);
    CutRecordC::RemoveOlder(copy);
}

void RemoveCopy(const StringC& copy)
{
    ForgetCutRecord(copy);
    unlink(copy.data);
}

// Gives the target the copy's length before a byte of it changes, and
// marks the copy at once: a copy back stopped after that leaves the copy's
// length of copy and old text, and whatever was appended since after it,
// which the next opening can put together again.  Stopped between the cut
// and the mark, the copy's record of the target tells; once the mark is
// made, the record goes.  Syncing first keeps the cut quick: it need not
// wait for the old content's pages to be written, and the calls are done
// at once.  False with errno set.
static bool CutToCopy(const StringC& copy, int copyFd, int targetFd, off_t copyLength)
{
    struct stat before;
    if (fdatasync(targetFd) != 0 || fstat(targetFd, &before) != 0)
        return false;
    CutRecordC::Write(copy, copyFd, targetFd, before.st_size);
    if (ftruncate(targetFd, copyLength) != 0)
        return false;
    ReplaceEnvironmentC::Reached("cut", copy);
    if (fchmod(copyFd, copyBackBegunMode) != 0)
        return false;
    CutRecordC::Remove(copy);
    return true;
}

ReplaceResultT& CopyBack(ReplaceResultT& result, const StringC& copy, bool exists, mode_t mode)
{
    Trace(1, "Updating original file in place from: %s", copy.data ? copy.data : "");
    result.copiedBack = true;
    FILE* in = std::fopen(copy.data, "re");
    if (!in)
        return result.Fail(ReplaceStage::CopyBack, errno, copy);
    struct stat copyStatus;
    int fd = fstat(fileno(in), &copyStatus) == 0
                 ? open(result.target.data,
                        O_RDWR | O_NOFOLLOW | O_CLOEXEC | (exists ? 0 : O_CREAT), mode)
                 : -1;
    if (fd < 0) {
        int error = errno;
        std::fclose(in);
        return result.Fail(ReplaceStage::CopyBack, error, copy);
    }
    // Claim the room first where the file system can, so that a full disk
    // stops the copy before it has overwritten anything.
    if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, copyStatus.st_size) != 0 && IsSpaceError(errno)) {
        int error = errno;
        close(fd);
        std::fclose(in);
        return result.Fail(ReplaceStage::NoSpace, error, copy);
    }
    FILE* out = CutToCopy(copy, fileno(in), fd, copyStatus.st_size) ? fdopen(fd, "w") : nullptr;
    if (!out) {
        int error = errno;
        close(fd);
        std::fclose(in);
        return result.Fail(ReplaceStage::CopyBack, error, copy);
    }
    ReplaceEnvironmentC::Reached("copy back", copy);
    errno = 0;
    bool ok = CopyFile(copy.data, nullptr, FinalNewline::Omit, FromLines::Copy, in, out);
    int error = errno;
    ReplaceEnvironmentC::Reached("copied back", copy);
    if (ok && fsync(fd) != 0) {
        ok = false;
        error = errno;
    }
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    std::fclose(in);
    if (!ok)
        return result.Fail(ReplaceStage::CopyBack, error, copy);
    result.replaced = true;
    ReplaceEnvironmentC::Reached("synced", copy);
    unlink(copy.data);
    result.ok = true;
    result.stage = ReplaceStage::Done;
    return result;
}
