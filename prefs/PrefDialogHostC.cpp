/*
 * Brackets each request to open a preference dialog or button-bar editor with the store host's
 * busy cursor; the base host's own methods are empty, so without another host nothing opens.
 */
#include "prefs/PrefDialogHostC.h"

#include "mailstore/StoreAppHostC.h"

void PrefDialogHostC::ShowPrefDialog(PrefDialog, Widget)
{
}

void EditPrefDialog(PrefDialog dialog, Widget parent)
{
    StoreAppHost().BusyCursor(true);
    PrefDialogHost().ShowPrefDialog(dialog, parent);
    StoreAppHost().BusyCursor(false);
}

void PrefDialogHostC::ShowButtonEditor(ButtonBarKind, Widget, ButtonBarC*)
{
}

void EditButtonBar(ButtonBarKind kind, Widget parent, ButtonBarC* bar)
{
    StoreAppHost().BusyCursor(true);
    PrefDialogHost().ShowButtonEditor(kind, parent, bar);
    StoreAppHost().BusyCursor(false);
}
