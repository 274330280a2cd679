/*
 * Puts the mail store's folder icons into the main window's folder box and takes them out again.
 * Whatever touches the box looks it up afresh through Box(), so without a main window or an open
 * display those calls do nothing, and a request for a new icon gives null. Calls that only change
 * an icon need just the icon, and a null one is ignored.
 */
#include "app/MainFolderBoxHostC.h"

#include "app/MailAppC.h"
#include "app/MainWinC.h"
#include "toolkit/FolderPictures.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"
#include "toolkit/ViewC.h"

VBoxC* MainFolderBoxHostC::Box() const
{
    // Once the display is gone nothing may reach the box's windows.
    MainWinC* window = mailApp ? mailApp->MainWin() : nullptr;
    return window && mailApp->DisplayOpen() ? window->FolderVBox() : nullptr;
}

// The new icon is not in the box yet. Its user data must stay the folder: the box's compare
// function, MainWinP::CompareFolderItems, reads it to put the in-box first.
VItemC* MainFolderBoxHostC::CreateFolderIcon(FolderC* folder, const StringC& label)
{
    if (!Box())
        return nullptr;
    auto* icon = new VItemC(label.data);
    icon->SetLabel(label.data);
    icon->SetUserData(folder);
    return icon;
}

// The icon is freed even when the box can't be reached. With a box it is taken out first, or the
// box would keep a pointer to a deleted icon.
void MainFolderBoxHostC::DeleteFolderIcon(VItemC* icon)
{
    if (!icon)
        return;
    if (Box())
        Box()->RemoveItem(icon);
    delete icon;
}

const XpmDataT* MainFolderBoxHostC::FolderPictures(bool small)
{
    return small ? SmallFolderPictures() : LargeFolderPictures();
}

void MainFolderBoxHostC::SetFolderIconPixmaps(VItemC* icon, XpmDataT large, XpmDataT small)
{
    if (icon)
        icon->SetPixmaps(large, small);
}

void MainFolderBoxHostC::SetFolderIconDropTarget(VItemC* icon, bool on)
{
    if (icon)
        icon->EnableDrop(on);
}

void MainFolderBoxHostC::SetFolderIconLabelTag(VItemC* icon, const char* tag)
{
    if (icon)
        icon->SetLabelTag(tag);
}

void MainFolderBoxHostC::ShowFolderIcon(VItemC* icon)
{
    VBoxC* box = Box();
    if (icon && box && box->Realized() && box->CurrentView())
        box->CurrentView()->ShowItem(icon);
}

void MainFolderBoxHostC::DeferFolderBoxRefresh(bool on)
{
    if (Box())
        Box()->DeferRefresh(on);
}

void MainFolderBoxHostC::SetFolderBoxView(int view)
{
    if (Box())
        Box()->SetView(view);
}

void MainFolderBoxHostC::ResetFolderBox(bool sorted)
{
    VBoxC* box = Box();
    if (!box)
        return;
    // The same icons go out and come back under the new sorting, with the refresh held off until
    // all are in again.
    box->DeferRefresh(true);
    box->ResetDisplay(sorted);
    VItemListC items = box->AllItems();
    box->RemoveItems(items);
    box->AddItems(items);
    box->DeferRefresh(false);
}
