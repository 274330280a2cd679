// The main window's menu bar, its two popup menus and the recent-folder and
// quick-folder cascades.  What the items do is in the command files; which
// of them may be used is in MainWinEnable.cpp.
// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/MainWinP.h"

#include "app/MainWinActions.h"
#include "app/MainWinC.h"
#include "app/MainWinHostC.h"
#include "app/QuickMenuDataC.h"
#include "app/MenuLabels.h"
#include "shell/Resources.h"
#include "shell/XtText.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/ImapNames.h"
#include "prefs/AliasPrefC.h"
#include "prefs/ButtonPrefC.h"
#include "prefs/GeneralPrefC.h"
#include "prefs/PrefDialogHostC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <Xm/CascadeB.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Gives null for a name that was not added, including the popup items before their popup is built.
// The cascades are found here too, but not the pulldowns or separators.
Widget MainWinP::Item(const char* name) const
{
    auto found = items.find(name);
    return found == items.end() ? nullptr : found->second;
}

// A push button whose activation runs the action of its name.
Widget MainWinP::AddPush(Widget menu, const char* name)
{
    // The name does double duty: it is the key for Item(), and MenuItemCB reads it back from the
    // widget to find the action. Renaming an item therefore means renaming its entry in the action
    // table.
    Widget button = XmCreatePushButton(menu, XtText(name), nullptr, 0);
    XtAddCallback(button, XmNactivateCallback, MenuItemCB, this);
    XtManageChild(button);
    items[name] = button;
    return button;
}

static void AddSeparator(Widget menu, const char* name)
{
    XtManageChild(XmCreateSeparator(menu, XtText(name), nullptr, 0));
}

// Makes a pulldown and the button that opens it. The pulldown comes first because the button needs
// it as its XmNsubMenuId. The button is returned and entered in items; the pulldown is handed back
// only through the last argument, which must not be null, for the caller to fill.
Widget MainWinP::AddCascade(Widget parent, const char* cascadeName, const char* menuName,
                            Widget* pulldown)
{
    *pulldown = XmCreatePulldownMenu(parent, XtText(menuName), nullptr, 0);
    Arg args[1];
    XtSetArg(args[0], XmNsubMenuId, *pulldown);
    Widget cascade = XmCreateCascadeButton(parent, XtText(cascadeName), args, 1);
    XtManageChild(cascade);
    items[cascadeName] = cascade;
    return cascade;
}

// The quick-folder directory: none when IMAP goes together with local
// folders (the chooser then starts at the server), else the folder
// directory.
static StringC QuickDirectory()
{
    if (GeneralPrefs().usingImap && FolderPrefs().UsingLocal())
        return StringC();
    return GeneralPrefs().ExpandedFolderDirectory();
}

// A cascade whose pulldown is filled when it opens, not here. Its record holds the directory and
// the pulldown, and travels as the button's user data, where RebuildQuick picks it up.
Widget MainWinP::AddQuickCascade(Widget parent, const char* name)
{
    Widget pulldown = nullptr;
    Widget cascade = AddCascade(parent, name, "quickPD", &pulldown);
    auto* record = new QuickMenuDataC;
    record->dir = QuickDirectory();
    record->pulldown = pulldown;
    XtVaSetValues(cascade, XmNuserData, record, nullptr);
    // Only the Folder menu's cascade opens folders; any other name gets the saving callbacks.
    bool open = std::strcmp(name, "folderOpenQuickCB") == 0;
    XtAddCallback(cascade, XmNcascadingCallback, open ? QuickOpenCascadeCB : QuickSaveCascadeCB,
                  this);
    // The record belongs to the cascade and is freed with it. Nothing else may delete it while the
    // widget lives.
    XtAddCallback(
        cascade, XmNdestroyCallback,
        [](Widget, XtPointer data, XtPointer) { delete static_cast<QuickMenuDataC*>(data); },
        record);
    return cascade;
}

