// The installed program's private helper scripts (xtermexec, qrvencrypt,
// qrvencryptmime, qrvdecrypt and qrvfetch, which the default commands name)
// lie in a folder of their own, PREFIX/lib/quorvel, found from the
// program's own place.  Settings name a helper by its bare name, and the
// runners put in the helper's path in this program's folder as the command
// starts: a program started from a menu, whose PATH holds neither that
// folder nor PREFIX/bin, still finds them, no command of the same name
// elsewhere on the user's PATH stands in for them, every other command,
// the user's own included, runs with the user's PATH as it is, and a
// resource file outlives a move of the installation or an upgrade.
#ifndef QRV_PROC_OWNHELPERS_H
#define QRV_PROC_OWNHELPERS_H

#include "foundation/StringC.h"

// The command with each word that names a helper replaced by the helper's
// path in this program's folder, quoted for the shell.  A word names a
// helper when its value (quotes removed) is the helper's name, or a path
// ending in "/lib/quorvel/" and the name that no longer leads to a program
// (saved by an installation that has since moved or gone).  Words are
// split at blanks and tabs outside quotes.  False, with out untouched,
// when no word names a helper or there is no helper folder, as in a build
// tree, where scripts/run-quorvel puts the source tree's helpers on PATH.
bool WithOwnHelpers(const char* command, StringC& out);

// The text a runner starts for a command: the command with the helpers'
// paths put in.  The copy of a secret command (one that carries a
// password) is wiped when this goes.
class RunnableCommandC {
public:
    RunnableCommandC(const char* command, bool secret);
    ~RunnableCommandC();
    RunnableCommandC(const RunnableCommandC&) = delete;
    RunnableCommandC& operator=(const RunnableCommandC&) = delete;

    const char* Text() const { return text; }

private:
    StringC resolved;
    const char* text;
    bool secret;
};

#endif
