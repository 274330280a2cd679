/*
 * Builds either of Motif's two query dialogs and wires every way of closing it to the caller's
 * int. The function only creates the dialog; managing it and waiting for the answer are left to
 * the caller.
 */
#include "toolkit/ModalQueryDialog.h"

#include "shell/ModalQuery.h"
#include "shell/ShellServicesC.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"

#include <Xm/MessageB.h>
#include <Xm/Protocols.h>
#include <Xm/SelectioB.h>

#include <vector>

Widget CreateModalQueryDialog(Widget parent, const char* name, QueryDialogForm form, int* answer,
                              ArgList args, Cardinal count, QueryHelp help)
{
    std::vector<Arg> all(2);
    XtSetArg(all[0], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL);
    XtSetArg(all[1], XmNsymbolPixmap, vekApp->questionPixmap);
    // The symbol is the last entry at this point, so pop_back drops exactly that one; the caller's
    // arguments must be appended afterwards.
    if (!vekApp->questionPixmap)
        all.pop_back();
    all.insert(all.end(), args, args + count);
    const bool prompt = form == QueryDialogForm::Prompt;
    Widget dialog = prompt ? XmCreatePromptDialog(parent, XtText(name), all.data(), all.size())
                           : XmCreateQuestionDialog(parent, XtText(name), all.data(), all.size());
    if (help == QueryHelp::HelpCard)
        XtAddCallback(dialog, XmNhelpCallback, ShowHelpCB, XtText("helpcard"));
    else
        XtUnmanageChild(prompt ? XmSelectionBoxGetChild(dialog, XmDIALOG_HELP_BUTTON)
                               : XmMessageBoxGetChild(dialog, XmDIALOG_HELP_BUTTON));
    // The callbacks keep the pointer itself, so the int must live as long as the dialog can
    // answer.
    XtAddCallback(dialog, XmNokCallback, QueryAnswerCB, answer);
    XtAddCallback(dialog, XmNcancelCallback, QueryAnswerCB, answer);
    Widget shell = XtParent(dialog);
    // Motif would otherwise act on the close box by itself; now only QueryCloseCB does.
    XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
    Atom close = XmInternAtom(XtDisplay(shell), XtText("WM_DELETE_WINDOW"), False);
    XmAddWMProtocolCallback(shell, close, QueryCloseCB, answer);
    return dialog;
}
