#include "foundation/proc/ExecuteCommand.h"

#include "foundation/proc/SafeSystem.h"
#include "foundation/ProcessSwitches.h"

#include <cstdio>

// The child is collected by SafeSystem through the signal dispatcher, which
// keeps SIGCHLD handled while it waits: no SIGCHLD of this child reaches the
// dispatcher's callbacks.
int ExecuteCommand(const char* command, bool holdsPassword)
{
    if (Debug2() && !holdsPassword) {
        std::printf("Executing [%s]\n", command ? command : "");
        std::fflush(stdout);
    }
    int status = SafeSystem(command, nullptr, holdsPassword);
    if (Debug2()) {
        std::printf("status is %d\n", status);
        std::fflush(stdout);
    }
    return status;
}
