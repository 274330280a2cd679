#include "mailstore/ReplaceFile.h"

#include "foundation/ProcessSwitches.h"
#include "foundation/TempFile.h"
#include "foundation/FileUtils.h"
#include "foundation/Trace.h"
#include "mailstore/FolderPaths.h"
#include "mailstore/IndexHash.h"
#include "mailstore/FolderBasicsC.h"
#include "mailstore/ReplaceEnvironmentC.h"
#include "mailstore/StoreSettingsC.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

static bool FreeSpace(const char* path, unsigned long long* freeBytes)
{
    return Installed<ReplaceEnvironmentC>::Get().FreeSpace(path, freeBytes);
}

static void Step(const char* step, const StringC& copyName = StringC())
{
    Installed<ReplaceEnvironmentC>::Get().StepReached(step, copyName);
}

static bool IsSpaceError(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

static bool SyncDirectoryOf(const StringC& path)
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

// Runs the writer on out, then flushes, syncs and closes it (always); false
// with errno set when any of it failed.
static bool WriteComplete(FILE* out, const ContentWriterT& writer)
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

// A new file for a whole content, with the target's owner and group
// (owner: null for a new target) and mode; null with errno set.
static FILE* OpenSaveFile(const StringC& saveName, const struct stat* owner, mode_t mode)
{
    // A file of that name left by an earlier run is stale; a fresh
    // exclusive one cannot have been prepared as a link by anyone else.
    unlink(saveName.data);
    int fd = open(saveName.data, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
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
        unlink(saveName.data);
        errno = error;
    }
    return out;
}

static ReplaceResultT& Fail(ReplaceResultT& result, ReplaceStage stage, int error,
                            const StringC& copyName = StringC())
{
    result.ok = false;
    result.stage = stage;
    result.error = error ? error : EIO;
    result.copyName = copyName;
    return result;
}

static bool TargetAsRead(const ReplaceOptionsT& options)
{
    return !options.targetAsRead || options.targetAsRead();
}

// The six unique characters that end the name of a copy, partial or whole.
static const unsigned uniqueLength = 6;

// A complete copy is made with mode 0600; read-only, it says that its
// copy back began.  The mark is not synced: after a power loss the copy
// may only be named, as one whose copy back never began.
static const mode_t copyBackBegunMode = 0400;

static bool MarkCopyBackBegun(int copyFd)
{
    return fchmod(copyFd, copyBackBegunMode) == 0;
}

// Before the target is cut to the copy's length, the copy records the
// target's length and last bytes, so that a stop between the cut and the
// mark still tells the next start whether the target was cut.  The record
// is a small file of the copy's own beside it, which every file system can
// hold, and it goes once the mark is made.  Older versions kept it in an
// extended attribute of the copy; such a record is still read.
static const char cutRecordMark[] = ".quorvel-cut.";
static const char olderCutRecordName[] = "user.quorvel.cut";
static const size_t cutTailSize = 64;

struct CutRecordC {
    off_t length = 0;
    std::string tail;  // the bytes just before length, up to cutTailSize
};

// The record's name: beside the copy, the mark and the end of the copy's
// name, the sixteen digits that tell the target and the unique part.
static StringC CutRecordName(const StringC& copy)
{
    static const unsigned kept = 16 + 1 + uniqueLength;
    CharSpanC base = BaseName(copy);
    StringC name(DirName(copy));
    name += "/";
    name += cutRecordMark;
    name += base.length > kept ? base(base.length - kept, kept) : base;
    return name;
}

// What a record holds before the length and the tail: the copy's inode and
// length, so that a record left beside an earlier copy of that name is
// never taken for this one's.  Not the device, which a file system mounted
// again after a crash may not keep.
static std::string CopyIdentity(const struct stat& copy)
{
    return std::to_string(static_cast<unsigned long long>(copy.st_ino)) + " " +
           std::to_string(static_cast<long long>(copy.st_size)) + " ";
}

// Writes and syncs the record beside the copy; false with errno set.
static bool WriteCutRecord(const StringC& record, const std::string& value)
{
    FILE* out = OpenSaveFile(record, nullptr, 0600);
    if (!out)
        return false;
    if (!WriteComplete(out, [&value](FILE* to) {
            return std::fwrite(value.data(), 1, value.size(), to) == value.size();
        })) {
        int error = errno;
        unlink(record.data);
        errno = error;
        return false;
    }
    return SyncDirectoryOf(record);
}

// Where the record cannot be made, a stop between the cut and the mark
// leaves the copy only named.
static void RecordCut(const StringC& copy, int copyFd, int targetFd, off_t length)
{
    off_t start = length > static_cast<off_t>(cutTailSize) ? length - cutTailSize : 0;
    std::string tail(static_cast<size_t>(length - start), '\0');
    struct stat copyStatus;
    if (fstat(copyFd, &copyStatus) != 0 ||
        (!tail.empty() &&
         pread(targetFd, &tail[0], tail.size(), start) != static_cast<ssize_t>(tail.size())))
        return;
    std::string value = CopyIdentity(copyStatus) + std::to_string(static_cast<long long>(length)) +
                        " " + tail;
    if (!WriteCutRecord(CutRecordName(copy), value))
        Trace(1, "The copy keeps no record of the cut: %s", SystemErrorText(errno).data);
}

// The record's length and tail, as "<length> <tail>".
static bool ParseCutRecord(const std::string& text, CutRecordC& record)
{
    size_t blank = text.find(' ');
    if (blank == std::string::npos || blank == 0)
        return false;
    char* end = nullptr;
    long long length = std::strtoll(text.c_str(), &end, 10);
    if (end != text.c_str() + blank || length < 0)
        return false;
    record.length = static_cast<off_t>(length);
    record.tail = text.substr(blank + 1);
    return record.tail.size() == std::min<size_t>(cutTailSize, static_cast<size_t>(length));
}

// The record of the copy whose status is given: the user's own file beside
// it that names it, or else the attribute of an older version.
static bool ReadCutRecord(const StringC& copy, const struct stat& copyStatus, CutRecordC& record)
{
    char value[96 + cutTailSize];
    int fd = OpenRegularFile(CutRecordName(copy).data, O_RDONLY | O_NOFOLLOW);
    if (fd < 0) {
        ssize_t got = lgetxattr(copy.data, olderCutRecordName, value, sizeof value);
        return got > 0 && ParseCutRecord(std::string(value, static_cast<size_t>(got)), record);
    }
    struct stat status;
    ssize_t got = fstat(fd, &status) == 0 && status.st_uid == geteuid()
                      ? read(fd, value, sizeof value)
                      : -1;
    close(fd);
    std::string text(value, got > 0 ? static_cast<size_t>(got) : 0);
    std::string identity = CopyIdentity(copyStatus);
    return text.compare(0, identity.size(), identity) == 0 &&
           ParseCutRecord(text.substr(identity.size()), record);
}

// Whether the size bytes of fd from at are all there and all zero.
static bool ReadsAsZeros(int fd, off_t at, off_t size)
{
    char block[1 << 14];
    while (size > 0) {
        size_t want = static_cast<size_t>(std::min<off_t>(sizeof block, size));
        if (pread(fd, block, want, at) != static_cast<ssize_t>(want) ||
            std::count(block, block + want, '\0') != static_cast<long>(want))
            return false;
        at += static_cast<off_t>(want);
        size -= static_cast<off_t>(want);
    }
    return true;
}

// Whether fd, of size bytes, still holds the record's tail just before its
// length.
static bool EndsAsRecorded(int fd, off_t size, const CutRecordC& record)
{
    std::string now(record.tail.size(), '\0');
    off_t start = record.length - static_cast<off_t>(now.size());
    return size >= record.length &&
           (now.empty() ||
            pread(fd, &now[0], now.size(), start) == static_cast<ssize_t>(now.size())) &&
           now == record.tail;
}

// Whether the target, recorded before its cut, was cut to copyLength.
// Nothing but appending happens to it meanwhile: cut shorter, its old last
// bytes are gone from where they were; cut longer, it grew by zeros, which
// no appended mail begins with.  Either way round it ends as the copy's
// length of bytes and what was appended.
static bool TargetWasCut(const StringC& target, const CutRecordC& record, off_t copyLength)
{
    if (record.length == copyLength)
        return true;
    int fd = OpenRegularFile(target.data, O_RDONLY);
    if (fd < 0)
        return false;
    struct stat now;
    bool cut = fstat(fd, &now) == 0 &&
               (record.length > copyLength
                    ? !EndsAsRecorded(fd, now.st_size, record)
                    : now.st_size >= copyLength &&
                          ReadsAsZeros(fd, record.length, copyLength - record.length));
    close(fd);
    return cut;
}

bool CopyBackBegun(const StringC& copy, const StringC& target)
{
    struct stat status;
    if (lstat(copy.data, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    if ((status.st_mode & 0777) == copyBackBegunMode)
        return true;
    CutRecordC record;
    return ReadCutRecord(copy, status, record) && TargetWasCut(target, record, status.st_size);
}

void ForgetCutRecord(const StringC& copy)
{
    unlink(CutRecordName(copy).data);
    lremovexattr(copy.data, olderCutRecordName);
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
    RecordCut(copy, copyFd, targetFd, before.st_size);
    if (ftruncate(targetFd, copyLength) != 0)
        return false;
    Step("cut", copy);
    if (!MarkCopyBackBegun(copyFd))
        return false;
    unlink(CutRecordName(copy).data);
    return true;
}

// Copies the complete, synced copy over the target in place, then syncs
// the target; the copy is removed only after that.
static ReplaceResultT& CopyBack(ReplaceResultT& result, const StringC& copy, bool exists,
                                mode_t mode)
{
    Trace(1, "Updating original file in place from: %s", copy.data ? copy.data : "");
    result.copiedBack = true;
    FILE* in = std::fopen(copy.data, "re");
    if (!in)
        return Fail(result, ReplaceStage::CopyBack, errno, copy);
    struct stat copyStatus;
    int fd = fstat(fileno(in), &copyStatus) == 0
                 ? open(result.target.data,
                        O_RDWR | O_NOFOLLOW | O_CLOEXEC | (exists ? 0 : O_CREAT), mode)
                 : -1;
    if (fd < 0) {
        int error = errno;
        std::fclose(in);
        return Fail(result, ReplaceStage::CopyBack, error, copy);
    }
    // Claim the room first where the file system can, so that a full disk
    // stops the copy before it has overwritten anything.
    if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, copyStatus.st_size) != 0 && IsSpaceError(errno)) {
        int error = errno;
        close(fd);
        std::fclose(in);
        return Fail(result, ReplaceStage::NoSpace, error, copy);
    }
    FILE* out = CutToCopy(copy, fileno(in), fd, copyStatus.st_size) ? fdopen(fd, "w") : nullptr;
    if (!out) {
        int error = errno;
        close(fd);
        std::fclose(in);
        return Fail(result, ReplaceStage::CopyBack, error, copy);
    }
    Step("copy back", copy);
    errno = 0;
    bool ok = CopyFile(copy.data, nullptr, FinalNewline::Omit, FromLines::Copy, in, out);
    int error = errno;
    Step("copied back", copy);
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
        return Fail(result, ReplaceStage::CopyBack, error, copy);
    result.replaced = true;
    Step("synced", copy);
    unlink(copy.data);
    result.ok = true;
    result.stage = ReplaceStage::Done;
    return result;
}

// Where copies go, in order: the home directory (which survives a reboot)
// and the temporary directory; returns how many of places were set.
static int CopyPlaces(StringC (&places)[2])
{
    int count = 0;
    StringC home = StoreSettings().HomeDirectory();
    if (home.length > 0 && IsDir(home.data))
        places[count++] = home;
    StringC temp = TempDirectory();
    if (count == 0 || !temp.Equals(CharSpanC(places[0])))
        places[count++] = temp;
    return count;
}

// What a partial copy's name begins with, before its writer's host name,
// ".", process id, "." and the unique part.  No other program makes such
// names, and the name tells whether its writer still runs.
static const char partialMark[] = ".quorvel-partial.";
static const size_t partialMarkLength = sizeof partialMark - 1;
// What a complete copy's name begins with.
static const char copyMark[] = "save.";

// This machine's name as a partial copy's name holds it: the bytes a
// file name could not hold, or that would make it ambiguous, as "_".
static std::string HostForNames()
{
    char host[HOST_NAME_MAX + 1] = "";
    if (gethostname(host, sizeof host - 1) != 0)
        host[0] = '\0';
    for (char* c = host; *c; ++c) {
        if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '-' && *c != '.')
            *c = '_';
    }
    return host;
}

