/*
 * Multiplies the available blocks statvfs reports by their unit size, and lets step reports pass
 * without effect.
 */
#include "mailstore/ReplaceEnvironmentC.h"

#include <climits>
#include <sys/statvfs.h>

bool ReplaceEnvironmentC::FreeSpace(const char* path, unsigned long long* freeBytes)
{
    struct statvfs fs;
    if (statvfs(path, &fs) != 0)
        return false;
    unsigned long long blocks = fs.f_bavail;
    // f_bavail is counted in f_frsize units; f_bsize stands in only when that is zero.
    unsigned long long blockSize = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
    // Saturate rather than wrap on very large file systems.
    *freeBytes = blockSize && blocks > ULLONG_MAX / blockSize ? ULLONG_MAX : blocks * blockSize;
    return true;
}

void ReplaceEnvironmentC::StepReached(const char*, const StringC&) {}
