// What the mail-store tests share: a private directory for their files and
// whole files read and written as std::string.
#ifndef QRV_TESTS_MAILSTORE_STOREFILES_H
#define QRV_TESTS_MAILSTORE_STOREFILES_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <string>
#include <unistd.h>

inline std::string Str(const CharSpanC& s)
{
    return s.data ? std::string(s.data, s.length) : std::string();
}

// The ids for running part of a test as user nobody against a spool
// directory of group mail, as on a Debian system; false, with the reason to
// skip, when this machine or user cannot.
struct SpoolUsersT {
    uid_t nobody = 0;
    gid_t mail = 0;
    gid_t nogroup = 0;
};

inline bool FindSpoolUsers(SpoolUsersT& ids, std::string& whyNot)
{
    if (geteuid() != 0) {
        whyNot = "needs root to run a part of the test as user nobody";
        return false;
    }
    if (access("/usr/bin/dotlockfile", X_OK) != 0) {
        whyNot = "/usr/bin/dotlockfile (liblockfile-bin) is not installed";
        return false;
    }
    // The lookups share one static record: keep each id at once.
    struct passwd* nobody = getpwnam("nobody");
    ids.nobody = nobody ? nobody->pw_uid : 0;
    struct group* group = getgrnam("mail");
    ids.mail = group ? group->gr_gid : 0;
    group = getgrnam("nogroup");
    ids.nogroup = group ? group->gr_gid : 0;
    if (ids.nobody == 0 || ids.mail == 0 || ids.nogroup == 0) {
        whyNot = "no user nobody or no group mail or nogroup on this machine";
        return false;
    }
    return true;
}

class StoreFiles : public TempDirTest {
protected:
    StoreFiles() : TempDirTest("store") {}
};

#endif
