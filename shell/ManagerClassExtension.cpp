/*
 * Fills the extension record by position, so the entries must keep the order of the record's
 * fields.
 */
#include "shell/ManagerClassExtension.h"

#include <Xm/XmP.h>

XmBaseClassExtRec ManagerClassExtension(XmWidgetNavigableProc navigable)
{
    // The record goes back by value: the caller must store it where it lasts as long as the widget
    // class pointing to it.
    return {
        nullptr,
        NULLQUARK,
        XmBaseClassExtVersion,
        sizeof(XmBaseClassExtRec),
        XmInheritInitializePrehook,
        XmInheritSetValuesPrehook,
        XmInheritInitializePosthook,
        XmInheritSetValuesPosthook,
        nullptr,
        XmInheritSecObjectCreate,
        XmInheritGetSecResData,
        {0},
        XmInheritGetValuesPrehook,
        XmInheritGetValuesPosthook,
        XmInheritClassPartInitPrehook,
        XmInheritClassPartInitPosthook,
        nullptr,
        nullptr,
        0,
        False,
        navigable,
        XmInheritFocusChange,
        nullptr,
    };
}
