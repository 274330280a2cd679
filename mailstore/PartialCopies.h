// The copies a replacement through a copy is still writing: made in a copy
// place (CopyPlaces.h) under a name that tells this program, its host and
// its process, and locked while they are written, so that a later start
// can tell the partial copy of a save that died (and remove it) from one
// that another run is writing.
#ifndef QRV_MAILSTORE_PARTIALCOPIES_H
#define QRV_MAILSTORE_PARTIALCOPIES_H

#include "foundation/StringC.h"

#include <cstdio>
#include <sys/types.h>

// Makes a new partial copy in place, open for writing and locked; copy
// becomes its name.  Null with errno set.
FILE* OpenPartialCopy(StringC& copy, const StringC& place);

// What the name of a partial copy that the process writer of this host
// writes begins with, before its six unique characters.
StringC PartialCopyPrefix(pid_t writer);

// Removes from the places a copy is written the partial copies that
// replacements stopped while writing them left behind: those nobody holds
// locked whose writing process no longer runs (written on another host:
// that stood unchanged for a minute).  No file but a partial copy is
// touched.  Returns how many.
int RemoveDeadPartialCopies();

#endif
