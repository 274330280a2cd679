/*
 * Ties the blocking of SIGPIPE to an object's lifetime: the constructor saves the thread's mask
 * and any earlier pending state, which the destructor relies on.
 */
#include "foundation/SigpipeHoldC.h"

#include <ctime>
#include <pthread.h>

namespace {

sigset_t PipeSignal()
{
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    return pipeSignal;
}

}  // namespace

SigpipeHoldC::SigpipeHoldC()
{
    sigset_t pipeSignal = PipeSignal();
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    sigset_t pending;
    sigpending(&pending);
    wasPending = sigismember(&pending, SIGPIPE) == 1;
}

SigpipeHoldC::~SigpipeHoldC()
{
    if (!wasPending) {
        sigset_t pipeSignal = PipeSignal();
        struct timespec now = {0, 0};
        // The zero timeout makes this a poll, so it ends at once when nothing is pending.
        while (sigtimedwait(&pipeSignal, nullptr, &now) == SIGPIPE) {}
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}