// The one activation callback of all the buttons AddPush makes. A name found in no table makes the
// press do nothing.
void MainWinP::MenuItemCB(Widget w, XtPointer clientData, XtPointer)
{
    bool popup = false;
    if (MenuActionFn action = FindMenuAction(XtName(w), popup))
        action(*static_cast<MainWinP*>(clientData), w, popup);
}

// Finds the action for an item's name and tells through popup whether the item belongs to a popup
// menu. The flag is set from the name alone, even when no action is found.
MenuActionFn FindMenuAction(const char* name, bool& popup)
{
    auto find = [](const char* wanted) -> MenuActionFn {
        // The tables are searched in this order and the first match wins. Each must end in an
        // entry with a null name.
        for (const MenuActionC* table : {fileActions, folderActions, msgActions})
            for (const MenuActionC* entry = table; entry->name; entry++)
                if (std::strcmp(entry->name, wanted) == 0)
                    return entry->action;
        return nullptr;
    };
    // The lengths 5 and 8 are those of the two prefixes, so the rest of the name is not compared.
    popup = std::strncmp(name, "msgPU", 5) == 0 || std::strncmp(name, "folderPU", 8) == 0;
    // An entry under the popup item's own name goes before the shared one, so a popup item can
    // have an action of its own.
    if (MenuActionFn action = find(name))
        return action;
    // Only message popup items fall back to the menu bar's action. A "folderPU" item needs its own
    // entry, as folderPUClosePB has.
    if (std::strncmp(name, "msgPU", 5) != 0)
        return nullptr;
    // For example, "msgPUPrintPB" without an entry loses its first five characters and is looked
    // up as "msgPrintPB". The action can tell the two apart by the popup flag.
    return find((std::string("msg") + (name + 5)).c_str());
}

// Builds the menu bar's menus; the two popups have their own methods. menuBar is set first because
// the Folder, Message and Options menus hang their cascades on it.
void MainWinP::BuildMenus()
{
    menuBar = pub->MenuBar();
    BuildFileMenu();
    BuildFolderMenu();
    BuildMsgMenu();
    BuildOptionsMenu();
    BuildHelpItems();
    // The File button takes over the Help button's font list. This has to wait for BuildHelpItems,
    // which has the Help menu added.
    XmFontList fonts = nullptr;
    if (pub->HelpCB())
        XtVaGetValues(pub->HelpCB(), XmNfontList, &fonts, nullptr);
    if (fonts)
        XtVaSetValues(pub->FileCB(), XmNfontList, fonts, nullptr);
    // Comes last, when the menu bar's items exist and can be looked up.
    SetStartSensitivity();
}

void MainWinP::BuildFileMenu()
{
    // The File button and its pulldown come from the window itself, so only the items are added
    // here, unlike the menus made with AddCascade.
    Widget filePD = pub->FilePD();
    AddPush(filePD, "fileCommentPB");
    AddPush(filePD, "filePrintPB");
    AddSeparator(filePD, "fileSep1");
    AddPush(filePD, "fileSleepPB");
    fileQuitPB = AddPush(filePD, "fileQuitPB");
    fileExitPB = AddPush(filePD, "fileExitPB");
}

