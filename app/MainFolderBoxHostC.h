// The folder icons of the mail store in the main window's folder box.
#ifndef QRV_APP_MAINFOLDERBOXHOSTC_H
#define QRV_APP_MAINFOLDERBOXHOSTC_H

#include "mailstore/FolderBoxHostC.h"

class VBoxC;

class MainFolderBoxHostC : public FolderBoxHostC {
public:
    // The icon records the folder as its user data.
    VItemC* CreateFolderIcon(FolderC* folder, const StringC& label) override;
    void DeleteFolderIcon(VItemC* icon) override;
    const XpmDataT* FolderPictures(bool small) override;
    void SetFolderIconPixmaps(VItemC* icon, XpmDataT large, XpmDataT small) override;
    void SetFolderIconDropTarget(VItemC* icon, bool on) override;
    void SetFolderIconLabelTag(VItemC* icon, const char* tag) override;
    void ShowFolderIcon(VItemC* icon) override;
    void DeferFolderBoxRefresh(bool on) override;
    void SetFolderBoxView(int view) override;
    void ResetFolderBox(bool sorted) override;

private:
    VBoxC* Box() const;
};

#endif
