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