void MainWinP::BuildFolderMenu()
{
    Widget folderPD = nullptr;
    Widget menu = nullptr;
    folderCB = AddCascade(menuBar, "folderCB", "folderPD", &folderPD);
    AddPush(folderPD, "folderNewPB");
    AddPush(folderPD, "folderOpenPB");
    // The pulldown is kept in a member and starts empty; UpdateRecentMenus fills it later.
    folderOpenRecentCB = AddCascade(folderPD, "folderOpenRecentCB", "folderOpenRecentPD",
                                    &folderOpenRecentPD);
    folderOpenQuickCB = AddQuickCascade(folderPD, "folderOpenQuickCB");
    AddCascade(folderPD, "folderActCB", "folderActPD", &menu);
    for (const char* name : {"folderActSysPB", "folderActSelPB"})
        AddPush(menu, name);
    AddSeparator(folderPD, "folderSep1");
    // Each group is a cascade with three items, for the current, the selected and all folders. The
    // item names are also the keys of the action tables.
    const struct {
        const char* cascade;
        const char* pulldown;
        const char* items[3];
    } groups[] = {
        {"folderSaveCB", "folderSavePD", {"folderSavePB", "folderSaveSelPB", "folderSaveAllPB"}},
        {"folderReadCB", "folderReadPD", {"folderReadCurPB", "folderReadSelPB", "folderReadAllPB"}},
        {"folderCloseCB",
         "folderClosePD",
         {"folderCloseCurPB", "folderCloseSelPB", "folderCloseAllPB"}},
        {"folderDelCB", "folderDelPD", {"folderDelCurPB", "folderDelSelPB", "folderDelAllPB"}},
    };
    for (const auto& group : groups) {
        AddCascade(folderPD, group.cascade, group.pulldown, &menu);
        for (const char* name : group.items)
            AddPush(menu, name);
    }
    AddSeparator(folderPD, "folderSep2");
    AddPush(folderPD, "folderSelPB");
    AddPush(folderPD, "folderDeselPB");
}

void MainWinP::BuildMsgMenu()
{
    Widget msgPD = nullptr;
    Widget menu = nullptr;
    msgCB = AddCascade(menuBar, "msgCB", "msgPD", &msgPD);
    AddPush(msgPD, "msgComposePB");
    AddCascade(msgPD, "msgReplyCB", "msgReplyPD", &menu);
    for (const char* name : {"msgReplyPB", "msgReplyIncPB", "msgReplyAllPB", "msgReplyAllIncPB"})
        AddPush(menu, name);
    for (const char* name : {"msgForwardPB", "msgForward822PB", "msgResendPB"})
        AddPush(msgPD, name);
    AddSeparator(msgPD, "msgSep1");
    BuildMsgReadMenu(msgPD);
    msgSaveCB = AddCascade(msgPD, "msgSaveCB", "msgSavePD", &menu);
    // The same builder makes the popup's save menu with the prefix "msgPU"; a save item added
    // there appears in both.
    BuildMsgSaveMenu(menu, "msg");
    AddPush(msgPD, "msgPrintPB");
    AddPush(msgPD, "msgPipePB");
    AddSeparator(msgPD, "msgSep2");
    AddPush(msgPD, "msgDelPB");
    // All three items are made whatever the preference says. Hiding "Selected" only unmanages it,
    // so Item() still finds it and it can be shown again without a rebuild.
    AddCascade(msgPD, "msgUndelCB", "msgUndelPD", &menu);
    AddPush(menu, "msgUndelLastPB");
    AddPush(menu, "msgUndelSelPB");
    AddPush(menu, "msgUndelListPB");
    // The list of deleted rows serves whether they are shown or hidden;
    // "Selected" needs them shown.
    if (GeneralPrefs().hideDeleted)
        XtUnmanageChild(Item("msgUndelSelPB"));
    AddCascade(msgPD, "msgStatCB", "msgStatPD", &menu);
    BuildMsgStatusMenu(menu, "msg");
    AddSeparator(msgPD, "msgSep3");
    for (const char* name : {"msgSelPB", "msgDeselPB", "msgFindPB"})
        AddPush(msgPD, name);
}

void MainWinP::BuildMsgReadMenu(Widget msgPD)
{
    Widget readPD = nullptr;
    Widget menu = nullptr;
    AddCascade(msgPD, "msgReadCB", "msgReadPD", &readPD);
    AddPush(readPD, "msgReadPB");
    // The variable menu is used for both pulldowns in turn, so the Next items must be added before
    // the second AddCascade overwrites it.
    AddCascade(readPD, "msgNextCB", "msgNextPD", &menu);
    for (const char* name : {"msgNextPB", "msgNextUnreadPB", "msgNextSenderPB", "msgNextSubjectPB"})
        AddPush(menu, name);
    AddCascade(readPD, "msgPrevCB", "msgPrevPD", &menu);
    for (const char* name : {"msgPrevPB", "msgPrevUnreadPB", "msgPrevSenderPB", "msgPrevSubjectPB"})
        AddPush(menu, name);
}

