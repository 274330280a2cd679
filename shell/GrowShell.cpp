/*
 * Reads the preferred geometry of the shell's first child and raises the shell's width and height
 * to it separately, so one can grow while the other stays.
 */
#include "shell/GrowShell.h"

#include <X11/IntrinsicP.h>
#include <X11/CompositeP.h>
#include <Xm/Xm.h>

void GrowShell(Widget shell)
{
    CompositeWidget composite = reinterpret_cast<CompositeWidget>(shell);
    // The order matters: num_children is read only once XtIsShell has shown that the cast to a
    // composite holds.
    if (!XtIsShell(shell) || !XtIsRealized(shell) || composite->composite.num_children == 0)
        return;
    Widget child = composite->composite.children[0];
    XtWidgetGeometry wanted;
    XtQueryGeometry(child, nullptr, &wanted);
    Dimension width = shell->core.width, height = shell->core.height;
    if ((wanted.request_mode & CWWidth) && wanted.width > width)
        width = wanted.width;
    if ((wanted.request_mode & CWHeight) && wanted.height > height)
        height = wanted.height;
    if (width != shell->core.width || height != shell->core.height)
        XtVaSetValues(shell, XmNwidth, width, XmNheight, height, nullptr);
}
