// A view box's own Filter dialog ("Filter"): shows or selects the items
// whose names match, or do not match, a pattern.  Made, it installs its
// predicate in the box; OK and Apply take the pattern and the choice and
// run the box's Filter.  Each box's dialog has its own pattern.  A pattern
// that does not compile is reported on the dialog's message line and
// changes nothing.
#ifndef QRV_TOOLKIT_VBOXFILTERWINC_H
#define QRV_TOOLKIT_VBOXFILTERWINC_H

#include "shell/VekDialogC.h"
#include "toolkit/NamePatternC.h"

class VBoxC;
class VItemC;

class VBoxFilterWinC : public VekDialogC {
public:
    VBoxFilterWinC(Widget parent, VBoxC* box);

    // False when the pattern did not compile (nothing was applied).
    bool Apply();
    bool Passes(const VItemC& item);

private:
    VBoxC* box;
    Widget patField = nullptr;
    Widget selectTB = nullptr;
    Widget pickFailTB = nullptr;
    Widget hidePassTB = nullptr;
    Widget displayTB = nullptr;
    NamePatternC pattern;
    bool invert = false;

    static void OkCB(Widget w, XtPointer self, XtPointer call);
    static void ApplyCB(Widget w, XtPointer self, XtPointer call);
};

#endif
