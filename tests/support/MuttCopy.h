// mutt run on a mailbox with pushed keys, on a terminal of its own as mutt
// needs one: MuttKeys runs any keys (and writes the changes they make,
// unless read-only); MuttCopy copies every message of box into the mbox
// out.  Both return false when mutt or script is not installed, so the
// caller can skip.
#ifndef QRV_TESTS_SUPPORT_MUTTCOPY_H
#define QRV_TESTS_SUPPORT_MUTTCOPY_H

#include "tests/support/CommandOutput.h"

#include <string>
#include <unistd.h>

// settings is one line of mutt commands ("set a=b c=d"), keys what is
// pushed; mutt runs in dir, and *status gets its exit code.
inline bool MuttKeys(const std::string& dir, const std::string& box, const std::string& settings,
                     const std::string& keys, bool readOnly, int* status = nullptr)
{
    if (access("/usr/bin/mutt", X_OK) != 0 || access("/usr/bin/script", X_OK) != 0)
        return false;
    std::string mutt = std::string("mutt ") + (readOnly ? "-R " : "") + "-n -F /dev/null -f " +
                       box + " -e " + ShellWord(settings) + " -e " +
                       ShellWord("push \"" + keys + "\"");
    CommandOutput("cd " + ShellWord(dir) + " && TERM=vt100 timeout 20 script -qec " +
                      ShellWord(mutt) + " /dev/null > /dev/null 2>&1",
                  status);
    return true;
}

inline bool MuttCopy(const std::string& dir, const std::string& box, const std::string& out)
{
    return MuttKeys(dir, box, "set confirmcreate=no confirmappend=no",
                    "<tag-pattern>~A<enter><tag-prefix><copy-message>" + out + "<enter><quit>",
                    true);
}

#endif
