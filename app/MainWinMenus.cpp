// The main window's menu bar, its two popup menus, the recent-folder
// pulldowns and the sensitivity of what they hold.
// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/MainWinP.h"

#include "app/MailAppC.h"
#include "app/MainWinC.h"
#include "app/MsgItemC.h"
#include "app/SaveMgrC.h"
#include "foundation/shell/XtText.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "prefs/ButtonBarC.h"
#include "prefs/GeneralPrefC.h"
#include "prefs/PrefDialogHostC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <Xm/CascadeB.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>

#include <ctime>
#include <vector>

static Widget PushButton(Widget menu, const char* name, XtCallbackProc callback, XtPointer data)
{
    Widget button = XmCreatePushButton(menu, XtText(name), nullptr, 0);
    if (callback)
        XtAddCallback(button, XmNactivateCallback, callback, data);
    XtManageChild(button);
    return button;
}

// A cascade button with its pulldown; pulldown receives the pulldown.
static Widget Cascade(Widget parent, const char* cascadeName, const char* menuName,
                      Widget* pulldown)
{
    *pulldown = XmCreatePulldownMenu(parent, XtText(menuName), nullptr, 0);
    Arg args[1];
    XtSetArg(args[0], XmNsubMenuId, *pulldown);
    Widget cascade = XmCreateCascadeButton(parent, XtText(cascadeName), args, 1);
    XtManageChild(cascade);
    return cascade;
}

static void SetLabel(Widget w, const char* text)
{
    XmString label = XmStringCreateLocalized(XtText(text));
    XtVaSetValues(w, XmNlabelString, label, nullptr);
    XmStringFree(label);
}

static StringC LabelOf(Widget w)
{
    XmString label = nullptr;
    XtVaGetValues(w, XmNlabelString, &label, nullptr);
    char* text = nullptr;
    StringC result;
    if (label && XmStringGetLtoR(label, XmFONTLIST_DEFAULT_TAG, &text) && text) {
        result = text;
        XtFree(text);
    }
    if (label)
        XmStringFree(label);
    return result;
}

void MainWinP::BuildMenus()
{
    menuBar = pub->MenuBar();
    Widget filePD = pub->FilePD();
    fileQuitPB = PushButton(filePD, "fileQuitPB", QuitCB, this);
    fileExitPB = PushButton(filePD, "fileExitPB", ExitCB, this);

    Widget folderPD = nullptr;
    folderCB = Cascade(menuBar, "folderCB", "folderPD", &folderPD);
    folderOpenRecentCB = Cascade(folderPD, "folderOpenRecentCB", "folderOpenRecentPD",
                                 &folderOpenRecentPD);

    Widget msgPD = nullptr;
    msgCB = Cascade(menuBar, "msgCB", "msgPD", &msgPD);
    Widget msgSavePD = nullptr;
    msgSaveCB = Cascade(msgPD, "msgSaveCB", "msgSavePD", &msgSavePD);
    msgSaveRecentCB = Cascade(msgSavePD, "msgSaveRecentCB", "msgSaveRecentPD", &msgSaveRecentPD);

    BuildOptionsMenu();
    pub->AddHelpMenu();
    XmFontList fonts = nullptr;
    if (pub->HelpCB())
        XtVaGetValues(pub->HelpCB(), XmNfontList, &fonts, nullptr);
    if (fonts)
        XtVaSetValues(pub->FileCB(), XmNfontList, fonts, nullptr);
    XtSetSensitive(folderOpenRecentCB, False);
    XtSetSensitive(msgSaveCB, False);
}

