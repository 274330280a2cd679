/*
 * Builds a dialog's widget tree once, then shows and hides it by managing and unmanaging the outer
 * form. The constructor picks the shell, nests mainBoard, mainWindow, topForm and appForm inside
 * it, and leaves mainBoard unmanaged so that nothing appears yet. Show manages what the
 * constructor left out and registers the shell with vekApp; Hide reverses both. Neither does
 * anything once the display is closed, and vekApp must exist before a dialog is constructed.
 */
#include "shell/VekDialogC.h"

#include "shell/FitScreen.h"
#include "shell/VekAppC.h"
#include "shell/WaitUntilViewable.h"
#include "shell/XtText.h"

#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/MainW.h>
#include <Xm/MessageB.h>

#include <cstdio>
#include <cstdlib>

// Walks up from w and returns the first shell met, which may be w itself; a null w gives null.
static Widget NearestShell(Widget w)
{
    while (w && !XtIsShell(w))
        w = XtParent(w);
    return w;
}

VekDialogC::VekDialogC(const char* name, Widget parentWidget, ArgList args, Cardinal argCount,
                       int dialogType)
    : parent(parentWidget), type(dialogType)
{
    if (type == DIALOG_IN_TEMPLATE) {
        dialog = XmCreateTemplateDialog(parent, XtText(name), args, argCount);
        // The template call returns the message box; the shell that Motif made around it is its
        // parent.
        shell = XtParent(dialog);
    } else if (type == DIALOG_ON_SHELL) {
        Arg deleteResponse[1];
        // Motif must not act on the close button itself; the DoHide callback from
        // InstallShellHandlers does the hiding.
        XtSetArg(deleteResponse[0], XmNdeleteResponse, XmDO_NOTHING);
        ArgList merged = XtMergeArgLists(args, argCount, deleteResponse, 1);
        shell = XmCreateDialogShell(parent, XtText(name), merged, argCount + 1);
        // XtMergeArgLists allocates a new list, which is needed only until the shell is created.
        XtFree(reinterpret_cast<char*>(merged));
    } else {
        std::fprintf(stderr, "Bad type passed to VekDialogC::VekDialogC\n");
        std::exit(1);
    }
    InstallShellHandlers();

    Arg board[3];
    XtSetArg(board[0], XmNmarginWidth, 0);
    XtSetArg(board[1], XmNmarginHeight, 0);
    XtSetArg(board[2], XmNshadowThickness, 0);
    mainBoard = XmCreateForm(dialog ? dialog : shell, XtText("mainBoard"), board, 3);

    Arg window[5];
    XtSetArg(window[0], XmNshowSeparator, False);
    XtSetArg(window[1], XmNtopAttachment, XmATTACH_FORM);
    XtSetArg(window[2], XmNbottomAttachment, XmATTACH_FORM);
    XtSetArg(window[3], XmNleftAttachment, XmATTACH_FORM);
    XtSetArg(window[4], XmNrightAttachment, XmATTACH_FORM);
    mainWindow = XmCreateMainWindow(mainBoard, XtText("mainWindow"), window, 5);

    Widget work;
    if (type == DIALOG_IN_TEMPLATE) {
        topForm = XmCreateForm(mainWindow, XtText("topForm"), board, 3);
        work = topForm;
    } else {
        appFrame = XmCreateFrame(mainWindow, XtText("appFrame"), nullptr, 0);
        topForm = XmCreateForm(appFrame, XtText("topForm"), nullptr, 0);
        work = appFrame;
    }
    BuildMessageArea();
    XtVaSetValues(mainWindow, XmNworkWindow, work, XmNmessageWindow, msgWin, nullptr);

    // Skipping the first entry of window leaves the four form attachments for reuse.
    appForm = XmCreateForm(topForm, XtText("appForm"), window + 1, 4);
    XtManageChild(appForm);
    XtManageChild(topForm);
    if (appFrame)
        XtManageChild(appFrame);
    XtManageChild(mainWindow);
    if (vekApp->quickHelpShown)
        ShowQuickHelpLine();
}

VekDialogC::~VekDialogC()
{
    if (shown)
        VekDialogC::Hide();
    // With the display closed the widgets can no longer be destroyed through it.
    if (vekApp && vekApp->displayOpen && shell)
        XtDestroyWidget(shell);
    // A null shell keeps the base destructor from hiding it again.
    shell = nullptr;
}

void VekDialogC::Show(Widget w)
{
    if (!vekApp || !vekApp->displayOpen)
        return;
    // The toolkit cannot move the shell under another parent; transient
    // for that window and raised, it shows over it all the same.
    if (Widget over = NearestShell(w ? w : parent))
        XtVaSetValues(shell, XmNtransientFor, over, nullptr);
    SetEscapeButton();
    // On a plain dialog shell, managing its child is what pops it up; in a template the managed
    // message box does that.
    XtManageChild(mainBoard);
    if (dialog)
        XtManageChild(dialog);
    if (XtIsRealized(shell)) {
        FitShellToScreen(shell);
        XMapRaised(XtDisplay(shell), XtWindow(shell));
    }
    KeepTitleOnScreen(shell);
    WaitUntilViewable(shell);
    shown = true;
    vekApp->RegisterShell(this);
    SettleCursor();
}

// Escape (osfCancel) anywhere in the dialog goes up to the outermost
// board, which presses the button that cancels, as in Motif's own dialogs.
void VekDialogC::SetEscapeButton()
{
    Widget current = nullptr;
    XtVaGetValues(mainBoard, XmNcancelButton, &current, nullptr);
    // An earlier choice stays, including one made here at a previous showing.
    if (current || !buttonRC)
        return;
    // Order matters: cancelPB wins when both are managed; with cancelPB unmanaged, donePB is
    // taken.
    for (const char* name : {"cancelPB", "donePB"}) {
        Widget button = XtNameToWidget(buttonRC, name);
        if (button && XtIsManaged(button)) {
            XtVaSetValues(mainBoard, XmNcancelButton, button, nullptr);
            return;
        }
    }
}

void VekDialogC::Show()
{
    Show(parent);
}

void VekDialogC::Hide()
{
    if (!shown || !vekApp || !vekApp->displayOpen)
        return;
    // The callbacks run while the dialog is still registered and on the screen.
    CallHideCallbacks();
    vekApp->UnregisterShell(this);
    XtUnmanageChild(mainBoard);
    if (dialog)
        XtUnmanageChild(dialog);
    shown = false;
}
