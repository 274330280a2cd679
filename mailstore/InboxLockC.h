// The lock of the in-box (and of any single-file folder while a message is
// appended to it), taken the way the system's delivery agents and other
// mail programs expect it: first an fcntl write lock on the whole file,
// then the lock file beside it (the file's name with ".lock" added), made
// exclusively.
// Locks nest; the lock exists exactly while the count is above 0, and while
// it does SIGHUP, SIGINT, SIGQUIT, SIGTERM and SIGTSTP are ignored, so that
// the spool is not left half rewritten.
//
// The fcntl lock is an open-file-description lock: a classic one would be
// dropped whenever any descriptor of the spool file is closed, which the
// folder's streams do all the time.  Where the spool directory is not
// writable by the user (as /var/mail), the lock file is made and removed by
// the setgid helper named by StoreSettingsC::DotlockProgram, run without a
// shell.
//
// Either lock held by another program makes an attempt wait one second and
// try again; after the 60th wait it fails.  The lock file records the
// holder's process id (ASCII digits and a newline, as the lock helper
// writes it) and, on a second line, its host name, which readers of plain
// id lock files pass over.  A lock file is removed as left by a program
// that died when it records this host (or no host) and its process is gone;
// one of another host, or recording no process, when it and the spool stayed
// unchanged for the delivery agent's lock timeout (1024 seconds) and no
// other process holds an fcntl lock on the spool.  Such a lock file is
// replaced by this process's own in one step, and only while it is still
// the file so judged; the lock is taken when, after a short random pause,
// the file is still its own, so that waiters that judged it together never
// both hold the lock.  Unlocking removes the lock file only while it is
// still the file this lock made: one another taker made after it vanished
// is that taker's.
#ifndef QRV_MAILSTORE_INBOXLOCKC_H
#define QRV_MAILSTORE_INBOXLOCKC_H

#include "foundation/StringC.h"

#include <csignal>
#include <memory>

struct LockHolderC;

class InboxLockC {
public:
    explicit InboxLockC(const StringC& spoolName);
    // Releases a lock still held.
    ~InboxLockC();
    InboxLockC(const InboxLockC&) = delete;
    InboxLockC& operator=(const InboxLockC&) = delete;

    // Lock (true) raises the count and, for the first lock or when the lock
    // file has vanished meanwhile, takes the locks; false with errno set
    // (EAGAIN or EEXIST when another holder outlasted the waits), the count
    // unchanged.  Unlock (false) lowers the count and at 0 removes the lock
    // file, then drops the fcntl lock; false only when the lock file could
    // not be removed (reported as an error; the rest is released anyway).
    bool Lock(bool lock);

    // Makes the lock file exclusively, waiting while another holder has
    // it; false with errno set.
    bool CreateLockFile(const StringC& name);

    int Count() const { return count; }
    const StringC& LockFileName() const { return lockFileName; }

private:
    bool TakeLocks();
    bool WaitForLockFile(const StringC& name, bool withSpool);
    // One attempt at the lock file; false with errno EEXIST while another
    // holder has it.
    bool TryLockFile(const StringC& name);
    // The same without the helper, breaking a stale lock file.
    bool MakeOwnLockFile(const StringC& name);
    bool LockFileStale(const LockHolderC& holder);
    // What became of a lock file another holder had when it was tried:
    // kept (its holder lives, or another waiter took it first), gone (to
    // be tried again) or taken over as this process's.
    enum class StaleLock { Kept, Gone, Taken };
    StaleLock TakeStaleLockFile(const StringC& name);
    bool SpoolLockedByOthers();
    bool LockSpool();
    void UnlockSpool();
    bool RemoveLockFile();
    // Notes which file the lock file made under name is, so that only that
    // one is ever removed.
    void NoteMadeLockFile(const StringC& name);
    bool StillMadeLockFile() const;

    StringC spoolName;
    StringC lockFileName;
    int count = 0;
    int spoolFd = -1;
    // The lock file was made by the helper, so the helper removes it.
    bool helperMade = false;
    // The lock file made, as it stood then.
    std::unique_ptr<LockHolderC> made;
    struct sigaction savedHandlers[5];
};

// Why a lock or an append under it failed: "Another program holds its
// lock." for a lock that outlasted the waits, else the system's error text.
StringC LockErrorText(int error);

// How often an attempt waits (60) and the wait itself (one second's
// sleep); null restores the sleep.
void SetLockWaits(int waits, void (*wait)());

#endif