// The items of the Options menu whose dialogs exist; each opens its
// preference dialog over the main window.
void MainWinP::BuildOptionsMenu()
{
    static const struct {
        const char* name;
        PrefDialog dialog;
    } items[] = {
        {"optSendPB", PrefDialog::Send},       {"optMailPB", PrefDialog::Mail},
        {"optSigPB", PrefDialog::Signature},   {"optReplyPB", PrefDialog::Reply},
        {"optConfirmPB", PrefDialog::Confirm}, {"optAliasPB", PrefDialog::PersonalAliases},
        {"optAlertPB", PrefDialog::Alert},     {"optIconPB", PrefDialog::Icon},
        {"optSavePB", PrefDialog::SaveRule},   {"optAutoFilePB", PrefDialog::AutoFile},
    };
    Widget optPD = nullptr;
    optCB = Cascade(menuBar, "optCB", "optPD", &optPD);
    for (const auto& item : items) {
        Widget button = PushButton(optPD, item.name, OptionCB, this);
        XtVaSetValues(button, XmNuserData, static_cast<int>(item.dialog), nullptr);
    }
}

void MainWinP::OptionCB(Widget w, XtPointer clientData, XtPointer)
{
    auto* self = static_cast<MainWinP*>(clientData);
    int dialog = 0;
    XtVaGetValues(w, XmNuserData, &dialog, nullptr);
    EditPrefDialog(static_cast<PrefDialog>(dialog), self->pub->Shell());
}

void MainWinP::BuildFolderPopup()
{
    folderPU = XmCreatePopupMenu(folderBox->ViewDA(), XtText("folderPU"), nullptr, 0);
    folderPULabel = XmCreateLabel(folderPU, XtText("folderPULabel"), nullptr, 0);
    XtManageChild(folderPULabel);
}

void MainWinP::BuildMsgPopup()
{
    msgPU = XmCreatePopupMenu(msgVBox->ViewDA(), XtText("msgPU"), nullptr, 0);
    msgPULabel = XmCreateLabel(msgPU, XtText("msgPULabel"), nullptr, 0);
    XtManageChild(msgPULabel);
    Widget savePD = nullptr;
    msgPUSaveCB = Cascade(msgPU, "msgPUSaveCB", "msgPUSavePD", &savePD);
    msgPUSaveRecentCB = Cascade(savePD, "msgPUSaveRecentCB", "msgPUSaveRecentPD",
                                &msgPUSaveRecentPD);
}

