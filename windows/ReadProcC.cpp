#include "windows/ReadProcC.h"

#include "proc/ForkIt.h"

// The runner signals only a child it has not yet collected, so a reused
// process id is never hit.
void ReadProcC::Kill()
{
    killed = true;
    if (pid > 0)
        ForkItEndChildren({pid}, 0);
    Killed();
}
