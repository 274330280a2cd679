/*
 * Compares the directory's modification time with the last fill to spot a stale menu.
 */
#include "windows/QuickMenuC.h"

#include <sys/stat.h>

bool QuickMenuC::NeedsRebuild() const
{
    struct stat info;
    if (stat(directory.data ? directory.data : "", &info) != 0)
        return true;
    return buildTime == 0 || info.st_mtime > buildTime;
}
