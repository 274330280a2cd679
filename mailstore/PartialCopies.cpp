#include "mailstore/PartialCopies.h"

#include "foundation/FileUtils.h"
#include "foundation/TempFile.h"
#include "foundation/Trace.h"
#include "mailstore/CopyPlaces.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <unistd.h>

// A partial copy's name is the mark, its writer's host name, ".", process
// id, "." and the unique part.
static const size_t partialMarkLength = sizeof partialCopyMark - 1;

// How long a partial copy written on another host must have stood
// unchanged, with nobody holding it locked, before it is taken as dead:
// its writer locks it just after making it, and names it just after its
// last write, but another host's processes cannot be asked.
static const time_t partialCopyAge = 60;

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
    StringC prefix(partialCopyMark);
    prefix += HostForNames().c_str();
    prefix += ".";
    prefix += static_cast<long>(writer);
    prefix += ".";
    return prefix;
}

FILE* OpenPartialCopy(StringC& copy, const StringC& place)
{
    FILE* out = OpenTempFile(copy, PartialCopyPrefix(getpid()).data, place.data, "w");
    if (!out)
        return nullptr;
    // Locked while it is written, so that no other start takes it for the
    // partial copy of a save that died.
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fcntl(fileno(out), F_OFD_SETLK, &whole) != 0)
        Trace(1, "Could not lock %s", copy.data);
    return out;
}

// The host and process a partial copy's name tells; false for a name that
// no partial copy has.
static bool PartialCopyWriter(const std::string& name, std::string& host, pid_t& pid)
{
    if (name.compare(0, partialMarkLength, partialCopyMark) != 0 ||
        name.size() < partialMarkLength + 3 + copyUniqueLength)
        return false;
    // Taken from the end, as a host name may hold dots.
    const size_t idEnd = name.size() - copyUniqueLength - 1;
    const size_t idStart = name.rfind('.', idEnd - 1) + 1;
    const std::string id = name.substr(idStart, idEnd - idStart);
    if (name[idEnd] != '.' || idStart <= partialMarkLength || id.empty() || id.size() > 9 ||
        id.find_first_not_of("0123456789") != std::string::npos)
        return false;
    host = name.substr(partialMarkLength, idStart - 1 - partialMarkLength);
    pid = static_cast<pid_t>(std::stoi(id));
    return pid > 0;
}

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
            return name.compare(0, partialMarkLength, partialCopyMark) == 0;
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
