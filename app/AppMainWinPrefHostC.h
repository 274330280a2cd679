// The main window's preference dialogs reach the main window through this
// adapter: its current folder, the selected folders of its folder box, its
// message list's columns and fonts, the mail check and hideDeleted.
#ifndef QRV_APP_APPMAINWINPREFHOSTC_H
#define QRV_APP_APPMAINWINPREFHOSTC_H

#include "prefdialogs/MainWinPrefHostC.h"

class AppMainWinPrefHostC : public MainWinPrefHostC {
public:
    FolderC* CurrentFolder() override;
    void SelectedFolders(FolderListC& folders) override;
    FieldViewC* MsgFieldView() override;
    void UpdateColumns(bool showPixmaps) override;
    void UpdateFolderNames() override;
    void CheckMailNow() override;
    void ApplyHideDeleted() override;
    void SetBoxFontList(XmFontList list) override;
};

#endif
