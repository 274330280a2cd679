/*
 * Gives the answers callers get while no other host is installed: null for the two pointers, and
 * no effect at all for the rest.
 */
#include "prefdialogs/MainWinPrefHostC.h"

#include "mailstore/FolderListC.h"

FolderC* MainWinPrefHostC::CurrentFolder()
{
    return nullptr;
}

void MainWinPrefHostC::SelectedFolders(FolderListC&)
{
}

FieldViewC* MainWinPrefHostC::MsgFieldView()
{
    return nullptr;
}

void MainWinPrefHostC::UpdateColumns(bool)
{
}

void MainWinPrefHostC::CheckMailNow()
{
}

void MainWinPrefHostC::ApplyHideDeleted()
{
}

void MainWinPrefHostC::UpdateFolderNames()
{
}

void MainWinPrefHostC::SetBoxFontList(XmFontList)
{
}
