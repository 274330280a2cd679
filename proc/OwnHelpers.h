// The installed program's private helper scripts (xtermexec, qrvencrypt,
// qrvdecrypt, qrvfetch and the rest, which the default commands name) lie
// in a folder of their own, PREFIX/lib/quorvel, found from the program's
// own place.  That folder goes first on the PATH of this process, which
// every command the program runs inherits: a program started from a menu,
// whose PATH holds neither that folder nor PREFIX/bin, still finds them,
// and no command of the same name elsewhere on the user's PATH stands in
// for them.  A command the user's settings name otherwise is found as
// before, as the folder holds nothing else.
#ifndef QRV_PROC_OWNHELPERS_H
#define QRV_PROC_OWNHELPERS_H

// Puts the helper folder first on PATH (the system's default path after
// it when PATH is unset); nothing where there is no helper folder, as in a
// build tree, where scripts/run-quorvel puts the source tree's helpers on
// PATH.
void PutOwnHelpersFirstOnPath();

#endif
