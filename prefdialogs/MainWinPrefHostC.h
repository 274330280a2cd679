// What the main window's preference dialogs ask of the main window: the
// folder it shows, the folders selected in its folder box, and its message
// list's columns.  The main
// window lives above this layer, so the application installs a host that
// forwards to it; until then, and in tests that install none, there is no
// current folder, nothing is selected and there is no message list.
#ifndef QRV_PREFDIALOGS_MAINWINPREFHOSTC_H
#define QRV_PREFDIALOGS_MAINWINPREFHOSTC_H

#include "foundation/Installed.h"

#include <Xm/Xm.h>

class FieldViewC;
class FolderC;
class FolderListC;

class MainWinPrefHostC {
public:
    virtual ~MainWinPrefHostC() = default;

    // The folder the message list shows; null when there is none.
    virtual FolderC* CurrentFolder();
    // Fills folders with the open folders whose folder-box icon is
    // selected, in the box's order; leaves it empty when none is.
    virtual void SelectedFolders(FolderListC& folders);
    // The message list's columnar view; null when there is none.
    virtual FieldViewC* MsgFieldView();
    // The message list, and the undelete dialog's when that exists, take
    // the column settings again (MainWinC::UpdateColumns), reload their
    // rows and show or hide the status icons.
    virtual void UpdateColumns(bool showPixmaps);
    // MailAppC::CheckMailNow: the pending mail check cancelled, one run at
    // once, which re-arms the timer.
    virtual void CheckMailNow();
    // MainWinC::ApplyHideDeleted: the message list follows hideDeleted.
    virtual void ApplyHideDeleted();
    // MainWinC::UpdateFolderNames: after the folder directory changed, the
    // folder icons and the quick-folder menus follow it.
    virtual void UpdateFolderNames();
    // VBoxC::SetFontList of the folder box and the message box; the boxes
    // take copies.
    virtual void SetBoxFontList(XmFontList list);
};

// The installed one, or the built-in one; never null.
inline MainWinPrefHostC& MainWinPrefHost()
{
    return Installed<MainWinPrefHostC>::Get();
}
// Installs one (null restores the built-in one); returns the previous one,
// null when that was the built-in one.
inline MainWinPrefHostC* SetMainWinPrefHost(MainWinPrefHostC* host)
{
    return Installed<MainWinPrefHostC>::Set(host);
}

#endif
