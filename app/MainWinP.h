// The main window's private part: its widgets, the folder and message
// boxes, the title texts and mail-state pixmaps, and the callbacks of the
// boxes, the rows, the icons and the menus.
#ifndef QRV_APP_MAINWINP_H
#define QRV_APP_MAINWINP_H

#include "foundation/StringC.h"
#include "foundation/VItemListC.h"
#include "mailstore/FolderListC.h"
#include "toolkit/PixmapNameDictC.h"

#include <X11/Intrinsic.h>

#include <ctime>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct AlertRecordC;
struct WindowGeometryC;
class FieldViewC;
class FileChooserWinC;
class FolderC;
class MainWinC;
class MainWinHostC;
class MsgC;
class MsgFindWinC;
class PipeWinC;
class PixmapC;
class PrintWinC;
class TBoxC;
class VBoxC;
class ViewC;

// The Message menu's eight walks, by item name: Navigate runs one, and
// EnableNavigation makes each sensitive when it would find a message.
struct MsgWalkT {
    const char* name;
    MsgC* (MainWinC::*walk)(MsgC*);
};
extern const MsgWalkT msgWalks[8];

class MainWinP {
public:
    explicit MainWinP(MainWinC* window);
    // Deletes the dialogs, the pixmaps, the boxes and the views it made.
    ~MainWinP();
    MainWinP(const MainWinP&) = delete;
    MainWinP& operator=(const MainWinP&) = delete;

    // ---- The builders.
    void BuildMenus();
    void BuildWorkArea();
    void FitToResolution();
    void GetResources();
    void BuildFolderPopup();
    void BuildMsgPopup();
    void UpdateRecentMenus();
    void EnableButtons();
    // The menu item of that name (menu bar or popups); null when there is
    // none.
    Widget Item(const char* name) const;
    // The Message menu's and popup's save items' labels: "To: " and the
    // default save folder of the first selected row's message.
    void UpdateSaveLabel(Widget item);

    // ---- Folder commands (MainWinFolderCmds.cpp, MainWinFolderList.cpp).
    // 1 save, 2 do not save, 3 cancel.  Null: the in-box and every open
    // folder.
    int QuerySave(const FolderListC* folders);
    // False when the folder's save failed.
    bool SaveFolder(FolderC* folder);
    void SaveAll();
    void ConfirmDeleteFolders();
    void DeleteFolders();
    // Closes the folders after the save query; a folder whose save fails
    // stays open with its changes.
    void CloseFolders(FolderListC& folders);
    // The open folders whose icons are selected, in selection order; the
    // in-box is never among them.
    FolderListC SelectedFolders() const;
    // Hides every reading window, or only the unpinned ones.
    void HideReadWindows(bool unpinnedOnly);
    // Makes the folder current (it must be open); false when it did not
    // become active, the old current folder then active again.
    bool MakeCurrent(FolderC* folder);
    void OpenNamedFolder(const StringC& name);
    // "Could not open folder: " the name, and errno's text when it is set;
    // nothing when the folder's own code has shown why already.
    void ReportOpenFailure(const StringC& name);
    void ShowNewFolderWin();
    void ShowOpenFolderWin();
    void Sleep();
    void ConfirmLeave(bool quit);
    // The exit callback's part: false cancels the exit.
    bool PrepareExit(bool forced, bool& save);
    void FinishExit(bool save);
    WindowGeometryC WindowGeometry() const;
    // The filing flag cleared and the recent pulldowns rebuilt when the
    // list changed meanwhile.
    void EndFiling();

    // ---- Message commands (MainWinMsgCmds.cpp, MainWinDelete.cpp).
    // The rows a message item acts on: the popup message alone for a popup
    // item not posted over a selection, else the selection.
    VItemListC Targets(bool popup) const;
    void ShowUndelWin();
    // The find dialog follows the folder shown.
    void FolderShown();
    void ApplyStatus(const char* item, bool popup);
    void Navigate(const char* item);
    static void DragMsgsCB(void* drag, void* priv);
    static void DropMsgsCB(void* drop, void* priv);

    // The title of a folder (MainWinTitle.cpp): the in-box text or the
    // folder text with the shortened name (a second line for a name longer
    // than 32 characters), then the total and each count above 0.
    // counts: new, old unread, saved, deleted.
    StringC TitleText(bool inBox, const StringC& shortName, int total, const int counts[4]) const;
    // The icon for the in-box's state.
    Pixmap StatePixmap();

    // ---- New mail (NewMail.cpp).
    Pixmap NewMailPixmap();
    void RunAlertCmd();
    static void AlertDone(int status, AlertRecordC* record);
    // Files the unread in-box messages that arrived since the last pass
    // (all of them after the rules or the list changed, and again those
    // that could not be filed) by the automatic filing rules.
    void AutoFileNewMail();
    // The in-box messages the filing rules are to see at this pass.
    std::vector<MsgC*> MessagesToFile(FolderC* inBox);

    // ---- Callbacks.
    static int CompareFolderItems(const void* a, const void* b);
    static void FolderSelectCB(void* box, void* priv);
    static void MsgSelectCB(void* box, void* priv);
    static void MapCB(void* shell, void* priv);
    static void RecentChangedCB(void* prefs, void* priv);
    static void ActivateFolder(void* icon, void* priv);
    static void FolderMenuCB(void* icon, void* priv);
    static void MsgOpenCB(void* row, void* priv);
    static void MsgMenuCB(void* row, void* priv);
    static void MenuItemCB(Widget w, XtPointer priv, XtPointer callData);
    static void QuickOpenCascadeCB(Widget w, XtPointer priv, XtPointer callData);
    static void QuickSaveCascadeCB(Widget w, XtPointer priv, XtPointer callData);
    static void QuickOpenCB(Widget w, XtPointer priv, XtPointer callData);
    static void QuickSaveCB(Widget w, XtPointer priv, XtPointer callData);
    static void ShowGuideCB(Widget w, XtPointer priv, XtPointer callData);

