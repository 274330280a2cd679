// The one safe replacement of a file's whole content, used by every folder
// save.  The target is never unlinked or truncated before a complete
// replacement exists on disk.
//
// The new content goes to the save file beside the target (its name with
// ".qrv-sav" added), is flushed and synced, renamed over the target, and the
// directory is synced.  When no save file can be made beside the target
// (not enough free space, or the directory is not writable, as /var/mail
// is), the content is written and synced in a temporary file in the home
// directory or else the temporary directory (a partial copy, named for this
// program, its host and its process, and locked while it is written), which
// takes a name that tells the target's full path once it is complete, then
// copied back over the target in place (keeping its owner, group, mode and
// links), synced, and only then is the temporary file removed.  Before the
// copy back changes a byte the target takes the copy's length and the copy
// is marked (having recorded the target's length and last bytes before the
// cut in a small synced file beside it), so that a torn target can be put
// back together from it.  A target reached through a symbolic link is
// replaced where the link points; the link stays.  The free space and the
// steps reached go through ReplaceEnvironmentC.
#ifndef QRV_MAILSTORE_REPLACEFILE_H
#define QRV_MAILSTORE_REPLACEFILE_H

#include "foundation/StringC.h"
#include "foundation/StringListC.h"

#include <cstdio>
#include <functional>
#include <sys/types.h>

// Writes the whole new content to out from its start; false on a failed
// write, with errno set.  It may be called more than once, each time on a
// new empty stream, when a first place runs out of space.
using ContentWriterT = std::function<bool(FILE* out)>;

enum class ReplaceStage {
    Done,            // replaced
    Resolve,         // the symbolic link leads nowhere; nothing written
    CreateSaveFile,  // no save file could be made anywhere
    NoSpace,         // no place has room for the content
    Write,           // the writer or a flush or sync failed; target untouched
    Rename,          // the save file could not be renamed over the target
    SyncDirectory,   // replaced, but the directory could not be synced
    CopyBack,        // copying back over the target failed part-way
    Changed          // the target was not as its caller read it; untouched
};

struct ReplaceResultT {
    bool ok = false;
    ReplaceStage stage = ReplaceStage::Done;
    int error = 0;            // the system's error number of the failure
    bool replaced = false;    // the target holds the new content
    bool copiedBack = false;  // the content went through a temporary file
    StringC target;           // the file replaced (the link's target)
    StringC copyName;         // on failure: a complete copy of the new content,
                              // kept for the user; empty when there is none
};

// Whether a target that is a symbolic link is replaced where the link
// points (Follow) or not at all (Refuse: stage Resolve, ELOOP), for a file
// that must be the user's own, which a link could lead anywhere from.
enum class LinkedTarget { Follow, Refuse };

// What a replacement of a file that is no folder may ask for.
struct ReplaceOptionsT {
    // Only through the save file beside the target, renamed over it, never
    // through a copy written back in place: the target is then always wholly
    // old or wholly new, and any failure leaves it as it was.
    bool renameOnly = false;
    // The mode of a target made new; 0: the folder file mode.
    mode_t newFileMode = 0;
    // The save file beside the target is named "." before the target's base
    // name, so that a listing of the target's kind by name prefix never
    // sees a half-written one.
    bool hiddenSaveFile = false;
    LinkedTarget linkedTarget = LinkedTarget::Follow;
    // Called just before the target is first changed, with the content
    // complete and synced; false stops the replacement (stage Changed), the
    // target untouched and no copy kept.  Unset: the target is taken as
    // it is.
    std::function<bool()> targetAsRead;
};

// Replaces the content of the file name; bytesNeeded is the size the writer
// will produce, for the free-space checks.  With keepFile the target is
// always overwritten in place through the synced copy, so it stays the same
// file: the mail spool, whose delivery agents may hold it open while they
// wait for its lock and would append to a file renamed away.
ReplaceResultT ReplaceFile(const StringC& name, unsigned long long bytesNeeded,
                           const ContentWriterT& writer, bool keepFile = false,
                           const ReplaceOptionsT& options = ReplaceOptionsT());

// Replaces the file name with text by renaming a whole new file into place
// (made with mode 0600 when name is new): the user's small files of
// settings.  The result as ReplaceFile's; a directory that could not be
// synced still holds the new file (result.replaced).
ReplaceResultT ReplaceWithText(const StringC& name, const StringC& text,
                               LinkedTarget linkedTarget = LinkedTarget::Follow);

// The complete copies of target's new content that replacements through a
// copy left behind, when they were stopped before they removed them (a
// kill or a power loss while copying back may leave the target part new,
// part old): the user's own non-empty regular files named for target's
// full path in the places a copy is written, newest first; empty when
// there are none.  The places are read once, the first time any of these
// functions asks; the copies this program names after that join what was
// read.
StringListC LeftoverCopies(const StringC& target);

// What the name of a complete copy of target's content begins with, before
// its six unique characters: "save.", target's base name, ".", sixteen
// hexadecimal digits that tell target's full path, and ".".
StringC CopyNamePrefix(const StringC& target);

// The same for copies named the way older versions named them, by the
// target's base name alone: each may be the copy of another folder of that
// base name.
StringListC OlderLeftoverCopies(const StringC& target);

// Whether the copy's writing back over target had begun.  The target
// then holds the copy's length of bytes, the copy's in front and the old
// content's after them, and after that whatever was appended since.
bool CopyBackBegun(const StringC& copy, const StringC& target);

// Drops what the copy recorded of its target before cutting it: for a copy
// whose target CopyBackBegun found uncut, which the copy is then only the
// named leftover of, whatever later happens to the target.
void ForgetCutRecord(const StringC& copy);

// Removes a complete copy that is no longer needed, with its record.
void RemoveCopy(const StringC& copy);

// Removes from the places a copy is written the partial copies that
// replacements stopped while writing them left behind: those nobody holds
// locked whose writing process no longer runs (written on another host:
// that stood unchanged for a minute).  No file but a partial copy is
// touched.  Returns how many.
int RemoveDeadPartialCopies();

// What the name of a partial copy that the process writer of this host
// writes begins with, before its six unique characters.
StringC PartialCopyPrefix(pid_t writer);

// Forgets what the places a copy is written held, so that they are read
// again as at the program's next start.
void ReadCopyPlacesAgain();

#endif
