/*
 * Creates a top-level window and adds its menus on request. The constructor makes the popup shell,
 * then the frame, the form and the message area inside it; the Exit item and the Help menu come
 * from later calls, which first make sure that the menu bar exists. Exit goes from the button
 * through ConfirmExitCB to ConfirmExit, which leaves at once or puts up a question whose OK button
 * calls VekAppC::DoExit. The code uses vekApp throughout, so it must exist before construction.
 */
#include "shell/VekMainWinC.h"

#include "foundation/Trace.h"
#include "shell/HelpSystemC.h"
#include "shell/MenuMnemonics.h"
#include "foundation/ProcessSwitches.h"
#include "shell/Resources.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"

#include <X11/Shell.h>
#include <Xm/CascadeB.h>
#include <Xm/Frame.h>
#include <Xm/Form.h>
#include <Xm/MainW.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>

#include <cstdio>

// Shared by all main windows of the process; the first constructor clears it, whether or not it
// finds an option to apply.
static bool firstMainWindow = true;

// Tells a set resource from an unset one by the fallback "None", so a resource whose value really
// is "None" counts as not given.
static bool GivenOnCommandLine(const char* resource)
{
    StringC value = GetStringResource(vekApp->appShell, resource, "None");
    return !value.Equals("None");
}

VekMainWinC::VekMainWinC(const char* name, Widget parent)
{
    // Five slots are exactly enough for the fullest case: deleteResponse, geometry, iconic, title
    // and iconName. Another argument needs a larger array.
    Arg args[5];
    Cardinal n = 0;
    // Closing is left to the protocol callback that InstallShellHandlers adds; Motif's default
    // would destroy the shell.
    XtSetArg(args[n], XmNdeleteResponse, XmDO_NOTHING);
    n++;
    if (firstMainWindow) {
        firstMainWindow = false;
        Trace(1, "Checking command line arguments");
        Widget app = vekApp->appShell;
        if (GivenOnCommandLine("geometry")) {
            // The string obtained here belongs to the application shell and must not be freed.
            String geometry = nullptr;
            XtVaGetValues(app, XmNgeometry, &geometry, nullptr);
            if (geometry) {
                Trace(1, "Applying %s resource %s to %s", "geometry", geometry, name);
                XtSetArg(args[n], XmNgeometry, geometry);
                n++;
            }
        }
        if (GivenOnCommandLine("iconic")) {
            Boolean iconic = False;
            XtVaGetValues(app, XmNiconic, &iconic, nullptr);
            Trace(1, "Applying %s resource %s to %s", "iconic", iconic ? "True" : "False", name);
            XtSetArg(args[n], XmNiconic, iconic);
            n++;
        }
        if (GivenOnCommandLine("title")) {
            String title = nullptr;
            XtVaGetValues(app, XmNtitle, &title, nullptr);
            if (title) {
                Trace(1, "Applying %s resource %s to %s", "title", title, name);
                XtSetArg(args[n], XmNtitle, title);
                n++;
                // The title also names the icon, so both agree.
                XtSetArg(args[n], XmNiconName, title);
                n++;
            }
        }
    }
    // A popup shell stays off the screen until Show pops it up.
    shell = XtCreatePopupShell(name, topLevelShellWidgetClass, parent, args, n);
    InstallShellHandlers();

    XtSetArg(args[0], XmNshowSeparator, False);
    mainWindow = XmCreateMainWindow(shell, XtText("mainWindow"), args, 1);
    appFrame = XmCreateFrame(mainWindow, XtText("appFrame"), nullptr, 0);
    topForm = XmCreateForm(appFrame, XtText("topForm"), nullptr, 0);
    // Needs mainWindow as parent, and must come before msgWin is handed to it below.
    BuildMessageArea();
    XtVaSetValues(mainWindow, XmNworkWindow, appFrame, XmNmessageWindow, msgWin, nullptr);

    XtSetArg(args[0], XmNtopAttachment, XmATTACH_FORM);
    XtSetArg(args[1], XmNbottomAttachment, XmATTACH_FORM);
    XtSetArg(args[2], XmNleftAttachment, XmATTACH_FORM);
    XtSetArg(args[3], XmNrightAttachment, XmATTACH_FORM);
    appForm = XmCreateForm(topForm, XtText("appForm"), args, 4);
    XtManageChild(appForm);
    XtManageChild(topForm);
    XtManageChild(appFrame);
    XtManageChild(mainWindow);
    if (vekApp->quickHelpShown)
        ShowQuickHelpLine();
}

