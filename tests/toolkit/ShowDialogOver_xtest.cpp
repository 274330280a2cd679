/*
 * Shows an unmanaged dialog over a realized main window and checks who owns it afterwards. The
 * dialog's popup shell is given no owner, and ShowDialogOver gets only a widget inside the main
 * window, so the shell has to be found from that. The owner is then checked twice, in the
 * toolkit's transientFor resource and in the hint on the X server.
 */
#include <gtest/gtest.h>

#include "tests/support/CaseProcesses.h"
#include "toolkit/ShowDialogOver.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xutil.h>

TEST(ShowDialogOver, DialogShowsTransientForTheWindowThatAsked)
{
    ClaimProcess();
    XtToolkitInitialize();
    XtAppContext app = XtCreateApplicationContext();
    int argc = 0;
    Display* display = XtOpenDisplay(app, nullptr, "test", "Test", nullptr, 0, &argc, nullptr);
    ASSERT_NE(nullptr, display);

    Arg size[2];
    XtSetArg(size[0], XtNwidth, 200);
    XtSetArg(size[1], XtNheight, 100);
    Widget mainShell = XtAppCreateShell("main", "Test", applicationShellWidgetClass, display, size,
                                        2);
    Widget mainArea = XtCreateManagedWidget("area", widgetClass, mainShell, size, 2);
    XtRealizeWidget(mainShell);

    Widget dialogShell = XtCreatePopupShell("dialogShell", transientShellWidgetClass, mainShell,
                                            size, 2);
    Widget dialog = XtCreateWidget("dialog", widgetClass, dialogShell, size, 2);

    ShowDialogOver(dialog, mainArea);
    // Makes the server handle everything sent so far, so the hint and the map state read below are
    // current.
    XSync(display, False);

    EXPECT_TRUE(XtIsManaged(dialog));
    Widget transientFor = nullptr;
    Arg get[1];
    XtSetArg(get[0], XtNtransientFor, &transientFor);
    XtGetValues(dialogShell, get, 1);
    EXPECT_EQ(mainShell, transientFor);

    Window hint = 0;
    ASSERT_TRUE(XGetTransientForHint(display, XtWindow(dialogShell), &hint));
    EXPECT_EQ(XtWindow(mainShell), hint);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, XtWindow(dialogShell), &attributes);
    EXPECT_EQ(IsViewable, attributes.map_state);

    // Destroying the context also closes its display and destroys the widgets on it.
    XtDestroyApplicationContext(app);
}
