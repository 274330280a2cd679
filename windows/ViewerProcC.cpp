#include "windows/ViewerProcC.h"

#include "content/MsgPartC.h"
#include "foundation/Trace.h"
#include "proc/ChildStart.h"
#include "proc/ForkIt.h"
#include "windows/ReadIconC.h"
#include "windows/ReadWinC.h"
#include "windows/ReadWinP.h"

#include <Xm/MessageB.h>

// The shell's status for a command it could not find.
static constexpr int COMMAND_NOT_FOUND = 127;

void ViewerProcC::DisplayDone(void* callData, void* clientData)
{
    auto* record = static_cast<ViewerProcC*>(clientData);
    int status = callData ? *static_cast<int*>(callData) : 0;
    if (ReadWinP* contents = record->contents) {
        contents->RemoveProcess(record);
        if (ReadIconC* icon = contents->IconOf(record->iconSerial)) {
            Trace(1, "DisplayDone for part: %s",
                  icon->part->partNumber.data ? icon->part->partNumber.data : "");
            icon->StopAnimation();
            icon->Deselect();
        }
        if (ChildResult(status) == COMMAND_NOT_FOUND)
            contents->window->PopupMessage(
                ForkItReport(record->command.data, status, record->pid, record->secret).data,
                XmDIALOG_ERROR);
    }
    delete record;
}
