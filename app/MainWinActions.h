// The actions of the main window's menu items, found by the item's widget
// name.  A popup item ("msgPU...", "folderPU...") without an action of its
// own runs the menu bar item of the same suffix with popup set, so it acts
// on the popup message or folder unless it was posted over a selection.
#ifndef QRV_APP_MAINWINACTIONS_H
#define QRV_APP_MAINWINACTIONS_H

#include <X11/Intrinsic.h>

class MainWinP;

using MenuActionFn = void (*)(MainWinP& win, Widget item, bool popup);

struct MenuActionC {
    const char* name;
    MenuActionFn action;
};

// Each command file's table, ending with a null name.
extern const MenuActionC fileActions[];
extern const MenuActionC folderActions[];
extern const MenuActionC msgActions[];

// The action of that item and whether it runs as a popup item; null when
// the item has none.
MenuActionFn FindMenuAction(const char* name, bool& popup);

#endif
