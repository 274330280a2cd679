#include "storedialogs/ImapDialogAskerC.h"

#include "shell/ModalQuery.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"
#include "storedialogs/LoginWinC.h"

#include <Xm/MessageB.h>
#include <Xm/Protocols.h>

ImapDialogAskerC::~ImapDialogAskerC()
{
    delete loginWin;
}

bool ImapDialogAskerC::AskRetry(const StringC& text)
{
    if (!vekApp || !vekApp->displayOpen)
        return false;
    if (!retryWin) {
        vekApp->BusyCursor(true);
        Arg args[1];
        XtSetArg(args[0], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL);
        retryWin = XmCreateQuestionDialog(vekApp->AppShell(), XtText("retryLoginWin"), args, 1);
        if (vekApp->questionPixmap)
            XtVaSetValues(retryWin, XmNsymbolPixmap, vekApp->questionPixmap, nullptr);
        XtUnmanageChild(XmMessageBoxGetChild(retryWin, XmDIALOG_HELP_BUTTON));
        XtAddCallback(retryWin, XmNokCallback, QueryAnswerCB, &retryAnswer);
        XtAddCallback(retryWin, XmNcancelCallback, QueryAnswerCB, &retryAnswer);
        Widget shell = XtParent(retryWin);
        XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
        Atom close = XmInternAtom(XtDisplay(shell), XtText("WM_DELETE_WINDOW"), False);
        XmAddWMProtocolCallback(shell, close, QueryCloseCB, &retryAnswer);
        vekApp->BusyCursor(false);
    }
    XmString message = XmStringCreateLtoR(text.data ? text.data : XtText(""),
                                          XtText(XmFONTLIST_DEFAULT_TAG));
    XtVaSetValues(retryWin, XmNmessageString, message, nullptr);
    XmStringFree(message);
    return QueryLoop(retryWin, &retryAnswer) == QUERY_OK;
}

bool ImapDialogAskerC::QueryLogin(const StringC& host, StringC& user, StringC& password)
{
    if (!vekApp || !vekApp->displayOpen)
        return false;
    if (!loginWin)
        loginWin = new LoginWinC(vekApp->AppShell(), "loginWin");
    return loginWin->Query(host, user, password);
}
