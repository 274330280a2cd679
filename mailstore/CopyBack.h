// The last stage of a replacement through a copy: the complete, synced
// copy of the new content written back over the target in place (keeping
// its inode, owner, group, mode and links), and what a later start makes
// of a copy whose writing back was stopped.  Before a byte of the target
// changes, the target takes the copy's length and the copy is marked
// read-only (having recorded the target's length and last bytes in a
// CutRecordC first), so that a torn target can be put back together from
// the copy; the copy goes only once the target is synced.
#ifndef QRV_MAILSTORE_COPYBACK_H
#define QRV_MAILSTORE_COPYBACK_H

#include "foundation/StringC.h"
#include "mailstore/ReplaceResult.h"

#include <sys/types.h>

// Copies copy over result.target (made with mode when it does not exist),
// syncs it and removes the copy; result tells how it went, and names the
// copy it keeps on a failure.
ReplaceResultT& CopyBack(ReplaceResultT& result, const StringC& copy, bool exists, mode_t mode);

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

#endif
