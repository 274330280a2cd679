#include "foundation/ProcessSwitches.h"

#include <csignal>

static int debugLevel = 0;
static bool memoryMappingOk = true;
// Read from the SIGPIPE handler, so it must be a lock-free atomic type.
static volatile sig_atomic_t sigpipeExpected = 0;

int DebugLevel()
{
    return debugLevel;
}
void SetDebugLevel(int level)
{
    debugLevel = level;
}

bool MemoryMappingOk()
{
    return memoryMappingOk;
}
void SetMemoryMappingOk(bool ok)
{
    memoryMappingOk = ok;
}

bool SigpipeExpected()
{
    return sigpipeExpected != 0;
}
void SetSigpipeExpected(bool expected)
{
    sigpipeExpected = expected ? 1 : 0;
}