// The save pulldown of the menu bar ("msg") or of the popup ("msgPU").
void MainWinP::BuildMsgSaveMenu(Widget menu, const char* prefix)
{
    // The names are put together from the prefix: "SavePB" becomes "msgSavePB" in the menu bar and
    // "msgPUSavePB" in the popup.
    StringC p = prefix;
    bool popup = std::strcmp(prefix, "msgPU") == 0;
    AddPush(menu, (p + "SavePB").data);
    AddPush(menu, (p + "SavePatPB").data);
    // A reference, so that AddCascade writes the new pulldown straight into the member of the
    // right menu. UpdateRecentMenus fills the two separately.
    Widget& recentPD = popup ? msgPUSaveRecentPD : msgSaveRecentPD;
    Widget recentCB = AddCascade(menu, (p + "SaveRecentCB").data, (p + "SaveRecentPD").data,
                                 &recentPD);
    (popup ? msgPUSaveRecentCB : msgSaveRecentCB) = recentCB;
    (popup ? msgPUSaveQuickCB : msgSaveQuickCB) = AddQuickCascade(menu, (p + "SaveQuickCB").data);
    AddPush(menu, (p + "SaveSelPB").data);
    AddPush(menu, (p + "SaveToPB").data);
    AddPush(menu, (p + "SaveToFilePB").data);
}

// These words become parts of item names: "Saved" gives "msgSetSavedPB" and "msgClearSavedPB", or
// "msgPUSetSavedPB" in the popup. Changing a word changes the names looked up in the action table;
// the order here is the order in both submenus.
static const char* const flagNames[] = {"Saved",  "Replied", "Forwarded",
                                        "Resent", "Printed", "Filtered"};

// Serves the menu bar and the popup, like BuildMsgSaveMenu. The popup's longer names need no table
// entries of their own, since FindMenuAction falls back to the "msg" names.
void MainWinP::BuildMsgStatusMenu(Widget menu, const char* prefix)
{
    StringC p = prefix;
    AddPush(menu, (p + "MarkReadPB").data);
    AddPush(menu, (p + "MarkUnreadPB").data);
    AddPush(menu, (p + "MarkNewPB").data);
    Widget setPD = nullptr;
    AddCascade(menu, (p + "StatSetCB").data, (p + "StatSetPD").data, &setPD);
    for (const char* flag : flagNames)
        AddPush(setPD, (p + "Set" + flag + "PB").data);
    Widget clearPD = nullptr;
    AddCascade(menu, (p + "StatClearCB").data, (p + "StatClearPD").data, &clearPD);
    AddPush(clearPD, (p + "ClearAllPB").data);
    for (const char* flag : flagNames)
        AddPush(clearPD, (p + "Clear" + flag + "PB").data);
}

// The Options menu: each item opens its preference dialog over the main
// window.
namespace {
// The Options items that open no dialog of the preference host.
enum : int { NoDialog = -1, FolderDialog = -2, ButtonDialog = -3 };
}  // namespace

