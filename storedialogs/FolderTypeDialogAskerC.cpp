/*
 * Hands the folder-type question to a dialog that is made at the first question and then reused;
 * while none can be made, the default type is the answer.
 */
#include "storedialogs/FolderTypeDialogAskerC.h"

#include "storedialogs/FolderTypeWinC.h"

FolderTypeDialogAskerC::FolderTypeDialogAskerC() = default;

// Defined here because the unique_ptr needs the complete FolderTypeWinC to delete it.
FolderTypeDialogAskerC::~FolderTypeDialogAskerC() = default;

int FolderTypeDialogAskerC::AskFolderType(const char* folder, bool unixShown, bool mhShown,
                                          bool mmdfShown, bool imapShown, int defaultType)
{
    if (!typeWin)
        typeWin.reset(FolderTypeWinC::Create());
    if (!typeWin)
        return defaultType;
    return typeWin->Ask(folder, unixShown, mhShown, mmdfShown, imapShown, defaultType);
}
