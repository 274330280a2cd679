#include "foundation/ProgramFolder.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

// The folder of the running program, from the kernel's link to it, which
// survives a start through a symbolic link or a relative PATH entry.
static StringC ProgramFolder()
{
    char link[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", link, sizeof link - 1);
    if (length <= 0)
        return "";
    link[length] = '\0';
    if (char* slash = std::strrchr(link, '/'))
        *slash = '\0';
    return link;
}

StringC FolderBesideProgram(const char* relative)
{
    StringC folder = ProgramFolder();
    if (folder.length == 0)
        return "";
    folder += "/";
    folder += relative;
    char resolved[PATH_MAX];
    struct stat info;
    if (!realpath(folder.data, resolved) || stat(resolved, &info) != 0 || !S_ISDIR(info.st_mode))
        return "";
    return resolved;
}
