/*
 * Creates, unmanaged, the Motif label that displays the always-true term.
 */
#include "toolkit/TrueTermC.h"

#include "shell/XtText.h"

#include <Xm/Label.h>

Widget TrueTermC::CreateLabel(Widget parent, ArgList args, Cardinal count)
{
    return XmCreateLabel(parent, XtText("trueLabel"), args, count);
}
