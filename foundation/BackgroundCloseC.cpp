#include "foundation/BackgroundCloseC.h"

#include <csignal>
#include <cstdint>
#include <unistd.h>

static void* CloseHeld(void* fd)
{
    close(static_cast<int>(reinterpret_cast<intptr_t>(fd)));
    return nullptr;
}

void BackgroundCloseC::Start(int fd)
{
    Wait();
    // The thread takes the mask it is started with: every signal stays the
    // main thread's, whose handlers expect to run there.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    bool started = pthread_create(&closer, nullptr, CloseHeld,
                                  reinterpret_cast<void*>(static_cast<intptr_t>(fd))) == 0;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (started)
        starter = getpid();
    else
        close(fd);
}

void BackgroundCloseC::Wait()
{
    if (starter == 0)
        return;
    if (starter == getpid())
        pthread_join(closer, nullptr);
    starter = 0;
}
