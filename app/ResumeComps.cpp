// Offering the compositions the auto-saver left behind when the program last
// ended: resume each in a composition window, discard them, or keep them
// for the next start.  Cancel is Later, so Escape and the window manager's
// close, which both end in Cancel or its like, never delete a composition;
// Discard is a button of its own.
#include "mailstore/MsgC.h"  // before X's headers, whose macros clash with it

#include "app/MailAppC.h"
#include "app/MailAppPrivC.h"
#include "shell/Resources.h"
#include "shell/ShellServicesC.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"
#include "prefs/SendPrefC.h"
#include "windows/SendWinC.h"

#include <Xm/MessageB.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>

#include <unistd.h>

namespace {

void ResumeCB(Widget, XtPointer priv, XtPointer)
{
    static_cast<MailAppPrivC*>(priv)->ResumeComps();
}

void DiscardCB(Widget, XtPointer priv, XtPointer)
{
    static_cast<MailAppPrivC*>(priv)->DiscardComps();
}

void KeepCB(Widget, XtPointer priv, XtPointer)
{
    static_cast<MailAppPrivC*>(priv)->KeepComps();
}

}  // namespace

StringC MailAppPrivC::AutoSavePath(const StringC& name) const
{
    StringC path = SendPrefs().ExpandedAutoSaveDir();
    if (path.length == 0 || path.data[path.length - 1] != '/')
        path += '/';
    path += name;
    return path;
}

void MailAppPrivC::QueryEditComps()
{
    if (autoSaveFiles.Size() == 0 || !app->DisplayOpen())
        return;
    Arg args[4];
    Cardinal n = 0;
    XtSetArg(args[n], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL);
    n++;
    XtSetArg(args[n], XmNautoUnmanage, True);
    n++;
    XtSetArg(args[n], XmNdefaultButtonType, XmDIALOG_OK_BUTTON);
    n++;
    if (vekApp->questionPixmap) {
        XtSetArg(args[n], XmNsymbolPixmap, vekApp->questionPixmap);
        n++;
    }
    editCompWin = XmCreateQuestionDialog(app->AppShell(), XtText("queryEditCompWin"), args, n);
    XtAddCallback(editCompWin, XmNokCallback, ResumeCB, this);
    XtAddCallback(editCompWin, XmNcancelCallback, KeepCB, this);
    XtAddCallback(editCompWin, XmNhelpCallback, ShowHelpCB, XtText("helpcard"));
    Widget discard = XmCreatePushButton(editCompWin, XtText("noPB"), nullptr, 0);
    XtAddCallback(discard, XmNactivateCallback, DiscardCB, this);
    XtManageChild(discard);

    Widget shell = XtParent(editCompWin);
    XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
    XmAddWMProtocolCallback(shell, vekApp->deleteWindowAtom, KeepCB, this);

    StringC text = GetStringResource(editCompWin, "messageString",
                                     "Resume edit of composition(s) in progress?");
    StringC count;
    count += static_cast<int>(autoSaveFiles.Size());
    text.ReplaceAll(CharSpanC("$COUNT"), count);
    XmString label = XmStringCreateLocalized(text.data);
    XtVaSetValues(editCompWin, XmNmessageString, label, nullptr);
    XmStringFree(label);
    XtManageChild(editCompWin);
}

// Each file goes on being auto-saved under its own name.
void MailAppPrivC::ResumeComps()
{
    for (unsigned i = 0; i < autoSaveFiles.Size(); i++) {
        StringC path = AutoSavePath(*autoSaveFiles[i]);
        SendWinC* window = app->GetSendWin();
        window->LoadFile(path.data);
        window->SetAutoSaveFile(path.data);
        window->Show();
    }
    autoSaveFiles.RemoveAll();
    HideEditCompWin();
}

void MailAppPrivC::DiscardComps()
{
    for (unsigned i = 0; i < autoSaveFiles.Size(); i++)
        unlink(AutoSavePath(*autoSaveFiles[i]).data);
    autoSaveFiles.RemoveAll();
    HideEditCompWin();
}

void MailAppPrivC::KeepComps()
{
    HideEditCompWin();
}

// The question is hidden, not destroyed: its answers run inside its own
// callbacks, and a widget destroyed there is freed at once, while Xt and
// the widget set still use it, whenever the callback was called from code
// rather than from an event.  It is asked once a start.
void MailAppPrivC::HideEditCompWin()
{
    if (!editCompWin)
        return;
    XtUnmanageChild(editCompWin);
    editCompWin = nullptr;
}
