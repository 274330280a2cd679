// A view box's own Find dialog ("Find"): flashes the next displayed item
// whose name matches a pattern.  The pattern follows the field at every
// change; a pattern that does not compile is reported on the dialog's
// message line, and the last one that did stays in force.
#ifndef QRV_TOOLKIT_VBOXFINDWINC_H
#define QRV_TOOLKIT_VBOXFINDWINC_H

#include "shell/VekDialogC.h"
#include "toolkit/NamePatternC.h"

class VBoxC;
class VItemC;

class VBoxFindWinC : public VekDialogC {
public:
    VBoxFindWinC(Widget parent, VBoxC* box);

    bool Passes(const VItemC& item) { return pattern.Matches(item); }
    void PatternChanged();

private:
    VBoxC* box;
    Widget patField = nullptr;
    NamePatternC pattern;

    static void ChangedCB(Widget w, XtPointer self, XtPointer call);
    static void FirstCB(Widget w, XtPointer self, XtPointer call);
    static void NextCB(Widget w, XtPointer self, XtPointer call);
};

#endif