VekMainWinC::~VekMainWinC()
{
    if (shown)
        VekShellC::Hide();
    if (vekApp && vekApp->displayOpen) {
        // exitWin hangs from the application shell, so destroying this window would leave it
        // behind. Its parent, the dialog shell, is destroyed to take both away.
        if (exitWin)
            XtDestroyWidget(XtParent(exitWin));
        // The application shell is never destroyed here, as other windows depend on it.
        if (shell && shell != vekApp->appShell)
            XtDestroyWidget(shell);
    }
    // The base destructor tests shell and so leaves the destroyed widget alone.
    shell = nullptr;
}

void VekMainWinC::Show()
{
    // Menus are complete by the time a window is shown; the items a
    // window adds later to its menus get theirs at its next showing.
    GiveMenuMnemonics(menuBar);
    VekShellC::Show();
}

void VekMainWinC::AddMenuBar()
{
    // The other Add methods call this unconditionally, so a second call has to be harmless.
    if (menuBar)
        return;
    menuBar = XmCreateMenuBar(mainWindow, XtText("menuBar"), nullptr, 0);
    filePD = XmCreatePulldownMenu(menuBar, XtText("filePD"), nullptr, 0);
    Arg args[1];
    XtSetArg(args[0], XmNsubMenuId, filePD);
    fileCB = XmCreateCascadeButton(menuBar, XtText("fileCB"), args, 1);
    XtManageChild(fileCB);
    XtManageChild(menuBar);
    // The bar is created after the main window was laid out, so the main window is told about it
    // here, together with the areas it already has.
    XtVaSetValues(mainWindow, XmNmenuBar, menuBar, XmNworkWindow, appFrame, XmNmessageWindow,
                  msgWin, nullptr);
}

void VekMainWinC::AddExitButton()
{
    // filePD, the parent of the new item, exists only after this call.
    AddMenuBar();
    if (fileExitPB)
        return;
    fileExitPB = XmCreatePushButton(filePD, XtText("fileExitPB"), nullptr, 0);
    XtAddCallback(fileExitPB, XmNactivateCallback, ConfirmExitCB, this);
    XtManageChild(fileExitPB);
}

static Widget HelpButton(Widget menu, const char* name, XtCallbackProc callback, XtPointer data)
{
    Widget button = XmCreatePushButton(menu, XtText(name), nullptr, 0);
    XtAddCallback(button, XmNactivateCallback, callback, data);
    return button;
}

void VekMainWinC::AddHelpMenu()
{
    AddMenuBar();
    if (helpCB)
        return;
    helpCB = XmCreateCascadeButton(menuBar, XtText("helpCB"), nullptr, 0);
    // Motif sets the menu help widget apart at the far end of the bar.
    XtVaSetValues(menuBar, XmNmenuHelpWidget, helpCB, nullptr);
    XtManageChild(helpCB);
    bool editing = vekApp->help && vekApp->help->Editable();
    // Without help to show or edit, the button stays visible but greyed out and no menu is built;
    // helpPD and the help item members then remain null.
    if (!vekApp->helpAvailable && !editing) {
        XtSetSensitive(helpCB, False);
        return;
    }

    helpPD = XmCreatePulldownMenu(menuBar, XtText("helpPD"), nullptr, 0);
    // The same client data goes to each DoHelp item; the callback can tell the items apart by the
    // widget it is called for.
    XtPointer card = XtText("helpcard");
    helpContextPB = HelpButton(helpPD, "helpContextPB", ContextHelpCB, this);
    helpWindowPB = HelpButton(helpPD, "helpWindowPB", VekAppC::DoHelp, card);
    helpAppPB = HelpButton(helpPD, "helpAppPB", VekAppC::DoHelp, card);
    helpIndexPB = HelpButton(helpPD, "helpIndexPB", VekAppC::DoHelpIndex, nullptr);
    Widget separator = XmCreateSeparator(helpPD, XtText("helpSep1"), nullptr, 0);
    helpHelpPB = HelpButton(helpPD, "helpHelpPB", VekAppC::DoHelp, card);
    helpKeysPB = HelpButton(helpPD, "helpKeysPB", VekAppC::DoHelp, card);
    helpVerPB = HelpButton(helpPD, "helpVerPB", VekAppC::DoHelp, card);
    Widget items[] = {helpContextPB, helpWindowPB, helpAppPB,  helpIndexPB,
                      separator,     helpHelpPB,   helpKeysPB, helpVerPB};
    // Managing the items in one call lets the menu lay itself out once.
    XtManageChildren(items, XtNumber(items));
    // This item is kept in no member; it goes away with the menu.
    if (editing)
        XtManageChild(HelpButton(helpPD, "helpModPB", HelpResourcesCB, this));
    // The cascade button was created before its menu, so the two are joined only now.
    XtVaSetValues(helpCB, XmNsubMenuId, helpPD, nullptr);
}