StringC PartialCopyPrefix(pid_t writer)
{
    StringC prefix(partialMark);
    prefix += HostForNames().c_str();
    prefix += ".";
    prefix += static_cast<long>(writer);
    prefix += ".";
    return prefix;
}

// The host and process a partial copy's name tells; false for a name that
// no partial copy has.
static bool PartialCopyWriter(const std::string& name, std::string& host, pid_t& pid)
{
    if (name.compare(0, partialMarkLength, partialMark) != 0 ||
        name.size() < partialMarkLength + 3 + uniqueLength)
        return false;
    // Taken from the end, as a host name may hold dots.
    const size_t idEnd = name.size() - uniqueLength - 1;
    const size_t idStart = name.rfind('.', idEnd - 1) + 1;
    const std::string id = name.substr(idStart, idEnd - idStart);
    if (name[idEnd] != '.' || idStart <= partialMarkLength || id.empty() || id.size() > 9 ||
        id.find_first_not_of("0123456789") != std::string::npos)
        return false;
    host = name.substr(partialMarkLength, idStart - 1 - partialMarkLength);
    pid = static_cast<pid_t>(std::stoi(id));
    return pid > 0;
}

// What the name of a complete copy of target's content begins with, before
// the six unique characters: "save.", the target's base name, ".", sixteen
// hexadecimal digits that tell its full path and ".".  Older versions left
// the digits out (oldForm): such a name tells only the base name.  A long
// base name is cut so that the whole name stays within NAME_MAX.
static StringC CopyPrefix(const StringC& target, bool oldForm = false)
{
    const unsigned tag = oldForm ? 0 : 16 + 1;
    const unsigned room = NAME_MAX - 5 - 1 - tag - uniqueLength;
    CharSpanC base = BaseName(target);
    StringC prefix(copyMark);
    prefix += base(0, room);
    prefix += ".";
    if (!oldForm) {
        char digits[17];
        uint64_t hash = IndexHash(indexHashStart, target.data, target.length);
        std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
        prefix += digits;
        prefix += ".";
    }
    return prefix;
}

