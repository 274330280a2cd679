// How much matching the engine did: while a counter lives, every match and
// search run on its thread adds the instructions its attempts ran and the
// start positions it tried.  It lets a caller, a test above all, bound the
// engine's work by counts rather than by the clock.
#ifndef QRV_REGEX_REGEXSTEPCOUNTERC_H
#define QRV_REGEX_REGEXSTEPCOUNTERC_H

class RegexStepCounterC {
public:
    // Counts from now on, on this thread; an enclosing counter goes on
    // counting too.
    RegexStepCounterC();
    ~RegexStepCounterC();
    RegexStepCounterC(const RegexStepCounterC&) = delete;
    RegexStepCounterC& operator=(const RegexStepCounterC&) = delete;

    long long Steps() const { return steps_; }
    long long Attempts() const { return attempts_; }

    // Adds one call's work to every counter living on this thread.
    static void Count(long long steps, long long attempts);

private:
    RegexStepCounterC* outer_;
    long long steps_ = 0;
    long long attempts_ = 0;
};

#endif
