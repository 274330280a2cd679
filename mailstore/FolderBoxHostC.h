// The folder view of the main window as the mail store sees it: the folder
// box (a VBoxC) and each folder's icon (a VItemC) in it.
// The application installs a host that forwards to its folder box; until
// then, and in headless programs and tests, nothing is shown.
#ifndef QRV_MAILSTORE_FOLDERBOXHOSTC_H
#define QRV_MAILSTORE_FOLDERBOXHOSTC_H

#include "foundation/Installed.h"
#include "foundation/StringC.h"
#include "foundation/XpmDataT.h"

class FolderC;
class VItemC;

class FolderBoxHostC {
public:
    virtual ~FolderBoxHostC() = default;

    // A new icon named and labelled with label, recording the folder, added
    // to nothing yet; null without a main window.
    virtual VItemC* CreateFolderIcon(FolderC* folder, const StringC& label);
    // Removes the icon from the folder box and deletes it.
    virtual void DeleteFolderIcon(VItemC* icon);
    // The eight built-in pictures of the folder icons of one size, entry i
    // as FolderPrefC::LargePicture describes; null: no pictures.
    virtual const XpmDataT* FolderPictures(bool small);  // null
    // VItemC::SetPixmaps with the pictures of the folder preferences for the
    // case; small is null in the names view.
    virtual void SetFolderIconPixmaps(VItemC* icon, XpmDataT large, XpmDataT small);
    virtual void SetFolderIconDropTarget(VItemC* icon, bool on);
    // VItemC::SetLabelTag: "plain", "bold", "italic" or "bold-italic".
    virtual void SetFolderIconLabelTag(VItemC* icon, const char* tag);
    // Scrolls the folder box's current view to the icon.
    virtual void ShowFolderIcon(VItemC* icon);
    // VBoxC::DeferRefresh of the folder box; every on is matched by an off.
    virtual void DeferFolderBoxRefresh(bool on);
    // VBoxC::SetView: 0 large icons, 1 small icons and names.
    virtual void SetFolderBoxView(int view);
    // With the box's refresh deferred: VBoxC::ResetDisplay with the sorted
    // flag, then every item removed and added back.
    virtual void ResetFolderBox(bool sorted);
};

// The installed one, or the built-in one; never null.
inline FolderBoxHostC& FolderBoxHost()
{
    return Installed<FolderBoxHostC>::Get();
}
// Installs one (null restores the built-in one); returns the previous one,
// null when that was the built-in one.
inline FolderBoxHostC* SetFolderBoxHost(FolderBoxHostC* host)
{
    return Installed<FolderBoxHostC>::Set(host);
}

#endif
