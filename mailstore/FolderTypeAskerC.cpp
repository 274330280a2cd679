/*
 * Returns defaultType as given, without checking it against the formats offered.
 */
#include "mailstore/FolderTypeAskerC.h"

int FolderTypeAskerC::AskFolderType(const char*, bool, bool, bool, bool, int defaultType)
{
    return defaultType;
}
