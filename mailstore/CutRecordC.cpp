#include "mailstore/CutRecordC.h"

#include "foundation/FileUtils.h"
#include "foundation/RegularFile.h"
#include "foundation/Trace.h"
#include "mailstore/CopyPlaces.h"
#include "mailstore/SyncedWrite.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

static const char cutRecordMark[] = ".quorvel-cut.";
static const char olderCutRecordName[] = "user.quorvel.cut";
static const size_t tailSize = 64;

// The record's name: beside the copy, the mark and the end of the copy's
// name, the sixteen digits that tell the target and the unique part.
static StringC RecordName(const StringC& copy)
{
    static const unsigned kept = 16 + 1 + copyUniqueLength;
    CharSpanC base = BaseName(copy);
    StringC name(DirName(copy));
    name += "/";
    name += cutRecordMark;
    name += base.length > kept ? base(base.length - kept, kept) : base;
    return name;
}

// What a record holds before the length and the tail: the copy's inode and
// length.  Not the device, which a file system mounted again after a crash
// may not keep.
static std::string CopyIdentity(const struct stat& copy)
{
    return std::to_string(static_cast<unsigned long long>(copy.st_ino)) + " " +
           std::to_string(static_cast<long long>(copy.st_size)) + " ";
}

// Writes and syncs the record; false with errno set.
static bool WriteRecordFile(const StringC& record, const std::string& value)
{
    FILE* out = OpenNewFile(record, nullptr, 0600);
    if (!out)
        return false;
    if (!WriteSynced(out, [&value](FILE* to) {
            return std::fwrite(value.data(), 1, value.size(), to) == value.size();
        })) {
        int error = errno;
        unlink(record.data);
        errno = error;
        return false;
    }
    return SyncDirectoryOf(record);
}

void CutRecordC::Write(const StringC& copy, int copyFd, int targetFd, off_t length)
{
    off_t start = length > static_cast<off_t>(tailSize) ? length - tailSize : 0;
    std::string tail(static_cast<size_t>(length - start), '\0');
    struct stat copyStatus;
    if (fstat(copyFd, &copyStatus) != 0 ||
        (!tail.empty() &&
         pread(targetFd, &tail[0], tail.size(), start) != static_cast<ssize_t>(tail.size())))
        return;
    std::string value = CopyIdentity(copyStatus) + std::to_string(static_cast<long long>(length)) +
                        " " + tail;
    if (!WriteRecordFile(RecordName(copy), value))
        Trace(1, "The copy keeps no record of the cut: %s", SystemErrorText(errno).data);
}

bool CutRecordC::Parse(const std::string& text)
{
    size_t blank = text.find(' ');
    if (blank == std::string::npos || blank == 0)
        return false;
    char* end = nullptr;
    long long stated = std::strtoll(text.c_str(), &end, 10);
    if (end != text.c_str() + blank || stated < 0)
        return false;
    length = static_cast<off_t>(stated);
    tail = text.substr(blank + 1);
    return tail.size() == std::min<size_t>(tailSize, static_cast<size_t>(stated));
}

bool CutRecordC::Read(const StringC& copy, const struct stat& copyStatus)
{
    char value[96 + tailSize];
    int fd = OpenRegularFile(RecordName(copy).data, O_RDONLY | O_NOFOLLOW);
    if (fd < 0) {
        ssize_t got = lgetxattr(copy.data, olderCutRecordName, value, sizeof value);
        return got > 0 && Parse(std::string(value, static_cast<size_t>(got)));
    }
    struct stat status;
    ssize_t got = fstat(fd, &status) == 0 && status.st_uid == geteuid()
                      ? read(fd, value, sizeof value)
                      : -1;
    close(fd);
    std::string text(value, got > 0 ? static_cast<size_t>(got) : 0);
    std::string identity = CopyIdentity(copyStatus);
    return text.compare(0, identity.size(), identity) == 0 && Parse(text.substr(identity.size()));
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

bool CutRecordC::EndsAsRecorded(int fd, off_t size) const
{
    std::string now(tail.size(), '\0');
    off_t start = length - static_cast<off_t>(now.size());
    return size >= length &&
           (now.empty() ||
            pread(fd, &now[0], now.size(), start) == static_cast<ssize_t>(now.size())) &&
           now == tail;
}

// Nothing but appending happens to the target meanwhile: cut shorter, its
// old last bytes are gone from where they were; cut longer, it grew by
// zeros, which no appended mail begins with.  Either way round it ends as
// the copy's length of bytes and what was appended.
bool CutRecordC::TargetWasCut(const StringC& target, off_t copyLength) const
{
    if (length == copyLength)
        return true;
    int fd = OpenRegularFile(target.data, O_RDONLY);
    if (fd < 0)
        return false;
    struct stat now;
    bool cut = fstat(fd, &now) == 0 &&
               (length > copyLength ? !EndsAsRecorded(fd, now.st_size)
                                    : now.st_size >= copyLength &&
                                          ReadsAsZeros(fd, length, copyLength - length));
    close(fd);
    return cut;
}

bool CutRecordC::TellsCut(const StringC& copy, const struct stat& copyStatus,
                          const StringC& target)
{
    CutRecordC record;
    return record.Read(copy, copyStatus) && record.TargetWasCut(target, copyStatus.st_size);
}

void CutRecordC::Remove(const StringC& copy)
{
    unlink(RecordName(copy).data);
}

void CutRecordC::RemoveOlder(const StringC& copy)
{
    lremovexattr(copy.data, olderCutRecordName);
}
