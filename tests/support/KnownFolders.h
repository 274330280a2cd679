// Closes and deletes every folder the folder registry made for a test.
#pragma once

#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"

inline void CloseKnownFolders()
{
    FolderListC& known = FolderPrefs().KnownFolders();
    while (known.Size()) {
        FolderC* folder = known[0];
        FolderPrefs().FolderClosed(folder);
        delete folder;
    }
}
