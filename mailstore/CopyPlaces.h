// Where a replacement through a copy writes its copies, and the names that
// tell what they are: the home directory (which survives a reboot) and
// the temporary directory.  A complete copy is named "save.", its target's
// base name, ".", sixteen hexadecimal digits that tell the target's full
// path, "." and six unique characters, so that a later start finds the
// copies its folder left (LeftoverCopies).  A place is read once a start
// (CopyPlaceNamesC).
#ifndef QRV_MAILSTORE_COPYPLACES_H
#define QRV_MAILSTORE_COPYPLACES_H

#include "foundation/StringC.h"
#include "foundation/StringListC.h"
#include "mailstore/CopyPlaceNamesC.h"

#include <functional>
#include <string>
#include <sys/stat.h>

// The six unique characters that end the name of a copy, partial or whole.
constexpr unsigned copyUniqueLength = 6;

// The places, in order, into places; returns how many were set.
int CopyPlaces(StringC (&places)[2]);

// Calls found with the path and status of each of the user's own regular
// files in the copy places whose name is wanted (of those a copy, whole
// or partial, may have).
void ForEachOwnFile(const std::function<bool(const std::string& name)>& wanted,
                    const std::function<void(const StringC&, const struct stat&)>& found);

// Gives the complete, synced copy in place the name LeftoverCopies finds
// for target: a new exclusive name is made and the copy renamed over it,
// so that no part of the content is ever found under such a name.  False
// with errno set, the copy keeping its first name.
bool NameAfterTarget(StringC& copy, const StringC& target, const StringC& place);

// The complete copies of target's new content that replacements through a
// copy left behind, when they were stopped before they removed them (a
// kill or a power loss while copying back may leave the target part new,
// part old): the user's own non-empty regular files named for target's
// full path in the copy places, newest first; empty when there are none.
// The places are read once, the first time any of these functions asks;
// the copies this program names after that join what was read.
StringListC LeftoverCopies(const StringC& target);

// What the name of a complete copy of target's content begins with, before
// its six unique characters: "save.", target's base name, ".", sixteen
// hexadecimal digits that tell target's full path, and ".".
StringC CopyNamePrefix(const StringC& target);

// The same for copies named the way older versions named them, by the
// target's base name alone: each may be the copy of another folder of that
// base name.
StringListC OlderLeftoverCopies(const StringC& target);

#endif
