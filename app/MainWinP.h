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

struct AlertRecordC;
class FieldViewC;
class FolderC;
class MainWinC;
class MsgC;
class PixmapC;
class TBoxC;
class VBoxC;
class ViewC;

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
    void GetResources();
    void BuildFolderPopup();
    void BuildMsgPopup();
    void UpdateRecentMenus();
    void EnableButtons();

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
    void AutoFileNewMail();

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

    MainWinC* pub;

    // Menus.
    Widget menuBar = nullptr;
    Widget fileQuitPB = nullptr;
    Widget fileExitPB = nullptr;
    Widget folderCB = nullptr;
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
    bool firstMap = true;
    FolderListC deleteList;
    VItemListC lastDeleted;

private:
    std::unique_ptr<PixmapC> LoadStatePixmap(const char* resource, const char* def);
    void BuildFolderBox();
    void BuildMsgBox();
    void FirstMap();
    void FillRecentMenu(Widget menu, XtCallbackProc action);
    void BuildOptionsMenu();
    static void OptionCB(Widget w, XtPointer priv, XtPointer callData);
    static void QuitCB(Widget w, XtPointer priv, XtPointer callData);
    static void ExitCB(Widget w, XtPointer priv, XtPointer callData);
    static void OpenRecentCB(Widget w, XtPointer priv, XtPointer callData);
    static void SaveRecentCB(Widget w, XtPointer priv, XtPointer callData);
    static void PopupSaveRecentCB(Widget w, XtPointer priv, XtPointer callData);
};

#endif
