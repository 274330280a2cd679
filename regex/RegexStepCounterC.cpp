/*
 * Living counters form a per-thread stack linked through outer_, so one walk outwards from the
 * innermost reaches them all; they must end in reverse order of creation.
 */
#include "regex/RegexStepCounterC.h"

namespace {

thread_local RegexStepCounterC* innermost = nullptr;

}  // namespace

RegexStepCounterC::RegexStepCounterC() : outer_(innermost)
{
    innermost = this;
}

RegexStepCounterC::~RegexStepCounterC()
{
    innermost = outer_;
}

void RegexStepCounterC::Count(long long steps, long long attempts)
{
    for (RegexStepCounterC* counter = innermost; counter; counter = counter->outer_) {
        counter->steps_ += steps;
        counter->attempts_ += attempts;
    }
}
