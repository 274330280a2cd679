#include "mailstore/MhMsgC.h"

MhMsgC::MhMsgC(FolderC* owningFolder, const char* name, int fileNumber, bool deleteIt)
    : FileMsgC(name, 0, -1, deleteIt, owningFolder)
{
    type = MH_MSG;
    number = fileNumber;
    // Taken after the header scan: a file rewritten meanwhile shows as changed.
    if (stat(name, &fileStatus) != 0)
        fileStatus = {};
}

bool MhMsgC::FileChanged() const
{
    struct stat now;
    if (stat(FileName().data, &now) != 0)
        return true;
    return now.st_ino != fileStatus.st_ino || now.st_dev != fileStatus.st_dev ||
           now.st_size != fileStatus.st_size ||
           now.st_mtim.tv_sec != fileStatus.st_mtim.tv_sec ||
           now.st_mtim.tv_nsec != fileStatus.st_mtim.tv_nsec;
}
