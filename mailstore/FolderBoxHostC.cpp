/*
 * Answers the folder view's requests by doing nothing, and with null where an icon or pictures are
 * asked for, so callers need no test for a missing display but must accept null.
 */
#include "mailstore/FolderBoxHostC.h"

VItemC* FolderBoxHostC::CreateFolderIcon(FolderC*, const StringC&)
{
    return nullptr;
}

void FolderBoxHostC::DeleteFolderIcon(VItemC*)
{
}

const XpmDataT* FolderBoxHostC::FolderPictures(bool)
{
    return nullptr;
}

void FolderBoxHostC::SetFolderIconPixmaps(VItemC*, XpmDataT, XpmDataT)
{
}

void FolderBoxHostC::SetFolderIconDropTarget(VItemC*, bool)
{
}

void FolderBoxHostC::SetFolderIconLabelTag(VItemC*, const char*)
{
}

void FolderBoxHostC::ShowFolderIcon(VItemC*)
{
}

void FolderBoxHostC::DeferFolderBoxRefresh(bool)
{
}

void FolderBoxHostC::SetFolderBoxView(int)
{
}

void FolderBoxHostC::ResetFolderBox(bool)
{
}
