#include "mailstore/ReplaceFile.h"

#include "foundation/FileUtils.h"
#include "foundation/Trace.h"
#include "mailstore/CopyBack.h"
#include "mailstore/CopyPlaces.h"
#include "mailstore/FolderBasicsC.h"
#include "mailstore/FolderPaths.h"
#include "mailstore/PartialCopies.h"
#include "mailstore/ReplaceEnvironmentC.h"
#include "mailstore/SyncedWrite.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

static bool FreeSpace(const char* path, unsigned long long* freeBytes)
{
    return Installed<ReplaceEnvironmentC>::Get().FreeSpace(path, freeBytes);
}

static bool TargetAsRead(const ReplaceOptionsT& options)
{
    return !options.targetAsRead || options.targetAsRead();
}

// Writes the content into a temporary file of the user's in one of the
// copy places, and copies it back over the target.
static ReplaceResultT& ReplaceThroughCopy(ReplaceResultT& result, unsigned long long bytesNeeded,
                                          const ContentWriterT& writer, bool exists, mode_t mode,
                                          const ReplaceOptionsT& options)
{
    StringC places[2];
    int count = CopyPlaces(places);
    bool lackedSpace = false;
    int lastError = 0;
    for (int i = 0; i < count; ++i) {
        unsigned long long freeBytes = 0;
        if (!FreeSpace(places[i].data, &freeBytes) || freeBytes < bytesNeeded) {
            lackedSpace = true;
            continue;
        }
        StringC copy;
        FILE* out = OpenPartialCopy(copy, places[i]);
        if (!out) {
            lastError = errno;
            continue;
        }
        Trace(1, "Save file is: %s", copy.data ? copy.data : "");
        ReplaceEnvironmentC::Reached("copy open");
        if (!WriteSynced(out, writer) || !NameAfterTarget(copy, result.target, places[i]) ||
            !SyncDirectoryOf(copy)) {
            int error = errno;
            unlink(copy.data);
            if (!IsSpaceError(error))
                return result.Fail(ReplaceStage::Write, error);
            lackedSpace = true;
            continue;
        }
        ReplaceEnvironmentC::Reached("copy written", copy);
        if (!TargetAsRead(options)) {
            unlink(copy.data);
            return result.Fail(ReplaceStage::Changed, EAGAIN);
        }
        return CopyBack(result, copy, exists, mode);
    }
    if (lackedSpace)
        return result.Fail(ReplaceStage::NoSpace, ENOSPC);
    return result.Fail(ReplaceStage::CreateSaveFile, lastError);
}

// The file to replace, name or where its symbolic link leads, and its
// status (exists: whether there is one yet); false, with the result
// failed, when the link leads nowhere or may not be followed.  Once the
// target is name itself, the rename replaces whatever is there then and
// writes through no link.
static bool FindTarget(ReplaceResultT& result, const StringC& name, LinkedTarget linkedTarget,
                       struct stat& status, bool& exists)
{
    result.target = name;
    bool follow = linkedTarget == LinkedTarget::Follow;
    if (lstat(name.data, &status) == 0 && S_ISLNK(status.st_mode)) {
        if (!follow) {
            result.Fail(ReplaceStage::Resolve, ELOOP);
            return false;
        }
        result.target = ResolvePath(name);
        Trace(1, "Folder is a link to: %s", result.target.data ? result.target.data : "");
        if (lstat(result.target.data, &status) != 0 && errno != ENOENT) {
            result.Fail(ReplaceStage::Resolve, errno);
            return false;
        }
        // An unresolvable link: renaming over it would replace the link.
        if (S_ISLNK(status.st_mode) || result.target.Equals(CharSpanC(name))) {
            result.Fail(ReplaceStage::Resolve, ELOOP);
            return false;
        }
    }
    exists = (follow ? stat(result.target.data, &status) : lstat(result.target.data, &status)) == 0;
    if (!exists && errno != ENOENT) {
        result.Fail(ReplaceStage::Resolve, errno);
        return false;
    }
    // A link made since the first look.
    if (exists && S_ISLNK(status.st_mode)) {
        result.Fail(ReplaceStage::Resolve, ELOOP);
        return false;
    }
    return true;
}

