#include "proc/ExecuteCommand.h"

#include "foundation/Trace.h"
#include "proc/SafeSystem.h"

// The child is collected by SafeSystem through the signal dispatcher, which
// keeps SIGCHLD handled while it waits: no SIGCHLD of this child reaches the
// dispatcher's callbacks.
int ExecuteCommand(const char* command, bool holdsPassword)
{
    if (!holdsPassword)
        Trace(2, "Executing [%s]", command ? command : "");
    int status = SafeSystem(command, nullptr, holdsPassword);
    Trace(2, "status is %d", status);
    return status;
}
