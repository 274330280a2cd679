// A window's bar of push buttons that repeat commands of its menus.  One
// button per name of a list text (names separated by blanks and tabs);
// each button bears the widget name of the menu item it mirrors, runs the
// item's activate callbacks, carries the item's help and follows its
// sensitivity.  The user's label for a button is a resource under Prefix().
//
// The buttons belong to the box: they go with the window's widgets, and a
// button goes with its menu item when the item is destroyed (a menu that is
// rebuilt rebuilds its items).
#ifndef QRV_PREFS_BUTTONBARC_H
#define QRV_PREFS_BUTTONBARC_H

#include "foundation/StringC.h"

#include <X11/Intrinsic.h>

class TBoxC;
class VekShellC;

class ButtonBarC {
public:
    // box holds the buttons: the task box's button column, or the window's
    // button area "buttonRC" when taskBox is null.
    ButtonBarC(VekShellC* window, Widget menuBar, Widget box, const char* list,
               TBoxC* taskBox = nullptr);
    ButtonBarC(const ButtonBarC&) = delete;
    ButtonBarC& operator=(const ButtonBarC&) = delete;

    // One unmanaged button mirroring the menu bar's push-button item of
    // that name, created with args and the bar's own settings; null when
    // the menu has no such push button, or the name holds "." or "*" (it
    // would not name one widget).
    Widget CreateButton(const char* name, ArgList args, Cardinal count);
    // Manages every child of the box that is not being destroyed.
    void ManageButtons();
    // Unmanages the buttons in one call, then destroys each.
    void RemoveButtons(WidgetList buttons, Cardinal count);

    // X gravity numbers: North 2, West 4, East 6, South 8.
    int Gravity() const;
    void SetGravity(int gravity);

    // The button mirroring the item, null for none.
    Widget FindButton(Widget item) const;
    // The item's button, when there is one, takes its sensitivity.
    void UpdateButton(Widget item);
    // Every button is sensitive exactly when its item and each widget above
    // it are.
    void UpdateSensitivity();

    // Whether the item and each of its ancestors are sensitive: a command
    // whose menu pane or menu bar is insensitive is insensitive too.
    static bool ChainSensitive(Widget item);

    const StringC& Prefix() const { return prefix; }
    Widget Box() const { return box; }
    Widget MenuBar() const { return menuBar; }

private:
    void CreateButtons(const char* list);
    void CopyHelp(Widget item, const char* name);
    static void ActivateCB(Widget button, XtPointer item, XtPointer callData);
    static void ItemDestroyedCB(Widget item, XtPointer button, XtPointer callData);
    static void ButtonDestroyedCB(Widget button, XtPointer item, XtPointer callData);

    VekShellC* window;
    TBoxC* taskBox;
    Widget menuBar;
    Widget box;
    StringC prefix;
};

#endif
