#include "storedialogs/FolderTypeDialogAskerC.h"

#include "storedialogs/FolderTypeWinC.h"

FolderTypeDialogAskerC::FolderTypeDialogAskerC() = default;

FolderTypeDialogAskerC::~FolderTypeDialogAskerC() = default;

int FolderTypeDialogAskerC::AskFolderType(bool unixShown, bool mhShown, bool mmdfShown,
                                          bool imapShown, int defaultType)
{
    if (!typeWin)
        typeWin.reset(FolderTypeWinC::Create(defaultType));
    if (!typeWin)
        return defaultType;
    return typeWin->Ask(unixShown, mhShown, mmdfShown, imapShown, defaultType);
}