// The save file beside the target: its name with ".qrv-sav" added, with a
// "." before the base name when it is to be hidden.
static StringC SaveFileName(const StringC& target, bool hidden)
{
    StringC name(target);
    if (hidden) {
        name = DirName(target);
        name += "/.";
        name += BaseName(target);
    }
    name += ".qrv-sav";
    return name;
}

// Renames the complete, synced save file over the target and syncs the
// directory.
static ReplaceResultT& RenameOver(ReplaceResultT& result, const StringC& saveName)
{
    Trace(1, "Updating original file using rename()");
    if (rename(saveName.data, result.target.data) != 0)
        return result.Fail(ReplaceStage::Rename, errno, saveName);
    result.replaced = true;
    ReplaceEnvironmentC::Reached("renamed");
    if (!SyncDirectoryOf(result.target))
        return result.Fail(ReplaceStage::SyncDirectory, errno);
    result.ok = true;
    return result;
}

ReplaceResultT ReplaceFile(const StringC& name, unsigned long long bytesNeeded,
                           const ContentWriterT& writer, bool keepFile,
                           const ReplaceOptionsT& options)
{
    ReplaceResultT result;
    struct stat status;
    bool exists = false;
    if (!FindTarget(result, name, options.linkedTarget, status, exists))
        return result;
    mode_t mode = exists                ? status.st_mode & 0777
                  : options.newFileMode ? options.newFileMode
                                        : FolderBasics().folderFileMode;
    // Where a copy would be written back, the rename-only replacement stops.
    auto throughCopy = [&](ReplaceStage stage, int error) -> ReplaceResultT {
        if (options.renameOnly)
            return result.Fail(stage, error);
        return ReplaceThroughCopy(result, bytesNeeded, writer, exists, mode, options);
    };

    StringC directory(DirName(result.target));
    StringC saveName = SaveFileName(result.target, options.hiddenSaveFile);
    unsigned long long freeBytes = 0;
    if (keepFile && !options.renameOnly)
        return ReplaceThroughCopy(result, bytesNeeded, writer, exists, mode, options);
    bool knowsSpace = FreeSpace(directory.data, &freeBytes);
    if (knowsSpace ? freeBytes < bytesNeeded : !options.renameOnly)
        return throughCopy(ReplaceStage::NoSpace, ENOSPC);

    FILE* out = OpenNewFile(saveName, exists ? &status : nullptr, mode);
    if (!out) {
        int error = errno;
        if (error == EACCES || error == EPERM || IsSpaceError(error))
            return throughCopy(ReplaceStage::CreateSaveFile, error);
        return result.Fail(ReplaceStage::CreateSaveFile, error);
    }
    Trace(1, "Save file is: %s", saveName.data);
    ReplaceEnvironmentC::Reached("save file open");
    if (!WriteSynced(out, writer)) {
        int error = errno;
        unlink(saveName.data);
        if (IsSpaceError(error))
            return throughCopy(ReplaceStage::NoSpace, error);
        return result.Fail(ReplaceStage::Write, error);
    }
    ReplaceEnvironmentC::Reached("save file written", saveName);
    if (!TargetAsRead(options)) {
        unlink(saveName.data);
        return result.Fail(ReplaceStage::Changed, EAGAIN);
    }
    return RenameOver(result, saveName);
}

ReplaceResultT ReplaceWithText(const StringC& name, const StringC& text,
                               LinkedTarget linkedTarget)
{
    ReplaceOptionsT options;
    options.renameOnly = true;
    options.newFileMode = 0600;
    options.linkedTarget = linkedTarget;
    return ReplaceFile(
        name, text.length,
        [&text](FILE* out) {
            return text.length == 0 || std::fwrite(text.data, 1, text.length, out) == text.length;
        },
        false, options);
}