    MainWinC* pub;
    // The application, as the window reaches it.
    MainWinHostC& App() const;

    // Menus.  Every named item is in items as well.
    std::unordered_map<std::string, Widget> items;
    Widget menuBar = nullptr;
    Widget fileQuitPB = nullptr;
    Widget fileExitPB = nullptr;
    Widget folderCB = nullptr;
    Widget folderOpenQuickCB = nullptr;
    Widget msgSaveQuickCB = nullptr;
    Widget msgPUSaveQuickCB = nullptr;
    Widget folderOpenRecentCB = nullptr;
    Widget folderOpenRecentPD = nullptr;
    Widget msgCB = nullptr;
    Widget msgSaveCB = nullptr;
    Widget msgSaveRecentCB = nullptr;
    Widget msgSaveRecentPD = nullptr;
    Widget optCB = nullptr;
    Widget folderPU = nullptr;
    Widget folderPULabel = nullptr;
    Widget msgPU = nullptr;
    Widget msgPULabel = nullptr;
    Widget msgPUSaveCB = nullptr;
    Widget msgPUSaveRecentCB = nullptr;
    Widget msgPUSaveRecentPD = nullptr;

    // The work area.
    Widget panedWin = nullptr;
    Widget folderForm = nullptr;
    Widget folderTitle = nullptr;
    std::unique_ptr<VBoxC> folderBox;
    std::unique_ptr<TBoxC> msgBox;
    VBoxC* msgVBox = nullptr;
    std::unique_ptr<FieldViewC> fieldView;
    int fieldViewIndex = -1;
    // The folder box's icon views, when the box did not make its own.
    std::unique_ptr<ViewC> largeIconView;
    std::unique_ptr<ViewC> smallIconView;

    // Resources.
    StringC systemTitleString;
    StringC folderTitleString;
    StringC msgCountString;
    // The total when it is one: "$COUNT messages" would read "1 messages".
    StringC oneMsgCountString;
    StringC newMsgCountString;
    StringC unreadMsgCountString;
    StringC savedMsgCountString;
    StringC delMsgCountString;
    Pixel iconForeground = 0;
    Pixel iconBackground = 0;
    std::unique_ptr<PixmapC> noMailPixmap;
    std::unique_ptr<PixmapC> newMailPixmap;
    std::unique_ptr<PixmapC> readMailPixmap;
    std::unique_ptr<PixmapC> unreadMailPixmap;
    PixmapNameDictC rulePixmaps;

    time_t recentMenusTime = 0;
    bool filing = false;
    // How far the in-box's list was offered to the filing rules, the
    // folder and its ListReshapes then, the rules as they were, and the
    // messages a rule matched that could not be filed (offered again).
    unsigned filedThrough = 0;
    unsigned long filedReshapes = 0;
    const FolderC* filedFolder = nullptr;
    StringC filedRules;
    std::vector<MsgC*> filingRetries;
    bool firstMap = true;
    FolderListC deleteList;
    VItemListC lastDeleted;
    bool quitting = false;

    // Dialogs, made on first use.
    Widget quitWin = nullptr;
    Widget exitWin = nullptr;
    Widget deleteFolderWin = nullptr;
    Widget saveQueryWin = nullptr;
    int saveQueryAnswer = 0;
    std::unique_ptr<FileChooserWinC> newFolderWin;
    std::unique_ptr<FileChooserWinC> openSelectWin;
    Widget openActTB = nullptr;
    std::unique_ptr<PrintWinC> printWin;
    std::unique_ptr<PipeWinC> pipeWin;
    std::unique_ptr<MsgFindWinC> findWin;

private:
    std::unique_ptr<PixmapC> LoadStatePixmap(const char* resource, const char* def);
    void BuildFolderBox();
    void BuildMsgBox();
    void FirstMap();
    void FillRecentMenu(Widget menu, XtCallbackProc action);
    Widget AddPush(Widget menu, const char* name);
    Widget AddCascade(Widget parent, const char* cascadeName, const char* menuName,
                      Widget* pulldown);
    Widget AddQuickCascade(Widget parent, const char* name);
    void BuildFileMenu();
    void BuildFolderMenu();
    void BuildMsgMenu();
    void BuildMsgReadMenu(Widget msgPD);
    void BuildMsgSaveMenu(Widget menu, const char* prefix);
    void BuildMsgStatusMenu(Widget menu, const char* prefix);
    void BuildOptionsMenu();
    void BuildHelpItems();
    void SetStartSensitivity();
    void EnableFolderItems();
    void EnableMsgItems();
    void EnableNavigation();
    void Sensitize(const char* name, bool on);
    static void OptionCB(Widget w, XtPointer priv, XtPointer callData);
    static void OpenRecentCB(Widget w, XtPointer priv, XtPointer callData);
    static void SaveRecentCB(Widget w, XtPointer priv, XtPointer callData);
    static void PopupSaveRecentCB(Widget w, XtPointer priv, XtPointer callData);
};

// The delete confirmation's text: the introduction ended by exactly one
// empty line, then the label of each listed folder but the in-box, one a
// line.
StringC DeleteFoldersText(const StringC& intro, const FolderListC& folders);

#endif
