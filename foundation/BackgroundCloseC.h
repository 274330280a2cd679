// The close of a descriptor on a thread of its own, for a last close whose
// work in the kernel the caller need not wait for at once: that of a file
// renamed over, whose cached pages and blocks the kernel frees then (about
// a quarter of a second for a file of 1 GB).  The caller waits for it
// before it needs what the close gives back (the space, before it writes).
//
// The program is otherwise one thread; this one is safe beside it because
// it touches nothing of the program's but the descriptor it closes, and
// because of what keeps it apart:
// - it starts with every signal blocked, so each handler still runs on the
//   main thread, which the handlers expect;
// - the descriptor it is given is a close-on-exec copy (the folder's save
//   makes it with F_DUPFD_CLOEXEC), so a child started while it runs
//   inherits none;
// - a process forked meanwhile has no such thread, and its Wait skips the
//   join, which there would wait on a thread that is not its own;
// - one close runs at a time (Start waits for the one before), and the save
//   waits for it before it writes the folder's index, so the index is
//   written after the old file's space is back.
#ifndef QRV_FOUNDATION_BACKGROUNDCLOSEC_H
#define QRV_FOUNDATION_BACKGROUNDCLOSEC_H

#include <pthread.h>
#include <sys/types.h>

class BackgroundCloseC {
public:
    BackgroundCloseC() = default;
    ~BackgroundCloseC() { Wait(); }
    BackgroundCloseC(const BackgroundCloseC&) = delete;
    BackgroundCloseC& operator=(const BackgroundCloseC&) = delete;

    // Closes fd on a thread that receives no signals, after waiting for the
    // close started before; where no thread can be started, here and now.
    // fd, close-on-exec, is no longer the caller's.
    void Start(int fd);
    // Returns when the close started last has ended; at once when none
    // runs, or in a process forked meanwhile, which has no such thread.
    void Wait();

private:
    pthread_t closer{};
    pid_t starter = 0;  // the process that started the running close; 0: none
};

#endif
