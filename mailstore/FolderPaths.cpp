/*
 * Resolves paths and makes empty folder files. Failures do not throw: an unresolved path comes
 * back as it was, and a file that cannot be made gives false.
 */
#include "mailstore/FolderPaths.h"

#include "foundation/FileUtils.h"
#include "foundation/ProcessSwitches.h"
#include "mailstore/FolderBasicsC.h"
#include "mailstore/StoreSettingsC.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

StringC ResolvePath(const StringC& path)
{
    char* resolved = path.data ? realpath(path.data, nullptr) : nullptr;
    if (!resolved)
        return path;
    StringC result(resolved);
    // realpath was given no buffer, so it allocated this one and it must be freed here.
    std::free(resolved);
    // With a root of "/tmp_mnt", "/tmp_mnt/home/box" becomes "/home/box"; an empty root cuts
    // nothing.
    StringC root = StoreSettings().AutomountRoot();
    if (root.length > 0 && result.StartsWith(root, 0, true))
        result.CutHead(root.length);
    return result;
}

bool MakeFile(const StringC& path)
{
    return MakeFile(path, MissingDirs::Make);
}

bool MakeFile(const StringC& path, MissingDirs dirs)
{
    if (access(path.data, F_OK) == 0)
        return true;
    // With Refuse no directory is made, so a missing one makes the open below fail.
    if (dirs == MissingDirs::Make && !MakeDir(StringC(DirName(path))))
        return false;
    if (Debug1()) {
        std::printf("Creating file: %s\n", path.data);
        std::fflush(stdout);
    }
    // No O_TRUNC: a file that appeared since the test above keeps its mail.
    int fd = OpenRegularFile(path.data, O_CREAT | O_RDONLY, FolderBasics().folderFileMode);
    if (fd < 0) {
        ReportFileError("Could not create file: ", path.data, ".\n", errno);
        return false;
    }
    close(fd);
    return true;
}
