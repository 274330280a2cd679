/*
 * Ties the dialog's shell to the other window's shell, then manages the dialog and maps its shell.
 */
#include "toolkit/ShowDialogOver.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>

static Widget ShellOf(Widget widget)
{
    while (widget && !XtIsShell(widget))
        widget = XtParent(widget);
    return widget;
}

void ShowDialogOver(Widget dialog, Widget over)
{
    if (!dialog)
        return;
    Widget shell = XtParent(dialog);
    Widget overShell = ShellOf(over);
    if (overShell && overShell != shell && XtIsTransientShell(shell)) {
        Arg args[1];
        XtSetArg(args[0], XtNtransientFor, overShell);
        XtSetValues(shell, args, 1);
    }
    XtManageChild(dialog);
    // XMapRaised needs a window, which the shell has only once it is realized.
    if (!XtIsRealized(shell))
        XtRealizeWidget(shell);
    XMapRaised(XtDisplay(shell), XtWindow(shell));
}
