// mutt as another program on a mailbox, run on a terminal of its own as
// mutt needs one: MuttPush opens box, runs the mutt commands (such as "set
// mark_old=yes") and types keys (mutt's push syntax, ending in "<quit>");
// MuttCopy copies every message of box into the mbox out.  Both return
// false when mutt or script is not installed, so the caller can skip.
#ifndef QRV_TESTS_SUPPORT_MUTTCOPY_H
#define QRV_TESTS_SUPPORT_MUTTCOPY_H

#include "tests/support/CommandOutput.h"

#include <string>
#include <sys/stat.h>
#include <unistd.h>

// dir is mutt's working directory and, with a "Mail" folder in it, its home.
inline bool MuttPush(const std::string& dir, const std::string& box, const std::string& options,
                     const std::string& commands, const std::string& keys)
{
    if (access("/usr/bin/mutt", X_OK) != 0 || access("/usr/bin/script", X_OK) != 0)
        return false;
    mkdir((dir + "/Mail").c_str(), 0700);
    std::string mutt = "mutt " + options + " -n -F /dev/null -f " + ShellWord(box) + " -e " +
                       ShellWord(commands) + " -e " + ShellWord("push \"" + keys + "\"");
    CommandOutput("cd " + ShellWord(dir) + " && HOME=" + ShellWord(dir) +
                  " TERM=vt100 timeout 20 script -qec " + ShellWord(mutt) +
                  " /dev/null > /dev/null 2>&1");
    return true;
}

inline bool MuttCopy(const std::string& dir, const std::string& box, const std::string& out)
{
    return MuttPush(dir, box, "-R", "set confirmcreate=no confirmappend=no",
                    "<tag-pattern>~A<enter><tag-prefix><copy-message>" + out + "<enter><quit>");
}

#endif
