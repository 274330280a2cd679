// Paces a progress line.  Each line shown is a round trip to the X server,
// so a loop over many thousands of items shows where it stands a few times
// a second instead of at every step.
#ifndef QRV_FOUNDATION_PROGRESSPACER_H
#define QRV_FOUNDATION_PROGRESSPACER_H

#include <chrono>

class ProgressPacerC {
public:
    explicit ProgressPacerC(std::chrono::milliseconds interval = std::chrono::milliseconds(100))
        : interval(interval)
    {
    }

    // True the first time and then once the interval has passed since the
    // last true answer.
    bool Due()
    {
        auto now = std::chrono::steady_clock::now();
        if (shownOnce && now - last < interval)
            return false;
        shownOnce = true;
        last = now;
        return true;
    }

private:
    std::chrono::milliseconds interval;
    std::chrono::steady_clock::time_point last;
    bool shownOnce = false;
};

#endif
