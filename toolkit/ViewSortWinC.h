// A view box's own Sort dialog ("Sort"): orders the displayed items by
// name, A to Z or Z to A.  Made, the box sorts A to Z; OK and Apply put the
// chosen order in force and sort.
#ifndef QRV_TOOLKIT_VIEWSORTWINC_H
#define QRV_TOOLKIT_VIEWSORTWINC_H

#include "foundation/VItemListC.h"
#include "shell/VekDialogC.h"

class VBoxC;

class ViewSortWinC : public VekDialogC {
public:
    ViewSortWinC(Widget parent, VBoxC* box);

    void Apply();
    static int CompareAZ(const void* a, const void* b);
    static int CompareZA(const void* a, const void* b);

private:
    VBoxC* box;
    Widget sortAZ = nullptr;
    Widget sortZA = nullptr;
    VItemCompareFn inForce;

    static void OkCB(Widget w, XtPointer self, XtPointer call);
    static void ApplyCB(Widget w, XtPointer self, XtPointer call);
};

#endif
