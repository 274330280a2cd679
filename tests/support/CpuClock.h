// The CPU time the test process has used, for scaling tests: unlike the
// wall clock it does not grow when other work loads the machine.
#ifndef QRV_TESTS_SUPPORT_CPUCLOCK_H
#define QRV_TESTS_SUPPORT_CPUCLOCK_H

#include <ctime>

inline double CpuSeconds()
{
    timespec now = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

#endif