// The i-th child takes the i-th entry; buttons past the list's end are
// unmanaged, so a shorter list shows no stale folders.
void MainWinP::FillRecentMenu(Widget menu, XtCallbackProc action)
{
    const StringListC& recent = GeneralPrefs().RecentFolders();
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(menu, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    std::vector<Widget> existing(children, children + count);
    for (unsigned i = 0; i < recent.Size(); i++) {
        Widget button = i < existing.size() ? existing[i] : nullptr;
        if (!button)
            button = PushButton(menu, "recentPB", action, this);
        SetLabel(button, recent[i]->data);
        XtManageChild(button);
    }
    for (size_t i = recent.Size(); i < existing.size(); i++)
        XtUnmanageChild(existing[i]);
}

void MainWinP::UpdateRecentMenus()
{
    FillRecentMenu(folderOpenRecentPD, OpenRecentCB);
    FillRecentMenu(msgSaveRecentPD, SaveRecentCB);
    if (msgPUSaveRecentPD)
        FillRecentMenu(msgPUSaveRecentPD, PopupSaveRecentCB);
    pub->EnableButtons();
    recentMenusTime = time(nullptr);
}

void MainWinP::RecentChangedCB(void*, void* clientData)
{
    auto* self = static_cast<MainWinP*>(clientData);
    if (self->pub->IsShown() && !self->filing)
        self->UpdateRecentMenus();
}

void MainWinC::EnableButtons()
{
    priv->EnableButtons();
}

void MainWinP::EnableButtons()
{
    FolderC* current = pub->CurFolder();
    if (mailApp->Exiting() || !current || !current->active)
        return;
    unsigned selected = msgVBox->SelectedItems().Size();
    bool recent = GeneralPrefs().RecentFolders().Size() > 0;
    XtSetSensitive(folderOpenRecentCB, recent);
    XtSetSensitive(msgSaveCB, selected > 0);
    XtSetSensitive(msgSaveRecentCB, selected > 0 && recent);
    if (pub->ButtonBar())
        pub->ButtonBar()->UpdateSensitivity();
}

void MainWinP::MsgSelectCB(void*, void* clientData)
{
    static_cast<MainWinP*>(clientData)->pub->EnableButtons();
}

void MainWinP::MsgMenuCB(void* item, void* clientData)
{
    auto* self = static_cast<MainWinP*>(clientData);
    auto* row = static_cast<MsgItemC*>(item);
    const VItemListC& selection = self->msgVBox->SelectedItems();
    MainWinC* window = self->pub;
    window->popupMsg = row->Msg();
    window->popupOnSelection = selection.Size() >= 2 && selection.Includes(row);
    if (window->popupOnSelection) {
        SetLabel(self->msgPULabel, "Selected messages");
    } else {
        StringC text = StringC("Message: ") + row->Msg()->Number();
        SetLabel(self->msgPULabel, text.data);
        self->msgVBox->SelectItemOnly(row);
    }
    XtSetSensitive(self->msgPUSaveRecentCB, GeneralPrefs().RecentFolders().Size() > 0);
}

void MainWinP::FolderMenuCB(void* item, void* clientData)
{
    auto* self = static_cast<MainWinP*>(clientData);
    auto* icon = static_cast<VItemC*>(item);
    const VItemListC& selection = self->folderBox->SelectedItems();
    MainWinC* window = self->pub;
    window->popupFolder = static_cast<FolderC*>(icon->UserData());
    window->popupOnSelection = selection.Size() >= 2 && selection.Includes(icon);
    if (window->popupOnSelection) {
        SetLabel(self->folderPULabel, "Selected folders");
    } else {
        StringC text = StringC("Folder: ") + icon->Label();
        SetLabel(self->folderPULabel, text.data);
        self->folderBox->SelectItemOnly(icon);
    }
}

// ---- The actions.

void MainWinP::QuitCB(Widget, XtPointer, XtPointer)
{
    mailApp->Leave(ExitKind::Quit);
}

void MainWinP::ExitCB(Widget, XtPointer, XtPointer)
{
    mailApp->Leave(ExitKind::Exit);
}

void MainWinP::OpenRecentCB(Widget w, XtPointer clientData, XtPointer)
{
    auto* self = static_cast<MainWinP*>(clientData);
    StringC name = LabelOf(w);
    if (!self->pub->OpenFolder(name.data))
        return;
    FolderC* folder = FolderPrefs().GetFolder(name, false);
    if (!folder || folder == self->pub->CurFolder())
        return;
    if (self->pub->CurFolder())
        self->pub->CurFolder()->Deactivate();
    folder->Activate();
    self->pub->ShowFolder(folder);
}

static void SaveRows(const VItemListC& rows, const StringC& name)
{
    FolderC* folder = FolderPrefs().GetFolder(name, true);
    if (!folder)
        return;
    VItemListC copy = rows;
    for (unsigned i = 0; i < copy.Size(); i++)
        mailApp->SaveMgr()->SaveMsg(static_cast<MsgItemC*>(copy[i])->Msg(), folder, false);
}

void MainWinP::SaveRecentCB(Widget w, XtPointer clientData, XtPointer)
{
    auto* self = static_cast<MainWinP*>(clientData);
    SaveRows(self->msgVBox->SelectedItems(), LabelOf(w));
}

void MainWinP::PopupSaveRecentCB(Widget w, XtPointer clientData, XtPointer)
{
    auto* self = static_cast<MainWinP*>(clientData);
    MainWinC* window = self->pub;
    if (window->popupOnSelection) {
        SaveRows(self->msgVBox->SelectedItems(), LabelOf(w));
        return;
    }
    FolderC* folder = FolderPrefs().GetFolder(LabelOf(w), true);
    if (folder && window->popupMsg)
        mailApp->SaveMgr()->SaveMsg(window->popupMsg, folder, false);
}
