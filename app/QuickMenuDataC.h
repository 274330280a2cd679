// Quick folder menus: cascading pulldowns that list the folders of a
// directory (or of an IMAP server) as push buttons, a sub-cascade per
// subdirectory, rebuilt when their cascade opens and the directory changed.
// One record per pulldown, the userData of the cascade button opening it.
#ifndef QRV_APP_QUICKMENUDATAC_H
#define QRV_APP_QUICKMENUDATAC_H

#include "foundation/StringC.h"

#include <X11/Intrinsic.h>

#include <ctime>

class QuickMenuDataC {
public:
    StringC dir;  // a directory path or an IMAP name
    Widget pulldown = nullptr;
    time_t buildTime = 0;  // 0: rebuild at the next opening
};

// Rebuilds the record's pulldown: a push button per folder (userData the
// record, labelString the folder's name, activateCB with clientData) and a
// cascade per subdirectory (userData its own record, cascadingCB); a
// directory that cannot be read, or holds nothing, gives one button saying
// so.  Buttons are kept and reused by later rebuilds.
void FillQuickMenu(QuickMenuDataC* record, XtCallbackProc activateCB, XtCallbackProc cascadingCB,
                   XtPointer clientData);
// Points the cascade's record and those of its sub-cascades at the new
// directory, each marked for rebuilding.
void ResetQuickMenu(Widget cascade, const StringC& dir);

#endif
