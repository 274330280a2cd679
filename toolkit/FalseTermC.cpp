/*
 * Creates the term's label with XmCreateLabel, which leaves it unmanaged.
 */
#include "toolkit/FalseTermC.h"

#include "shell/XtText.h"

#include <Xm/Label.h>

Widget FalseTermC::CreateLabel(Widget parent, ArgList args, Cardinal count)
{
    return XmCreateLabel(parent, XtText("falseLabel"), args, count);
}
