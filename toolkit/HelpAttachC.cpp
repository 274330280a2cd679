/*
 * Keeps a help dialog's shell transient for the shell that asked for it. ShowOver finds that
 * shell, AttachTo moves the destroy callback and the transient-for setting to it, and
 * RequesterGoneCB or DetachFrom turns the window back to the application shell. A null requester
 * stands for the application shell, which gets no callback.
 */
#include "toolkit/HelpAttachC.h"

#include "shell/VekAppC.h"

#include <X11/Shell.h>

Widget ShellOfWidget(Widget w)
{
    while (w && !XtIsShell(w))
        w = XtParent(w);
    return w;
}

static Widget AppShellWidget()
{
    return vekApp ? vekApp->appShell : nullptr;
}

Widget HelpAttachC::Requester() const
{
    return requester ? requester : AppShellWidget();
}

void HelpAttachC::Release()
{
    if (requester)
        XtRemoveCallback(requester, XtNdestroyCallback, RequesterGoneCB, this);
    requester = nullptr;
}

void HelpAttachC::AttachTo(Widget shell)
{
    if (shell == requester)
        return;
    // The old requester's callback goes first, so its later destruction cannot pull back a window
    // that has moved on.
    Release();
    if (shell && shell != AppShellWidget()) {
        requester = shell;
        XtAddCallback(requester, XtNdestroyCallback, RequesterGoneCB, this);
    }
    Widget own = XtParent(dialog);
    if (XtIsTransientShell(own))
        XtVaSetValues(own, XtNtransientFor, shell ? shell : AppShellWidget(), nullptr);
}

void HelpAttachC::RequesterGoneCB(Widget, XtPointer self, XtPointer)
{
    static_cast<HelpAttachC*>(self)->AttachTo(AppShellWidget());
}

void HelpAttachC::ShowOver(Widget parent, bool always)
{
    if (!dialog)
        return;
    Widget shell = ShellOfWidget(parent ? parent : AppShellWidget());
    // With always false, a request from inside the help window leaves its attachment alone.
    if (always || shell != XtParent(dialog))
        AttachTo(shell);
    XtManageChild(dialog);
    Widget own = XtParent(dialog);
    if (!XtIsRealized(own))
        XtRealizeWidget(own);
    XMapRaised(XtDisplay(own), XtWindow(own));
}

void HelpAttachC::DetachFrom(Widget shell)
{
    if (requester && requester == shell)
        AttachTo(AppShellWidget());
}

void HelpAttachC::Forget()
{
    Release();
    dialog = nullptr;
}
