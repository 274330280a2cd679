// The work of the regular-expression engine, counted as the branches its
// code takes, in a program that links qrv_regex_counted (the engine built
// with a call on every branch).  A test bounds a search by this count,
// never by the clock: a loaded machine changes the time, not the count.
//
// A search whose work grows with the square of its text may not end for
// minutes; CountedInChild runs it in a child process that ends as soon as
// the count passes a limit, so the test learns that at once.
#ifndef QRV_TESTS_SUPPORT_ENGINEWORK_H
#define QRV_TESTS_SUPPORT_ENGINEWORK_H

#include <functional>

// The branches the engine took in this process so far.
unsigned long long EngineBranches();

struct CountedRunT {
    // False when the work passed the limit (or the child failed otherwise).
    bool withinLimit;
    // What work returned, and the branches it took; both meaningful only
    // within the limit.
    int result;
    unsigned long long branches;
};

// Runs work in a forked child, which ends as soon as the engine has taken
// more than limit branches.
CountedRunT CountedInChild(unsigned long long limit, const std::function<int()>& work);

#endif
