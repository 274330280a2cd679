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
// steps reached go through ReplaceEnvironmentC.  The copy's part is in
// PartialCopies.h (while it is written), CopyPlaces.h (where it goes and
// how it is named) and CopyBack.h (its writing back).
#ifndef QRV_MAILSTORE_REPLACEFILE_H
#define QRV_MAILSTORE_REPLACEFILE_H

#include "foundation/StringC.h"
#include "mailstore/ReplaceResult.h"
#include "mailstore/SyncedWrite.h"

#include <cstdio>
#include <functional>
#include <sys/types.h>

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

#endif