// The names in a copy place that a copy or a partial copy may have, as the
// place held them when this program first read it, with the copies it named
// there since.  A place is read once a start, not at every folder opening:
// a home directory may hold many files.
struct PlaceNamesC {
    StringC place;
    std::vector<std::string> names;
};
static std::vector<PlaceNamesC> placeNames;

static std::vector<std::string>* KnownNames(const StringC& place)
{
    for (PlaceNamesC& known : placeNames) {
        if (known.place.Equals(CharSpanC(place)))
            return &known.names;
    }
    return nullptr;
}

static std::vector<std::string> NamesIn(const StringC& place)
{
    if (std::vector<std::string>* known = KnownNames(place))
        return *known;
    PlaceNamesC read{place, {}};
    if (DIR* directory = opendir(place.data)) {
        while (struct dirent* entry = readdir(directory)) {
            CharSpanC name(entry->d_name);
            if (name.StartsWith(CharSpanC(copyMark)) || name.StartsWith(CharSpanC(partialMark)))
                read.names.push_back(entry->d_name);
        }
        closedir(directory);
    }
    placeNames.push_back(read);
    return read.names;
}

static void NoteCopyName(const StringC& place, const CharSpanC& name)
{
    if (std::vector<std::string>* known = KnownNames(place))
        known->emplace_back(name.data, name.length);
}

