/*
 * Opens a path first and judges it afterwards, on the descriptor, so the file checked is the file
 * used even if the path changes meanwhile. OpenRegularStream turns an fopen mode into open flags,
 * goes through OpenRegularFile and wraps the descriptor in a stream. On failure no descriptor
 * stays open and errno tells why.
 */
#include "foundation/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenRegularFile(const char* path, int flags, mode_t mode)
{
    int fd = open(path ? path : "", flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        // A FIFO opened for writing with no reader, or a device that is not
        // there.
        if (errno == ENXIO)
            errno = NotRegularFileError;
        return -1;
    }
    struct stat status;
    int error = 0;
    // The last test also does work: F_SETFL replaces the status flags, which ends the non-blocking
    // mode unless the caller asked for it, and O_APPEND is passed again because it would be
    // cleared too.
    if (fstat(fd, &status) != 0)
        error = errno;
    else if (S_ISDIR(status.st_mode))
        error = EISDIR;
    else if (!S_ISREG(status.st_mode))
        error = NotRegularFileError;
    else if (!(flags & O_NONBLOCK) && fcntl(fd, F_SETFL, flags & O_APPEND) != 0)
        error = errno;
    if (error == 0)
        return fd;
    close(fd);
    // Set after close, which may change errno itself.
    errno = error;
    return -1;
}

// open(2)'s flags for an fopen mode; -1 for a mode it does not know.
static int OpenFlags(const char* mode)
{
    // Looks past the first letter, so "r+b" and "rb+" both count as update; the mode[0] test keeps
    // an empty mode from being read beyond its end.
    bool update = mode[0] && std::strchr(mode + 1, '+');
    switch (mode[0]) {
    case 'r':
        return update ? O_RDWR : O_RDONLY;
    case 'w':
        return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a':
        return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default:
        return -1;
    }
}

FILE* OpenRegularStream(const char* path, const char* mode)
{
    int flags = OpenFlags(mode ? mode : "");
    if (flags < 0) {
        errno = EINVAL;
        return nullptr;
    }
    int fd = OpenRegularFile(path, flags);
    if (fd < 0)
        return nullptr;
    // fdopen does not truncate for "w", so O_TRUNC has to be among the flags of the open above. A
    // null mode was already turned away with EINVAL.
    FILE* fp = fdopen(fd, mode);
    if (!fp) {
        int error = errno;
        close(fd);
        errno = error;
    }
    return fp;
}
