/*
 * Keeps modal question dialogs as long-lived widgets and asks through them by running a local loop
 * until an answer code arrives. MakeQueryDialog binds a dialog to the caller's int, QueryMessage
 * fills in the file name, and AskQuery resets that int, shows the dialog and waits for its
 * callbacks to change it. The int must therefore outlive the dialog.
 */
#include "toolkit/QueryDialog.h"

#include "shell/ModalQuery.h"
#include "shell/Resources.h"
#include "shell/UnicodeLabels.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"
#include "toolkit/ModalQueryDialog.h"
#include "toolkit/ShowDialogOver.h"

#include <Xm/MessageB.h>
#include <Xm/PushB.h>

#include <sys/stat.h>

Widget MakeQueryDialog(const char* name, int* answer, const char* extraButton, Widget parent)
{
    vekApp->BusyCursor(true);
    Arg args[1];
    // The dialog must not unmanage itself when a button is pressed; by default a Motif bulletin
    // board does.
    XtSetArg(args[0], XmNautoUnmanage, False);
    Widget dialog = CreateModalQueryDialog(parent ? parent : vekApp->appShell, name,
                                           QueryDialogForm::Question, answer, args, 1,
                                           QueryHelp::HelpCard);
    if (extraButton) {
        Widget button = XmCreatePushButton(dialog, XtText(extraButton), nullptr, 0);
        XtAddCallback(button, XmNactivateCallback, QueryAnswerCB, answer);
        XtManageChild(button);
    }
    vekApp->BusyCursor(false);
    return dialog;
}

StringC QueryMessage(Widget dialog, const char* def, const StringC& file)
{
    StringC text = GetStringResource(dialog, "messageString", def);
    text.ReplaceAll("$FILE", file.data);
    return text;
}

int AskQuery(Widget dialog, int* answer, const StringC& message, Widget over)
{
    XmString text = LabelText(dialog, message.data);
    XtVaSetValues(dialog, XmNmessageString, text, nullptr);
    // The widget keeps its own copy of the compound string, so this one is freed here.
    XmStringFree(text);
    *answer = QUERY_WAITING;
    if (over)
        ShowDialogOver(dialog, over);
    return QueryLoop(dialog, answer);
}

int OverwriteQuery(const StringC& file, Widget over)
{
    struct stat status;
    if (stat(file.data, &status) != 0)
        return QUERY_OK;
    // Both live for the rest of the run: the dialog is built at the first question and reused, and
    // its callbacks keep the address of answer.
    static Widget dialog = nullptr;
    static int answer = QUERY_WAITING;
    if (!dialog)
        dialog = MakeQueryDialog("overwriteQueryWin", &answer, "noPB");
    return AskQuery(dialog, &answer, QueryMessage(dialog, "", file), over);
}

Widget MakeConfirmDialog(Widget parent, const char* name)
{
    Arg args[2];
    Cardinal n = 0;
    XtSetArg(args[n], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL);
    n++;
    if (vekApp->questionPixmap) {
        XtSetArg(args[n], XmNsymbolPixmap, vekApp->questionPixmap);
        n++;
    }
    Widget dialog = XmCreateQuestionDialog(parent, XtText(name), args, n);
    XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_HELP_BUTTON));
    return dialog;
}