void VekMainWinC::ContextHelpCB(Widget, XtPointer window, XtPointer)
{
    auto* self = static_cast<VekMainWinC*>(window);
    // Takes over the pointer until the user picks a widget; False lets the pointer leave this
    // window. A null result means nothing was picked, and no help is opened.
    Widget picked = XmTrackingLocate(self->shell, vekApp->helpCursor, False);
    if (picked)
        VekAppC::DoHelp(picked, nullptr, nullptr);
}

void VekMainWinC::HelpResourcesCB(Widget, XtPointer, XtPointer)
{
    if (!vekApp->help)
        return;
    // The busy cursor covers the time the editor takes to come up and is taken off again straight
    // after.
    vekApp->BusyCursor(true);
    vekApp->help->ShowResourceEditor();
    vekApp->BusyCursor(false);
}

void VekMainWinC::ConfirmExitCB(Widget, XtPointer window, XtPointer)
{
    static_cast<VekMainWinC*>(window)->ConfirmExit();
}

void VekMainWinC::ConfirmExit()
{
    Widget app = vekApp->appShell;
    if (!GetBooleanResource(app, "confirmExit", True)) {
        // Passes the same client data, 0, as the OK button does, so both ways out are alike.
        VekAppC::DoExit(app, reinterpret_cast<XtPointer>(0), nullptr);
        return;
    }
    // Built at the first request and reused afterwards, so later changes to the resources or the
    // program name do not reach its text.
    if (!exitWin) {
        Arg args[2];
        Cardinal n = 0;
        // Full application modal blocks input to the program's other windows until the question is
        // answered.
        XtSetArg(args[n], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL);
        n++;
        if (vekApp->questionPixmap) {
            XtSetArg(args[n], XmNsymbolPixmap, vekApp->questionPixmap);
            n++;
        }
        exitWin = XmCreateQuestionDialog(app, XtText("exitWin"), args, n);
        StringC text = GetStringResource(exitWin, "messageString", "Really exit $APP?");
        // With the name "Demo", the default text becomes "Really exit Demo?".
        text.ReplaceAll("$APP", vekApp->name);
        XmString message = XmStringCreateLtoR(text.data, XmFONTLIST_DEFAULT_TAG);
        XtVaSetValues(exitWin, XmNmessageString, message, nullptr);
        // The message box keeps its own copy of the compound string.
        XmStringFree(message);
        XtAddCallback(exitWin, XmNokCallback, VekAppC::DoExit, reinterpret_cast<XtPointer>(0));
    }
    XtManageChild(exitWin);
    XtUnmanageChild(XmMessageBoxGetChild(exitWin, XmDIALOG_HELP_BUTTON));
    Widget dialogShell = XtParent(exitWin);
    // Managing a dialog that is already up changes nothing, so raising its window brings a covered
    // question back to the front.
    if (XtIsRealized(dialogShell))
        XMapRaised(XtDisplay(dialogShell), XtWindow(dialogShell));
}
