/*
 * Keeps one counter per kind of message by running a status word through a table of tests and
 * moving the counter of each test that passes. Kinds overlap, so one word can move several
 * counters.
 */
#include "mailstore/StatusCountsC.h"

#include "mailstore/MsgC.h"

static bool IsNewStatus(uint32_t s)
{
    return (s & MSG_NEW) && !(s & MSG_DELETED);
}

static bool IsUnreadStatus(uint32_t s)
{
    return !(s & (MSG_DELETED | MSG_READ | MSG_NEW));
}

static bool IsSavedStatus(uint32_t s)
{
    return (s & MSG_SAVED) != 0;
}

static bool IsDeletedStatus(uint32_t s)
{
    return (s & MSG_DELETED) != 0;
}

static bool IsNotReadStatus(uint32_t s)
{
    return !(s & (MSG_READ | MSG_DELETED));
}

// Must keep the order of Kind, which indexes it.
static const StatusCountsC::TestFn tests[StatusCountsC::KINDS] = {
    IsNewStatus, IsUnreadStatus, IsSavedStatus, IsDeletedStatus, IsNotReadStatus};

StatusCountsC::TestFn StatusCountsC::Test(Kind kind)
{
    return tests[kind];
}

// Changing a word from MSG_NEW to MSG_READ lowers NEW and NOT_READ by one and raises nothing.
void StatusCountsC::Move(uint32_t status, int by)
{
    for (int kind = 0; kind < KINDS; ++kind) {
        if (tests[kind](status))
            counts[kind] += by;
    }
}

bool StatusCountsC::operator==(const StatusCountsC& other) const
{
    for (int kind = 0; kind < KINDS; ++kind) {
        if (counts[kind] != other.counts[kind])
            return false;
    }
    return true;
}