void MainWinP::BuildOptionsMenu()
{
    // The order here is the order in the menu. The number is a PrefDialog value or one of the
    // negative constants above, which is why it is kept as an int.
    static const struct {
        const char* name;
        int dialog;
    } entries[] = {
        {"optPrefPB", int(PrefDialog::General)},
        {"optReadPB", int(PrefDialog::Read)},
        {"optSendPB", int(PrefDialog::Send)},
        {"optMailPB", int(PrefDialog::Mail)},
        {"optSigPB", int(PrefDialog::Signature)},
        {"optReplyPB", int(PrefDialog::Reply)},
        {"optSep1", NoDialog},
        {"optConfirmPB", int(PrefDialog::Confirm)},
        {"optHeadPB", int(PrefDialog::Header)},
        {"optAliasPB", int(PrefDialog::PersonalAliases)},
        {"optGroupAliasPB", int(PrefDialog::GroupAliases)},
        {"optAlertPB", int(PrefDialog::Alert)},
        {"optIconPB", int(PrefDialog::Icon)},
        {"optSavePB", int(PrefDialog::SaveRule)},
        {"optAutoFilePB", int(PrefDialog::AutoFile)},
        {"optSep2", NoDialog},
        {"optFontPB", int(PrefDialog::Font)},
        {"optButtPB", ButtonDialog},
        {"optSummPB", int(PrefDialog::Summary)},
        {"optFolderPB", FolderDialog},
        {"optSep3", NoDialog},
        {"optSortPB", int(PrefDialog::Sort)},
    };
    Widget optPD = nullptr;
    optCB = AddCascade(menuBar, "optCB", "optPD", &optPD);
    // The group alias item is offered only if a file is named and this user can both read and
    // write it. This is tested once, while the menu is built; a file that becomes accessible later
    // does not bring the item in.
    const StringC& group = AliasPrefs().GroupMailrcFile();
    bool groupFile = group.length > 0 && access(group.data, R_OK | W_OK) == 0;
    for (const auto& entry : entries) {
        // Separators are told by the first six characters of the name, not by their number.
        if (std::strncmp(entry.name, "optSep", 6) == 0) {
            AddSeparator(optPD, entry.name);
            continue;
        }
        if (std::strcmp(entry.name, "optGroupAliasPB") == 0 && !groupFile)
            continue;
        // Not made with AddPush, which would attach MenuItemCB; these items go to OptionCB, which
        // finds the dialog by number and not by name.
        Widget button = XmCreatePushButton(optPD, XtText(entry.name), nullptr, 0);
        // The number is widened to pointer size and stored in the pointer itself, so there is
        // nothing to free. A negative one survives the trip: -2 goes in and OptionCB gets -2 back.
        XtVaSetValues(button, XmNuserData, reinterpret_cast<XtPointer>(intptr_t(entry.dialog)),
                      nullptr);
        if (entry.dialog == NoDialog)
            XtSetSensitive(button, False);
        else
            XtAddCallback(button, XmNactivateCallback, OptionCB, this);
        XtManageChild(button);
        items[entry.name] = button;
    }
}

void MainWinP::OptionCB(Widget w, XtPointer clientData, XtPointer)
{
    auto* self = static_cast<MainWinP*>(clientData);
    // The user data is pointer-sized: read into an int, it overwrote the
    // stack beside it.
    XtPointer data = nullptr;
    XtVaGetValues(w, XmNuserData, &data, nullptr);
    int dialog = static_cast<int>(reinterpret_cast<intptr_t>(data));
    Widget parent = self->pub->Shell();
    // The two negative values must be dealt with before the cast below, as they are no PrefDialog
    // values. Both dialogs belong to their own preference objects.
    if (dialog == FolderDialog)
        FolderPrefs().Edit(parent);
    else if (dialog == ButtonDialog)
        ButtonPrefs().Edit(parent, self->pub->ButtonBar());
    else
        EditPrefDialog(static_cast<PrefDialog>(dialog), parent);
}

// Adds the user guide's item to the Help menu. The menu itself must be added first, since its
// pulldown is asked for next; without one the guide item is left out.
void MainWinP::BuildHelpItems()
{
    pub->AddHelpMenu();
    Widget helpPD = pub->HelpPD();
    if (!helpPD)
        return;
    AddSeparator(helpPD, "helpSep2");
    // Made by hand because it runs ShowGuideCB and not an action from the tables. It is still
    // entered in items, so Item() finds it.
    Widget guide = XmCreatePushButton(helpPD, XtText("helpGuidePB"), nullptr, 0);
    XtAddCallback(guide, XmNactivateCallback, ShowGuideCB, this);
    // Without an address the browser would only be started on nothing.
    StringC url = GetStringResource(App().AppShell(), "userGuideURL", "");
    // An address of nothing but blanks counts as none and leaves the item greyed out.
    url.Trim();
    XtSetSensitive(guide, url.length > 0);
    XtManageChild(guide);
    items["helpGuidePB"] = guide;
}

