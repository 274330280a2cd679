#include "mailstore/FolderTypeAskerC.h"

int FolderTypeAskerC::AskFolderType(bool, bool, bool, bool, int defaultType)
{
    return defaultType;
}