void ReadCopyPlacesAgain()
{
    placeNames.clear();
}

// Gives the complete, synced copy in place the name LeftoverCopies finds
// for target: a new exclusive name is made and the copy renamed over it,
// so that no part of the content is ever found under such a name.  False
// with errno set, the copy keeping its first name.
static bool NameAfterTarget(StringC& copy, const StringC& target, const StringC& place)
{
    StringC lasting;
    int fd = MakeTempFile(lasting, CopyNamePrefix(target).data, place.data);
    if (fd < 0)
        return false;
    close(fd);
    if (rename(copy.data, lasting.data) != 0) {
        int error = errno;
        unlink(lasting.data);
        errno = error;
        return false;
    }
    copy = lasting;
    NoteCopyName(place, BaseName(copy));
    return true;
}

// Calls found with the path and status of each of the user's own regular
// files in the copy places whose name is wanted.
static void ForEachOwnFile(const std::function<bool(const std::string& name)>& wanted,
                           const std::function<void(const StringC&, const struct stat&)>& found)
{
    StringC places[2];
    int count = CopyPlaces(places);
    for (int i = 0; i < count; ++i) {
        for (const std::string& name : NamesIn(places[i])) {
            if (!wanted(name))
                continue;
            StringC path(places[i]);
            path += "/";
            path += name.c_str();
            struct stat status;
            if (lstat(path.data, &status) == 0 && S_ISREG(status.st_mode) &&
                status.st_uid == geteuid())
                found(path, status);
        }
    }
}

