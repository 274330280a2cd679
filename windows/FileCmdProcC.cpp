/*
 * Ends a file command's record: completion detaches it from its window before deleting it, and
 * removal empties the path, so a second removal does nothing.
 */
#include "windows/FileCmdProcC.h"

#include "foundation/Trace.h"
#include "windows/ReadWinP.h"

#include <unistd.h>

FileCmdProcC::~FileCmdProcC()
{
    RemoveFile();
}

void FileCmdProcC::RemoveFile()
{
    if (!file.length)
        return;
    unlink(file.data);
    file = "";
}

void FileCmdProcC::FileCmdDone(void*, void* clientData)
{
    auto* record = static_cast<FileCmdProcC*>(clientData);
    Trace(1, "File command finished: %d", record->pid);
    if (record->contents)
        record->contents->RemoveProcess(record);
    delete record;
}
