// What the reading windows ask of the running application, answered by the
// application object, its main window, the save manager and the print and
// filter dialogs.  AppHostsC installs one for the running program.
#ifndef QRV_APP_APPREADHOSTC_H
#define QRV_APP_APPREADHOSTC_H

#include "windows/ReadHostC.h"

#include <map>
#include <memory>

class QuickMenuDataC;

class AppReadHostC : public ReadHostC {
public:
    AppReadHostC();
    // Puts the previous host back.
    ~AppReadHostC() override;
    AppReadHostC(const AppReadHostC&) = delete;
    AppReadHostC& operator=(const AppReadHostC&) = delete;

    void DisplayMessage(MsgC* message, ReadWinC* window) override;
    MsgC* StepMsg(MsgC* message, MsgStep step) override;
    void DeleteMsg(MsgC* message) override;
    void UndeleteMsg(MsgC* message) override;
    bool UndisplayMsg(MsgC* message) override;

    FolderC* CurrentFolder() override;
    void SelectedFolders(FolderListC& folders) override;
    bool FoldersSelected() override;

    StringC DefaultSaveFolder(MsgC* message) override;
    void SaveMsgToFolder(MsgC* message, const char* name, bool deleteAfter) override;
    void SaveMsg(MsgC* message, FolderC* folder, bool deleteAfter) override;
    void ShowSaveFolderWin(MsgC* message, Widget parent, bool moveOrCopy) override;
    void ShowSaveFileWin(MsgC* message, Widget parent, bool moveOrCopy) override;

    Pixmap CommentLogo() override;
    VekDialogC* CreatePrintWin(Widget parent) override;
    VekDialogC* CreatePipeWin(Widget parent) override;
    void ActOnOneMsg(VekDialogC* dialog, MsgC* message) override;

    SendWinC* GetSendWin() override;

    // The main window's quick-menu builder over a record of the window's
    // cascade; the folder buttons carry the directory they list as userData,
    // as the reading window reads them.
    void FillQuickMenu(QuickMenuC& menu, XtCallbackProc button, XtCallbackProc cascading,
                       XtPointer data) override;

private:
    static void SubCascadingCB(Widget cascade, XtPointer data, XtPointer callData);

    std::map<const QuickMenuC*, std::unique_ptr<QuickMenuDataC>> quickRecords;
    ReadHostC* previous = nullptr;
};

#endif