// The same for the files whose name is prefix and the unique part.
static void ForEachCopyNamed(const StringC& prefix,
                             const std::function<void(const StringC&, const struct stat&)>& found)
{
    // The length tells this target's copies from those of a longer name
    // that begins with this one and a ".".
    ForEachOwnFile(
        [&prefix](const std::string& name) {
            return name.size() == prefix.length + uniqueLength &&
                   name.compare(0, prefix.length, prefix.data) == 0;
        },
        found);
}

// The non-empty copies named with prefix, newest first.  An empty one is a
// name made for a copy that was never renamed to it; copying nothing back
// cannot have stopped half-way either.
static StringListC CopiesNamed(const StringC& prefix)
{
    struct Found {
        struct timespec modified;
        StringC name;
    };
    std::vector<Found> found;
    ForEachCopyNamed(prefix, [&](const StringC& path, const struct stat& status) {
        if (status.st_size > 0)
            found.push_back({status.st_mtim, path});
    });
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.modified.tv_sec != b.modified.tv_sec)
            return a.modified.tv_sec > b.modified.tv_sec;
        if (a.modified.tv_nsec != b.modified.tv_nsec)
            return a.modified.tv_nsec > b.modified.tv_nsec;
        return a.name.Compare(b.name) < 0;
    });
    StringListC copies;
    for (const Found& copy : found)
        copies.Append(copy.name);
    return copies;
}

StringC CopyNamePrefix(const StringC& target)
{
    return CopyPrefix(ResolvePath(target));
}

StringListC LeftoverCopies(const StringC& target)
{
    return CopiesNamed(CopyNamePrefix(target));
}

StringListC OlderLeftoverCopies(const StringC& target)
{
    return CopiesNamed(CopyPrefix(ResolvePath(target), true));
}

// How long a partial copy written on another host must have stood
// unchanged, with nobody holding it locked, before it is taken as dead:
// its writer locks it just after making it, and names it just after its
// last write, but another host's processes cannot be asked.
static const time_t partialCopyAge = 60;

