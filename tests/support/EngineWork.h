// The work of the regular-expression engine, counted in steps, in a
// program that links qrv_regex_counted (the engine built with a call on
// every branch its code takes): a step is one such branch, or one byte
// that memchr or memmem looked at.  A test bounds a search by this count,
// never by the clock: a loaded machine changes the time, not the count.
//
// A search whose work grows with the square of its text may not end for
// minutes; CountedInChild runs it in a child process that ends as soon as
// the count passes a limit, so the test learns that at once.
#ifndef QRV_TESTS_SUPPORT_ENGINEWORK_H
#define QRV_TESTS_SUPPORT_ENGINEWORK_H

#include <functional>

// The steps counted in this process so far.
unsigned long long EngineSteps();

struct CountedRunT {
    // False when the work passed the limit (or the child failed otherwise).
    bool withinLimit;
    // What work returned, and the steps it took; both meaningful only
    // within the limit.
    int result;
    unsigned long long steps;
};

// Runs work in a forked child, which ends as soon as more than limit steps
// were counted.
CountedRunT CountedInChild(unsigned long long limit, const std::function<int()>& work);

#endif
