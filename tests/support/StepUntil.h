// Waiting for an event instead of sleeping long enough: a test repeats a
// step (pumping events, polling a file) until what it waits for holds,
// under a ceiling that only ends a hang.
#ifndef QRV_TESTS_SUPPORT_STEPUNTIL_H
#define QRV_TESTS_SUPPORT_STEPUNTIL_H

#include <chrono>

// Runs step until done holds; false when it still does not after seconds,
// far more than a loaded machine takes.
template <class Done, class Step>
bool StepUntil(Done done, Step step, int seconds = 30)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        step();
    }
    return true;
}

#endif
