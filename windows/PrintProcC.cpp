/*
 * Handles the end of a print command, building the failure message from the record before deleting
 * it.
 */
#include "windows/PrintProcC.h"

#include "foundation/Trace.h"
#include "proc/ForkIt.h"
#include "shell/VekAppC.h"

#include <Xm/MessageB.h>

void PrintProcC::PrintDone(void* callData, void* clientData)
{
    auto* record = static_cast<PrintProcC*>(clientData);
    // Missing call data counts as status 0, so nothing is reported.
    int status = callData ? *static_cast<int*>(callData) : 0;
    Trace(1, "Print process finished");
    if (status != 0 && vekApp) {
        StringC text("Part ");
        text += record->partNumber;
        text += " could not be printed:\n";
        text += ForkItReport(record->command.data, status, record->pid, record->secret);
        vekApp->PopupMessage(text.data, record->over, XmDIALOG_ERROR);
    }
    delete record;
}