// The popup hangs on the folder list's drawing area, so folderBox must exist before this is
// called. The label on top is kept in a member so that its text can be changed later.
void MainWinP::BuildFolderPopup()
{
    folderPU = XmCreatePopupMenu(folderBox->ViewDA(), XtText("folderPU"), nullptr, 0);
    folderPULabel = XmCreateLabel(folderPU, XtText("folderPULabel"), nullptr, 0);
    XtManageChild(folderPULabel);
    for (const char* name :
         {"folderPUActPB", "folderPUSavePB", "folderPUReadPB", "folderPUClosePB", "folderPUDelPB"})
        AddPush(folderPU, name);
    // Save and Delete start greyed out; the other items start usable.
    XtSetSensitive(Item("folderPUSavePB"), False);
    XtSetSensitive(Item("folderPUDelPB"), False);
}

// Needs msgVBox, as its drawing area is the popup's parent. Until this has run, the popup's
// members stay unset, and UpdateRecentMenus and UpdateFolderNames test for that.
void MainWinP::BuildMsgPopup()
{
    msgPU = XmCreatePopupMenu(msgVBox->ViewDA(), XtText("msgPU"), nullptr, 0);
    msgPULabel = XmCreateLabel(msgPU, XtText("msgPULabel"), nullptr, 0);
    XtManageChild(msgPULabel);
    AddPush(msgPU, "msgPUReadPB");
    Widget menu = nullptr;
    msgPUSaveCB = AddCascade(msgPU, "msgPUSaveCB", "msgPUSavePD", &menu);
    // The prefix makes the builder store the recent and quick cascades in the msgPU members,
    // leaving the menu bar's alone.
    BuildMsgSaveMenu(menu, "msgPU");
    AddPush(msgPU, "msgPUPrintPB");
    AddPush(msgPU, "msgPUPipePB");
    AddSeparator(msgPU, "msgPUSep1");
    AddCascade(msgPU, "msgPUReplyCB", "msgPUReplyPD", &menu);
    for (const char* name :
         {"msgPUReplyPB", "msgPUReplyIncPB", "msgPUReplyAllPB", "msgPUReplyAllIncPB"})
        AddPush(menu, name);
    for (const char* name : {"msgPUForwardPB", "msgPUForward822PB", "msgPUResendPB"})
        AddPush(msgPU, name);
    AddSeparator(msgPU, "msgPUSep2");
    AddPush(msgPU, "msgPUDelPB");
    AddPush(msgPU, "msgPUUndelPB");
    AddCascade(msgPU, "msgPUStatCB", "msgPUStatPD", &menu);
    BuildMsgStatusMenu(menu, "msgPU");
    // Undelete starts greyed out, as it makes no sense before a deleted message is pointed at.
    XtSetSensitive(Item("msgPUUndelPB"), False);
}

// ---- The recent-folder pulldowns.

