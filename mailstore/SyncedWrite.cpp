#include "mailstore/SyncedWrite.h"

#include "foundation/FileUtils.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool IsSpaceError(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

bool SyncDirectoryOf(const StringC& path)
{
    StringC directory(DirName(path));
    int fd = open(directory.data, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int synced = fsync(fd);
    int error = errno;
    close(fd);
    errno = error;
    return synced == 0;
}

bool WriteSynced(FILE* out, const ContentWriterT& writer)
{
    errno = 0;
    bool ok = writer(out);
    int error = errno;
    if (ok && std::fflush(out) != 0) {
        ok = false;
        error = errno;
    }
    if (ok && std::ferror(out)) {
        ok = false;
        error = errno;
    }
    if (ok && fsync(fileno(out)) != 0) {
        ok = false;
        error = errno;
    }
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    errno = ok ? 0 : error ? error : EIO;
    return ok;
}

FILE* OpenNewFile(const StringC& name, const struct stat* owner, mode_t mode)
{
    // A file of that name left by an earlier run is stale; a fresh
    // exclusive one cannot have been prepared as a link by anyone else.
    unlink(name.data);
    int fd = open(name.data, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    // Where the owner or group cannot be kept, the others get no access.
    if (owner && fchown(fd, owner->st_uid, owner->st_gid) != 0)
        mode &= S_IRWXU;
    // Should this fail, the file keeps its private creation mode.
    fchmod(fd, mode);
    FILE* out = fdopen(fd, "w");
    if (!out) {
        int error = errno;
        close(fd);
        unlink(name.data);
        errno = error;
    }
    return out;
}
