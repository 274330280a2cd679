// The installed program's private helper scripts (xtermexec, qrvencrypt,
// qrvencryptmime, qrvdecrypt and qrvfetch, which the default commands name)
// lie in a folder of their own, PREFIX/lib/quorvel, found from the
// program's own place.  The default commands name them by their path in
// that folder: a program started from a menu, whose PATH holds neither
// that folder nor PREFIX/bin, still finds them, no command of the same name
// elsewhere on the user's PATH stands in for them, and every other command,
// the user's own included, runs with the user's PATH as it is.
#ifndef QRV_PROC_OWNHELPERS_H
#define QRV_PROC_OWNHELPERS_H

#include "foundation/StringC.h"

// The command with each word that names a helper (a word between blanks,
// outside quotes) replaced by the helper's path, quoted for the shell.
// Where there is no helper folder, as in a build tree, where
// scripts/run-quorvel puts the source tree's helpers on PATH, the command
// as it is.
StringC WithOwnHelpers(const char* command);

#endif