// Whether some open file description holds a lock on the file.
static bool LockedByAnyone(const StringC& path)
{
    int fd = open(path.data, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno != ENOENT;
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    bool locked = fcntl(fd, F_OFD_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
    close(fd);
    return locked;
}

// Whether the writer of the partial copy is gone: nobody holds the copy
// locked, and its process no longer runs on this host (or, written on
// another, it stood unchanged for a while).
static bool WriterGone(const StringC& path, const struct stat& status)
{
    CharSpanC name = BaseName(path);
    std::string host;
    pid_t pid = 0;
    if (!PartialCopyWriter(std::string(name.data, name.length), host, pid) || LockedByAnyone(path))
        return false;
    if (host != HostForNames())
        return time(nullptr) - status.st_mtime >= partialCopyAge;
    return kill(pid, 0) != 0 && errno == ESRCH;
}

int RemoveDeadPartialCopies()
{
    int removed = 0;
    ForEachOwnFile(
        [](const std::string& name) {
            return name.compare(0, partialMarkLength, partialMark) == 0;
        },
        [&](const StringC& path, const struct stat& status) {
            if (!WriterGone(path, status))
                return;
            Trace(1, "Removing the partial copy of a save that did not finish: %s", path.data);
            if (unlink(path.data) == 0)
                ++removed;
        });
    return removed;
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
        FILE* out = OpenTempFile(copy, PartialCopyPrefix(getpid()).data, places[i].data, "w");
        if (!out) {
            lastError = errno;
            continue;
        }
        // Locked while it is written, so that no other start takes it for
        // the partial copy of a save that died.
        struct flock whole = {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (fcntl(fileno(out), F_OFD_SETLK, &whole) != 0)
            Trace(1, "Could not lock %s", copy.data);
        Trace(1, "Save file is: %s", copy.data ? copy.data : "");
        Step("copy open");
        if (!WriteComplete(out, writer) || !NameAfterTarget(copy, result.target, places[i]) ||
            !SyncDirectoryOf(copy)) {
            int error = errno;
            unlink(copy.data);
            if (!IsSpaceError(error))
                return Fail(result, ReplaceStage::Write, error);
            lackedSpace = true;
            continue;
        }
        Step("copy written", copy);
        if (!TargetAsRead(options)) {
            unlink(copy.data);
            return Fail(result, ReplaceStage::Changed, EAGAIN);
        }
        return CopyBack(result, copy, exists, mode);
    }
    if (lackedSpace)
        return Fail(result, ReplaceStage::NoSpace, ENOSPC);
    return Fail(result, ReplaceStage::CreateSaveFile, lastError);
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
            Fail(result, ReplaceStage::Resolve, ELOOP);
            return false;
        }
        result.target = ResolvePath(name);
        Trace(1, "Folder is a link to: %s", result.target.data ? result.target.data : "");
        if (lstat(result.target.data, &status) != 0 && errno != ENOENT) {
            Fail(result, ReplaceStage::Resolve, errno);
            return false;
        }
        // An unresolvable link: renaming over it would replace the link.
        if (S_ISLNK(status.st_mode) || result.target.Equals(CharSpanC(name))) {
            Fail(result, ReplaceStage::Resolve, ELOOP);
            return false;
        }
    }
    exists = (follow ? stat(result.target.data, &status) : lstat(result.target.data, &status)) == 0;
    if (!exists && errno != ENOENT) {
        Fail(result, ReplaceStage::Resolve, errno);
        return false;
    }
    // A link made since the first look.
    if (exists && S_ISLNK(status.st_mode)) {
        Fail(result, ReplaceStage::Resolve, ELOOP);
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
        return Fail(result, ReplaceStage::Rename, errno, saveName);
    result.replaced = true;
    Step("renamed");
    if (!SyncDirectoryOf(result.target))
        return Fail(result, ReplaceStage::SyncDirectory, errno);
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
            return Fail(result, stage, error);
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

    FILE* out = OpenSaveFile(saveName, exists ? &status : nullptr, mode);
    if (!out) {
        int error = errno;
        if (error == EACCES || error == EPERM || IsSpaceError(error))
            return throughCopy(ReplaceStage::CreateSaveFile, error);
        return Fail(result, ReplaceStage::CreateSaveFile, error);
    }
    Trace(1, "Save file is: %s", saveName.data);
    Step("save file open");
    if (!WriteComplete(out, writer)) {
        int error = errno;
        unlink(saveName.data);
        if (IsSpaceError(error))
            return throughCopy(ReplaceStage::NoSpace, error);
        return Fail(result, ReplaceStage::Write, error);
    }
    Step("save file written", saveName);
    if (!TargetAsRead(options)) {
        unlink(saveName.data);
        return Fail(result, ReplaceStage::Changed, EAGAIN);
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
