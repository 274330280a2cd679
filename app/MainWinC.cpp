// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/MainWinC.h"

#include "app/MainWinP.h"
#include "app/MsgItemC.h"
#include "foundation/Trace.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/SortMgrC.h"
#include "mailstore/StoreAppHostC.h"
#include "prefs/ButtonBarC.h"
#include "prefs/ButtonPrefC.h"
#include "prefs/SortPrefC.h"
#include "prefs/SummaryPrefC.h"
#include "toolkit/FieldViewC.h"
#include "toolkit/TBoxC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <cerrno>

// Builds the main window and ties its parts to folders, messages and preferences. MainWinP makes
// the menus and the work area, keeps the boxes that the accessors hand out, and supplies the
// callbacks put on folder icons and message rows. The button bar takes its box from priv->msgBox,
// so it is made after the work area. AddFolder gives a folder its icon; ShowFolder makes one
// current, drops what was remembered of the last one and brings title and buttons up to date.
MainWinC::MainWinC(Widget parent, MainWinHostC& app)
    : VekMenuWinC("mainShell", parent), app(app), priv(new MainWinP(this))
{
    // A row is listed once however often it is added; DeleteMsgs compares the size of this list
    // with a count of reading windows.
    readItems.AllowDuplicates(false);
    priv->BuildMenus();
    priv->BuildWorkArea();
    priv->GetResources();
    defaultSortMgr.reset(new SortMgrC(SortPrefs().sortKeys.data ? SortPrefs().sortKeys.data : ""));
    buttonBar.reset(new ButtonBarC(this, menuBar, priv->msgBox->TaskButtonBox(),
                                   ButtonPrefs().buttonList.data, priv->msgBox.get()));
    AddMapCallback(MainWinP::MapCB, priv.get());
}

// The map callback goes first, since it was registered with the priv pointer that the next step
// frees. The resets also fix the order: left alone, the members would go in reverse of their
// declaration, with priv last.
MainWinC::~MainWinC()
{
    RemoveMapCallback(MainWinP::MapCB, priv.get());
    priv.reset();
    buttonBar.reset();
    defaultSortMgr.reset();
}

VBoxC* MainWinC::FolderVBox() const
{
    return priv->folderBox.get();
}

VBoxC* MainWinC::MsgVBox() const
{
    return priv->msgVBox;
}

FieldViewC* MainWinC::FieldView() const
{
    return priv->fieldView.get();
}

// A folder that already has an icon is left alone, so a second call neither adds another icon nor
// chains the callbacks twice.
void MainWinC::AddFolder(FolderC* folder)
{
    if (!folder || folder->icon)
        return;
    folder->CreateIcon();
    VItemC* icon = folder->icon;
    if (!icon)
        return;
    icon->AddToCallbackChain(VItemC::Chain::Open, MainWinP::ActivateFolder, priv.get());
    icon->AddToCallbackChain(VItemC::Chain::Menu, MainWinP::FolderMenuCB, priv.get());
    icon->SetMenu(priv->folderPU);
    if (!folder->inBox)
        FolderPrefs().FolderOpened(folder);
    priv->folderBox->AddItem(icon);
}

void MainWinC::InitMsgItem(MsgItemC* row)
{
    row->AddToCallbackChain(VItemC::Chain::Open, MainWinP::MsgOpenCB, priv.get());
    row->AddToCallbackChain(VItemC::Chain::Menu, MainWinP::MsgMenuCB, priv.get());
    row->SetMenu(priv->msgPU);
}

// Null is allowed: no icon is selected, and the other steps still run. The folder is not activated
// here; ShowInBox calls Activate first.
void MainWinC::ShowFolder(FolderC* folder)
{
    curFolder = folder;
    priv->lastDeleted.RemoveAll();
    popupMsg = nullptr;
    if (folder && folder->icon)
        priv->folderBox->SelectItemOnly(folder->icon);
    UpdateTitle();
    EnableButtons();
    priv->FolderShown();
}

void MainWinC::ShowInBox()
{
    FolderC* inBox = StoreAppHost().InBox();
    if (!inBox)
        return;
    inBox->Activate();
    ShowFolder(inBox);
}

bool MainWinC::OpenFolder(const char* name)
{
    errno = 0;
    FolderC* folder = FolderPrefs().GetFolder(name, true);
    if (folder) {
        AddFolder(folder);
        return true;
    }
    priv->ReportOpenFailure(name);
    return false;
}

// The summary preferences' columns, in their display order.
static void ApplyColumns(FieldViewC* view)
{
    SummaryPrefC& prefs = SummaryPrefs();
    StringListC titles;
    for (const SummaryColumnC& column : prefs.columns)
        titles.Add(column.title);
    view->SetTitles(titles);
    for (int i = 0; i < COLUMN_COUNT; i++) {
        const SummaryColumnC& column = prefs.columns[i];
        view->SetColumnMinChars(i, column.minWidth);
        view->SetColumnMaxChars(i, column.maxWidth);
        // Alignment goes by the column's id, not by its place i, because the preferences set the
        // order: with COLUMN_LINES in place 2, place 2 is aligned right.
        bool numeric = column.id == COLUMN_NUMBER || column.id == COLUMN_LINES ||
                       column.id == COLUMN_BYTES;
        view->SetColumnJustify(i, numeric ? ColumnJustify::Right : ColumnJustify::Left);
        if (column.visible)
            view->ShowColumn(i);
        else
            view->HideColumn(i);
    }
}

void MainWinC::UpdateColumns()
{
    SetColumns(true);
}

void MainWinC::SetColumns(bool reloadRows)
{
    BusyCursor(true);
    VBoxC* box = MsgVBox();
    box->DeferRefresh(true);
    ApplyColumns(FieldView());
    if (reloadRows) {
        if (FolderC* inBox = StoreAppHost().InBox())
            inBox->UpdateMsgItems();
        FolderListC& open = FolderPrefs().OpenFolders();
        for (unsigned i = 0; i < open.Size(); i++)
            open[i]->UpdateMsgItems();
    }
    box->DeferRefresh(false);
    BusyCursor(false);
}
