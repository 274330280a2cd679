#include "windows/ReadProcC.h"

#include <csignal>

void ReadProcC::Kill()
{
    if (pid > 0 && killpg(pid, 0) == 0)
        killpg(pid, SIGKILL);
    Killed();
}
