#include "shell/OwnFiles.h"

#include "shell/XtText.h"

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

static StringC DataFolder()
{
    StringC folder = ProgramFolder();
    if (folder.length == 0)
        return "";
    folder += "/" QRV_DATA_FROM_BIN;
    char resolved[PATH_MAX];
    struct stat info;
    if (!realpath(folder.data, resolved) || stat(resolved, &info) != 0 || !S_ISDIR(info.st_mode))
        return "";
    return resolved;
}

const StringC& OwnFilesPath()
{
    static const StringC path = [] {
        StringC folder = DataFolder();
        if (folder.length == 0)
            return StringC("");
        // The customised file first, as the X Toolkit's own paths have it.
        StringC path = folder;
        path += "/%T/%N%C%S:";
        path += folder;
        path += "/%T/%N%S";
        return path;
    }();
    return path;
}

StringC FindOwnFile(Display* display, const char* type, const char* name)
{
    if (OwnFilesPath().length == 0)
        return "";
    char* found = XtResolvePathname(display, XtText(type), XtText(name), nullptr,
                                    XtText(OwnFilesPath().data), nullptr, 0, nullptr);
    StringC path(found ? found : "");
    XtFree(found);
    return path;
}
