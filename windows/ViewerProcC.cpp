#include "windows/ViewerProcC.h"

#include "content/MsgPartC.h"
#include "foundation/Trace.h"
#include "proc/ChildStart.h"
#include "proc/ForkIt.h"
#include "shell/Resources.h"
#include "windows/ReadIconC.h"
#include "windows/ReadWinC.h"
#include "windows/ReadWinP.h"

// The message line: the status, the first line the viewer wrote, where a
// viewer that shows nothing (one that failed, or a missing one, status 127
// from the shell) usually says why, and the command.
static void ReportEnd(ReadWinC& window, const ViewerProcC& record, int status)
{
    StringC text = GetStringResource(window.Shell(), "viewerFailedString",
                                     "The viewer ended with status $STATUS$OUTPUT: $COMMAND");
    StringC code;
    code += ChildResult(status);
    StringC output = ForkItOutputFile(record.pid);
    CharSpanC said(output);
    said.Trim();
    if (const char* end = said.Find('\n'))
        said.length = static_cast<unsigned>(end - said.data);
    said.Trim();
    StringC shownOutput;
    if (said.length) {
        shownOutput = " (";
        shownOutput += said;
        shownOutput += ")";
    }
    // The command last: what it holds is not scanned for the others.
    text.ReplaceAll("$STATUS", code.data);
    text.ReplaceAll("$OUTPUT", shownOutput.data ? shownOutput.data : "");
    text.ReplaceAll("$COMMAND", record.secret ? secretCommandText : record.command.data);
    window.Message(text.data);
}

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
        if (ChildResult(status) != 0 && !record->killed)
            ReportEnd(*contents->window, *record, status);
    }
    delete record;
}
