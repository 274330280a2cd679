// The pane heights of "fileDataWin": the file rows and the include and
// encoding choices keep their natural height, so a taller dialog gives its
// room to the parameter rows, which may grow and shrink again once their
// rows have changed.
#include "windows/IncludeWinC.h"

#include "toolkit/RowColC.h"

#include <Xm/PanedW.h>

namespace {

void PinToHeight(Widget pane)
{
    Dimension height = 0, minimum = 0, maximum = 0;
    XtVaGetValues(pane, XmNheight, &height, XmNpaneMinimum, &minimum, XmNpaneMaximum, &maximum,
                  nullptr);
    if (height > 0 && (minimum != height || maximum != height))
        XtVaSetValues(pane, XmNpaneMinimum, height, XmNpaneMaximum, height, nullptr);
}

void PinOnConfigure(Widget pane, XtPointer, XEvent* event, Boolean*)
{
    if (event->type == ConfigureNotify)
        PinToHeight(pane);
}

void PinOnFirstExpose(Widget pane, XtPointer, XEvent* event, Boolean*)
{
    if (event->type != Expose)
        return;
    XtRemoveEventHandler(pane, ExposureMask, False, PinOnFirstExpose, nullptr);
    PinToHeight(pane);
}

}  // namespace

void IncludeWinC::PinPaneHeights()
{
    XtAddEventHandler(*fileRC, ExposureMask, False, PinOnFirstExpose, nullptr);
    XtAddEventHandler(*paramRC, ExposureMask, False, PinOnFirstExpose, nullptr);
    for (Widget form : {includeForm, encodeForm})
        XtAddEventHandler(form, StructureNotifyMask, False, PinOnConfigure, nullptr);
}

void IncludeWinC::FreeParamPane()
{
    XtVaSetValues(*paramRC, XmNpaneMinimum, 1, XmNpaneMaximum, 10000, nullptr);
}
