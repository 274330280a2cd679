/*
 * Serves logins from one list shared by the whole process and turns to ImapAsker when no entry
 * matches the host. GetLogin creates and fills the list, ForgetLogin takes entries out, and both
 * stop at the first match. After a refused login ForgetLogin has to run before GetLogin, or the
 * same password comes back.
 */
#include "mailstore/LoginCache.h"

#include "content/MsgPartC.h"
#include "foundation/PtrList2.h"
#include "mailstore/ImapAskerC.h"

#include <cstring>
#include <sys/resource.h>

namespace {

struct LoginEntryC {
    StringC host;
    StringC user;
    StringC password;
};

// Null until the first GetLogin, which is why ForgetLogin tests it.
PtrList2* cache = nullptr;

LoginEntryC* EntryAt(unsigned i)
{
    return static_cast<LoginEntryC*>((*cache)[i]);
}

}  // namespace

void ClearSecret(StringC& secret)
{
    if (secret.data && secret.capacity) {
        // volatile keeps the compiler from dropping a store to memory that
        // is about to be reused or freed.
        volatile char* p = secret.data;
        // Runs to capacity, not length, because a longer earlier value can leave bytes past the
        // current end.
        for (unsigned i = 0; i < secret.capacity; i++)
            p[i] = 0;
    }
    secret.Clear();
}

void KeepSecretsOutOfCores()
{
    // Set only once setrlimit succeeds, so a failed attempt is repeated at the next call.
    static bool done = false;
    if (done)
        return;
    rlimit limit;
    if (getrlimit(RLIMIT_CORE, &limit) == 0) {
        limit.rlim_cur = 0;
        done = setrlimit(RLIMIT_CORE, &limit) == 0;
    }
}

void ForgetPartLogin(MsgPartC& part)
{
    ClearSecret(part.remoteUser);
    ClearSecret(part.remotePassword);
}

bool GetLogin(const StringC& host, StringC& user, StringC& password)
{
    if (!cache)
        cache = new PtrList2;
    for (unsigned i = 0; i < cache->Size(); i++) {
        LoginEntryC* entry = EntryAt(i);
        if (entry->host.Equals(host)) {
            user = entry->user;
            password = entry->password;
            return true;
        }
    }
    // Comes before the dialog, so the limit is lowered before a password is typed.
    KeepSecretsOutOfCores();
    StringC typedUser, typedPassword;
    // On cancel nothing is cached and the caller's user and password stay as they were.
    if (!ImapAsker().QueryLogin(host, typedUser, typedPassword)) {
        ClearSecret(typedPassword);
        return false;
    }
    LoginEntryC* entry = new LoginEntryC{host, typedUser, typedPassword};
    ClearSecret(typedPassword);
    cache->Append(entry);
    user = entry->user;
    password = entry->password;
    return true;
}

void ForgetLogin(const StringC& host)
{
    if (!cache)
        return;
    for (unsigned i = 0; i < cache->Size(); i++) {
        LoginEntryC* entry = EntryAt(i);
        if (entry->host.Equals(host)) {
            ClearSecret(entry->password);
            cache->Remove(i);
            delete entry;
            return;
        }
    }
}
