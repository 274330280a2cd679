#include "mailstore/CopyPlaces.h"

#include "foundation/CharSpanC.h"
#include "foundation/FileUtils.h"
#include "foundation/Installed.h"
#include "foundation/TempFile.h"
#include "mailstore/CopyPlaceNamesC.h"
#include "mailstore/FolderPaths.h"
#include "mailstore/IndexHash.h"
#include "mailstore/StoreSettingsC.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <unistd.h>
#include <vector>

int CopyPlaces(StringC (&places)[2])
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

// What the name of a complete copy of target's content begins with, before
// the six unique characters.  Older versions left the digits out
// (oldForm): such a name tells only the base name.  A long base name is
// cut so that the whole name stays within NAME_MAX.
static StringC CopyPrefix(const StringC& target, bool oldForm = false)
{
    const unsigned tag = oldForm ? 0 : 16 + 1;
    const unsigned room = NAME_MAX - 5 - 1 - tag - copyUniqueLength;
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

bool NameAfterTarget(StringC& copy, const StringC& target, const StringC& place)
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
    Installed<CopyPlaceNamesC>::Get().Note(place, BaseName(copy));
    return true;
}

void ForEachOwnFile(const std::function<bool(const std::string& name)>& wanted,
                    const std::function<void(const StringC&, const struct stat&)>& found)
{
    StringC places[2];
    int count = CopyPlaces(places);
    for (int i = 0; i < count; ++i) {
        for (const std::string& name : Installed<CopyPlaceNamesC>::Get().NamesIn(places[i])) {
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
            return name.size() == prefix.length + copyUniqueLength &&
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
