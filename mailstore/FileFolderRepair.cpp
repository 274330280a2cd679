// The repair of a folder file that a save left torn, and the warning about
// the complete copies that interrupted saves left behind, when the folder
// opens.
#include "mailstore/FileFolderC.h"

#include "foundation/FileUtils.h"
#include "foundation/MessageReporterC.h"
#include "foundation/StringListC.h"
#include "foundation/Trace.h"
#include "mailstore/CopyBack.h"
#include "mailstore/CopyPlaces.h"
#include "mailstore/PartialCopies.h"
#include "mailstore/ReplaceFile.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

// The copies named, for the leftover-copy warning: one or, newest first,
// several.
static StringC CopyList(const StringListC& copies)
{
    if (copies.Size() == 1)
        return "A complete copy of the folder is in: " + *copies[0];
    StringC text = "Complete copies of the folder, newest first, are in:";
    for (unsigned i = 0; i < copies.Size(); ++i)
        text += "\n" + *copies[i];
    return text;
}

// Whether the file name begins with the bytes of copy, all size of them.
static bool BeginsWithCopy(const StringC& name, const StringC& copy, off_t size)
{
    int file = OpenRegularFile(name.data, O_RDONLY);
    int whole = OpenRegularFile(copy.data, O_RDONLY);
    bool same = file >= 0 && whole >= 0;
    static const size_t block = 1 << 16;
    std::unique_ptr<char[]> a(new char[block]), b(new char[block]);
    for (off_t at = 0; same && at < size;) {
        size_t want = static_cast<size_t>(std::min<off_t>(block, size - at));
        same = pread(file, a.get(), want, at) == static_cast<ssize_t>(want) &&
               pread(whole, b.get(), want, at) == static_cast<ssize_t>(want) &&
               std::memcmp(a.get(), b.get(), want) == 0;
        at += static_cast<off_t>(want);
    }
    if (file >= 0)
        close(file);
    if (whole >= 0)
        close(whole);
    return same;
}

// Puts the folder file back together from the complete copy whose copy
// back began and stopped: the copy, then what was appended to the file
// after the copy's length since.  A file that already begins with the whole
// copy only lost the copy's removal.  False, the file as it was, when it is
// not as such a copy back leaves it or cannot be replaced.
bool FileFolderC::MendFrom(const StringC& copy)
{
    struct stat copyStatus, now;
    if (stat(copy.data, &copyStatus) != 0 || stat(name.data, &now) != 0 ||
        now.st_size < copyStatus.st_size)
        return false;
    if (BeginsWithCopy(name, copy, copyStatus.st_size)) {
        Trace(1, "The save from %s had finished; removing the copy", copy.data);
        RemoveCopy(copy);
        return true;
    }
    ReplaceOptionsT options;
    options.targetAsRead = [&] {
        struct stat status;
        return stat(name.data, &status) == 0 && status.st_size == now.st_size &&
               status.st_mtim.tv_sec == now.st_mtim.tv_sec &&
               status.st_mtim.tv_nsec == now.st_mtim.tv_nsec;
    };
    ReplaceResultT result = ReplaceFile(
        name, static_cast<unsigned long long>(now.st_size),
        [&](FILE* out) {
            FILE* whole = std::fopen(copy.data, "re");
            FILE* since = whole ? std::fopen(name.data, "re") : nullptr;
            bool ok = since && fseeko(since, copyStatus.st_size, SEEK_SET) == 0 &&
                      CopyFile(copy.data, nullptr, FinalNewline::Omit, FromLines::Copy, whole,
                               out) &&
                      CopyFile(name.data, nullptr, FinalNewline::Omit, FromLines::Copy, since, out);
            if (whole)
                std::fclose(whole);
            if (since)
                std::fclose(since);
            return ok;
        },
        inBox, options);
    if (!result.ok)
        return false;
    RemoveCopy(copy);
    StringC text = "An earlier save of folder \"" + name + "\" did not finish and left it torn.\n" +
                   "It was put back together from its complete copy, with the mail that arrived " +
                   "since, and the copy was removed.";
    ReportMessage(text.data, INFORMATION_MESSAGE);
    return true;
}

// A save stopped while it wrote its complete copy back over the file left
// the file part new, part old: under the folder's lock it is mended from
// the copy.  Other copies are named for the user to decide on: one whose
// copy back never began may hold changes the file lacks, and one named the
// way older versions named copies may be another folder's of that base
// name.  Partial copies of saves that died are removed first.
void FileFolderC::MendFromLeftoverCopies()
{
    RemoveDeadPartialCopies();
    StringListC copies = LeftoverCopies(name);
    StringListC named;
    bool mended = false;
    bool locked = false;
    for (unsigned i = 0; i < copies.Size(); ++i) {
        const StringC& copy = *copies[i];
        bool begun = CopyBackBegun(copy, name);
        if (!mended && writable && begun) {
            locked = locked || inboxLock.Lock(true);
            mended = locked && MendFrom(copy);
            if (mended)
                continue;
        }
        if (!begun)
            ForgetCutRecord(copy);
        named.Append(copy);
    }
    if (locked)
        inboxLock.Lock(false);
    StringListC older = OlderLeftoverCopies(name);
    StringC text;
    if (named.Size() > 0)
        text = "An earlier save of folder \"" + name + "\" did not finish.\n" + CopyList(named);
    if (older.Size() > 0) {
        if (text.length > 0)
            text += "\n\n";
        text += "An earlier save of a folder named \"" + StringC(BaseName(name)) +
                "\", this one or another of that name, did not finish.\n" + CopyList(older);
    }
    if (text.length > 0)
        ReportMessage(text.data, WARNING_MESSAGE);
}
