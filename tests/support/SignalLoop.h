// A test's stand-in for the event loop's part in child processes: waits on
// the signal dispatcher's wake-up pipe and dispatches what it recorded.
#ifndef QRV_TESTS_SUPPORT_SIGNALLOOP_H
#define QRV_TESTS_SUPPORT_SIGNALLOOP_H

#include "foundation/SignalDispatcher.h"

#include <chrono>
#include <functional>
#include <poll.h>

// Dispatches until done() holds or the time runs out; done()'s last answer.
inline bool DispatchUntil(const std::function<bool()>& done, int timeoutMs = 20000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        struct pollfd wake = {SignalWakeupFd(), POLLIN, 0};
        if (wake.fd >= 0)
            poll(&wake, 1, 50);
        DispatchPendingSignals();
    }
    return true;
}

#endif
