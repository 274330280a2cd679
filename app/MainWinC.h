// The main window: the open folders as icons in the folder box above the
// summary rows of the current folder's messages, the menu bar and the
// button bar.  It keeps the program's icon and icon name up to date, knows
// the current folder and the rows being read, and offers the walks to the
// next or previous message.  The parts: MainWinP (the work area and the
// map callback), MainWinMenus.cpp, MainWinTitle.cpp, MainWinWalks.cpp and
// NewMail.cpp.
#ifndef QRV_APP_MAINWINC_H
#define QRV_APP_MAINWINC_H

#include "foundation/VItemListC.h"
#include "shell/VekMenuWinC.h"

#include <memory>

class ButtonBarC;
class MainWinHostC;
class FieldViewC;
class FolderC;
class MainWinP;
class MsgC;
class MsgItemC;
class SortMgrC;
class VItemC;
class VBoxC;

class MainWinC : public VekMenuWinC {
public:
    // The window reaches the application through app.
    MainWinC(Widget parent, MainWinHostC& app);
    ~MainWinC() override;

    VBoxC* FolderVBox() const;
    VBoxC* MsgVBox() const;
    FieldViewC* FieldView() const;
    MainWinP* Priv() const { return priv.get(); }
    MainWinHostC& App() const { return app; }

    void AddFolder(FolderC* folder);
    // The row's open and menu callbacks and its popup menu.
    void InitMsgItem(MsgItemC* row);
    void ShowFolder(FolderC* folder);
    void ShowInBox();
    // Reports its own failure; false then.
    bool OpenFolder(const char* name);
    void UpdateTitle();
    void EnableButtons();
    // The column preferences applied to the message list, and every row's
    // texts loaded again.
    void UpdateColumns();
    // The quick-folder cascades start again from the folder directory.
    void UpdateFolderNames();
    void NewMail(FolderC* folder);
    // Mark messages deleted (a message of a folder not shown only gets
    // its mark); a reading window showing one moves on to the next or
    // previous message, or hides.  The undelete forms put the rows back.
    // All return true.
    bool DeleteMsg(MsgC* message);
    bool DeleteMsgs(VItemListC& rows);
    bool UndeleteMsg(MsgC* message);
    bool UndeleteMsgs(VItemListC& rows);
    // After hideDeleted changed: the deleted rows go to the undelete
    // dialog or come back into the list.
    void ApplyHideDeleted();
    // A row about to be destroyed leaves the rows being read, the
    // last-deleted rows, the popup message and the undelete dialog.
    void ForgetRow(VItemC* row);

    // The walks: the first message after (before) the given one that
    // passes the walk's test, or null.
    MsgC* NextMsg(MsgC* message);
    MsgC* NextUnreadMsg(MsgC* message);
    MsgC* NextSenderMsg(MsgC* message);
    MsgC* NextSubjectMsg(MsgC* message);
    MsgC* PrevMsg(MsgC* message);
    MsgC* PrevUnreadMsg(MsgC* message);
    MsgC* PrevSenderMsg(MsgC* message);
    MsgC* PrevSubjectMsg(MsgC* message);

    FolderC* CurFolder() const { return curFolder; }
    VItemListC& ReadItems() { return readItems; }
    bool WalkSelection() const { return walkSelection; }
    void SetWalkSelection(bool on) { walkSelection = on; }
    SortMgrC* DefaultSortMgr() const { return defaultSortMgr.get(); }
    ButtonBarC* ButtonBar() const { return buttonBar.get(); }

    FolderC* popupFolder = nullptr;
    MsgC* popupMsg = nullptr;
    bool popupOnSelection = false;

private:
    friend class MainWinP;
    MsgC* Walk(MsgC* message, bool forward, bool (*test)(MsgC* candidate, MsgC* start));
    // UpdateColumns, the rows left as they are unless reloadRows: rows are
    // made under the column preferences of their time, and the column
    // dialog reloads them whenever it changes those.
    void SetColumns(bool reloadRows);
    void BeginMsgChange();
    void EndDelete(FolderC* folder, const char* text);
    void EndUndelete(FolderC* folder, const VItemListC& rows);

    MainWinHostC& app;
    std::unique_ptr<MainWinP> priv;
    FolderC* curFolder = nullptr;
    VItemListC readItems;
    bool walkSelection = false;
    std::unique_ptr<SortMgrC> defaultSortMgr;
    std::unique_ptr<ButtonBarC> buttonBar;
};

#endif
