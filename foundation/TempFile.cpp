/*
 * Builds a unique file name from directory, prefix, six placeholder characters and suffix, and
 * lets the C library create and open the file in one step. OpenTempFile puts a stream on top of
 * the descriptor from MakeTempFile, and its stream then owns that descriptor.
 */
#include "foundation/TempFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

StringC TempDirectory()
{
    const char* dir = std::getenv("TMPDIR");
    return StringC(dir && *dir ? dir : "/tmp");
}

int MakeTempFile(StringC& path, const char* prefix, const char* dir, const char* suffix)
{
    StringC name = dir && *dir ? StringC(dir) : TempDirectory();
    if (!name.EndsWith("/", name.length - 1))
        name += '/';
    name += prefix;
    name += "XXXXXX";
    // mkostemps has to know how many characters follow the X's, since it replaces only the six
    // just before them.
    int suffixLength = suffix ? static_cast<int>(std::strlen(suffix)) : 0;
    if (suffixLength)
        name += suffix;
    // Created with O_EXCL and mode 0600; close-on-exec, so that children
    // started meanwhile do not hold it.
    int fd = mkostemps(name.data, suffixLength, O_CLOEXEC);
    if (fd < 0) {
        path = "";
        return -1;
    }
    // By now the X's in name have been overwritten with the characters chosen, so this is the real
    // file name.
    path = name;
    return fd;
}

FILE* OpenTempFile(StringC& path, const char* prefix, const char* dir, const char* mode)
{
    int fd = MakeTempFile(path, prefix, dir);
    if (fd < 0)
        return nullptr;
    FILE* fp = fdopen(fd, mode ? mode : "w+");
    if (!fp) {
        // close and unlink may change errno, so the reason fdopen failed is put aside and restored
        // for the caller.
        int error = errno;
        close(fd);
        unlink(path.data);
        path = "";
        errno = error;
    }
    return fp;
}
