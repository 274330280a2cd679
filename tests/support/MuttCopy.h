// mutt as a reader of a mailbox: it copies every message of box into the
// mbox out, run on a terminal of its own as mutt needs one.  Returns false
// when mutt or script is not installed, so the caller can skip.
#ifndef QRV_TESTS_SUPPORT_MUTTCOPY_H
#define QRV_TESTS_SUPPORT_MUTTCOPY_H

#include "tests/support/CommandOutput.h"

#include <string>
#include <unistd.h>

inline bool MuttCopy(const std::string& dir, const std::string& box, const std::string& out)
{
    if (access("/usr/bin/mutt", X_OK) != 0 || access("/usr/bin/script", X_OK) != 0)
        return false;
    std::string mutt = "mutt -R -n -F /dev/null -f " + box +
                       " -e 'set confirmcreate=no confirmappend=no' -e 'push "
                       "\"<tag-pattern>~A<enter><tag-prefix><copy-message>" +
                       out + "<enter><quit>\"'";
    CommandOutput("cd " + ShellWord(dir) + " && TERM=vt100 timeout 20 script -qec " +
                  ShellWord(mutt) + " /dev/null > /dev/null 2>&1");
    return true;
}

#endif