// The i-th child takes the i-th entry; buttons past the list's end are
// unmanaged, so a shorter list shows no stale folders.
void MainWinP::FillRecentMenu(Widget menu, XtCallbackProc action)
{
    const StringListC& recent = GeneralPrefs().RecentFolders();
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(menu, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    // A copy, because XmNchildren gives the menu's own array, which may move when a button is
    // created below.
    std::vector<Widget> existing(children, children + count);
    // With three buttons and five folders, three are relabelled and two created. If the list then
    // shrinks to two, the last three buttons are unmanaged and wait to be used again.
    for (unsigned i = 0; i < recent.Size(); i++) {
        Widget button = i < existing.size() ? existing[i] : nullptr;
        if (!button) {
            button = XmCreatePushButton(menu, XtText("recentPB"), nullptr, 0);
            // Added only to a new button. A reused one still has its callback, and a second would
            // run the action twice for one press.
            XtAddCallback(button, XmNactivateCallback, action, this);
        }
        SetLabelText(button, recent[i]->data);
        // Also brings back a button that a shorter list had unmanaged.
        XtManageChild(button);
    }
    for (size_t i = recent.Size(); i < existing.size(); i++)
        XtUnmanageChild(existing[i]);
}

void MainWinP::UpdateRecentMenus()
{
    FillRecentMenu(folderOpenRecentPD, OpenRecentCB);
    FillRecentMenu(msgSaveRecentPD, SaveRecentCB);
    // The message popup may not have been built yet.
    if (msgPUSaveRecentPD)
        FillRecentMenu(msgPUSaveRecentPD, PopupSaveRecentCB);
    pub->EnableButtons();
    // Noted so that EndFiling can tell whether the list has changed since this fill.
    recentMenusTime = time(nullptr);
}

// While messages are being filed the menus are left alone, since each filing may change the list;
// EndFiling makes up for it.
void MainWinP::RecentChangedCB(void*, void* clientData)
{
    auto* self = static_cast<MainWinP*>(clientData);
    if (self->pub->IsShown() && !self->filing)
        self->UpdateRecentMenus();
}

// Ends the pause that RecentChangedCB observes. However often the list changed meanwhile, the
// menus are refilled at most once, and not at all if the list is no newer than the last fill.
void MainWinP::EndFiling()
{
    filing = false;
    if (GeneralPrefs().RecentFoldersTime() > recentMenusTime)
        UpdateRecentMenus();
}

// ---- The quick-folder cascades.

// Rebuilt when the directory cannot be examined or changed since the last
// build, and for an IMAP directory each time it opens (the Folder menu's).
static void RebuildQuick(Widget cascade, bool imapAlways, XtCallbackProc activate,
                         XtCallbackProc cascading, XtPointer clientData)
{
    QuickMenuDataC* record = nullptr;
    XtVaGetValues(cascade, XmNuserData, &record, nullptr);
    // A cascade without a record has no directory to list and is left as it is.
    if (!record)
        return;
    struct stat status;
    // The order matters: the modification time is read only after stat has succeeded and filled
    // status. A menu built at time 1000 is kept while the directory's time is 1000 or less and
    // rebuilt from 1001 on.
    bool rebuild = (imapAlways && IsImapName(record->dir)) ||
                   stat(record->dir.data, &status) != 0 || status.st_mtime > record->buildTime;
    if (rebuild)
        FillQuickMenu(record, activate, cascading, clientData);
}

void MainWinP::QuickOpenCascadeCB(Widget w, XtPointer clientData, XtPointer)
{
    // Passes its own address on as the cascading callback, together with QuickOpenCB, so that
    // cascades hooked up to it open folders as well. The save version does the same with its own
    // pair.
    RebuildQuick(w, true, QuickOpenCB, QuickOpenCascadeCB, clientData);
}

void MainWinP::QuickSaveCascadeCB(Widget w, XtPointer clientData, XtPointer)
{
    RebuildQuick(w, false, QuickSaveCB, QuickSaveCascadeCB, clientData);
}

// The folder directory changed: the names shortened against it change too.
void MainWinC::UpdateFolderNames()
{
    VBoxC* box = FolderVBox();
    // Holds back the list's redrawing until all labels are changed. The matching call below must
    // be reached on every path.
    box->DeferRefresh(true);
    FolderListC& open = FolderPrefs().OpenFolders();
    for (unsigned i = 0; i < open.Size(); i++) {
        FolderC* folder = open[i];
        if (folder->inBox)
            continue;
        // Starts again from the full name, because AbbreviateFolderName works in place and the old
        // label was shortened against the former directory.
        folder->label = folder->name;
        App().AbbreviateFolderName(folder->label);
        // A folder without a row in the list only gets its new label.
        if (folder->icon)
            folder->icon->SetLabel(folder->label.data);
    }
    box->DeferRefresh(false);
    // The quick menus still hold the old directory in their records, so each is reset to the new
    // one. The popup's cascade is null until the popup is built.
    StringC dir = QuickDirectory();
    for (Widget cascade : {priv->folderOpenQuickCB, priv->msgSaveQuickCB, priv->msgPUSaveQuickCB})
        if (cascade)
            ResetQuickMenu(cascade, dir);
}
