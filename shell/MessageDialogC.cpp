#include "shell/MessageDialogC.h"

#include "shell/ModalQuery.h"
#include "shell/Resources.h"
#include "shell/ShellServicesC.h"
#include "shell/UnicodeLabels.h"
#include "shell/XtText.h"

#include <Xm/MessageB.h>
#include <Xm/Protocols.h>

#include <vector>

static MessageDialogC::BodyMakerFn bodyMaker = nullptr;
// Made on demand, one per nesting level, and kept with the application
// shell; dialogs[0] is the one every message uses when none waits.
static std::vector<MessageDialogC*> dialogs;

void MessageDialogC::SetBodyMaker(BodyMakerFn maker)
{
    bodyMaker = maker;
}

Widget MessageDialogC::FirstDialog()
{
    return dialogs.empty() ? nullptr : dialogs[0]->dialog;
}

int MessageDialogC::Waiting()
{
    int count = 0;
    for (const MessageDialogC* d : dialogs)
        count += d->inUse ? 1 : 0;
    return count;
}

MessageDialogC::MessageDialogC(Widget shell) : appShell(shell)
{
    bool useErrorText = GetBooleanResource(appShell, "useErrorText", False);
    Arg args[1];
    XtSetArg(args[0], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL);
    dialog = XmCreateMessageDialog(appShell, XtText("msgDialog"), args, 1);
    XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_CANCEL_BUTTON));
    XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_HELP_BUTTON));
    // Nothing to cancel: Escape dismisses the message as OK does.
    EscapePresses(dialog, XmMessageBoxGetChild(dialog, XmDIALOG_OK_BUTTON));
    XtAddCallback(dialog, XmNokCallback, AnsweredCB, this);
    Atom deleteWindow = XmInternAtom(XtDisplay(appShell), XtText("WM_DELETE_WINDOW"), False);
    XmAddWMProtocolCallback(XtParent(dialog), deleteWindow, AnsweredCB, this);
    if (useErrorText && bodyMaker) {
        XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_MESSAGE_LABEL));
        body = bodyMaker(dialog);
    }
}

void MessageDialogC::AnsweredCB(Widget, XtPointer self, XtPointer)
{
    static_cast<MessageDialogC*>(self)->answered = true;
}

static const char* TitleResource(unsigned char type)
{
    switch (type) {
    case XmDIALOG_ERROR:
        return "errorPopupTitle";
    case XmDIALOG_WARNING:
        return "warningPopupTitle";
    case XmDIALOG_QUESTION:
        return "questionPopupTitle";
    default:
        return "messagePopupTitle";
    }
}

static Pixmap SymbolPixmap(unsigned char type)
{
    return ShellServices().DialogSymbol(type);
}

// A shell is never managed, so a shell parent qualifies by its window.
static bool UsableParent(Widget w)
{
    return w && XtIsRealized(w) && (XtIsShell(w) || XtIsManaged(w));
}

static Widget ShellOf(Widget w)
{
    while (w && !XtIsShell(w))
        w = XtParent(w);
    return w;
}

void MessageDialogC::Run(const char* text, Widget parent, unsigned char type)
{
    inUse = true;
    Widget over = UsableParent(parent) ? parent : appShell;
    Widget shell = XtParent(dialog);
    Display* display = XtDisplay(dialog);
    // The toolkit cannot give the dialog shell a new parent; making it
    // transient for the window, and raising it, shows it over that window.
    XtVaSetValues(shell, XmNtransientFor, ShellOf(over), nullptr);

    // Reports name folders, files and subjects.
    XmString message = LabelText(dialog, text);
    StringC title = GetStringResource(appShell, TitleResource(type), "");
    XmString titleString = nullptr;
    // The widget set drops the symbol of the plain message type when the
    // type changes, so the type goes first and the rest follow at once.
    XtVaSetValues(dialog, XmNdialogType, type, nullptr);
    Arg args[3];
    Cardinal n = 0;
    if (!body) {
        XtSetArg(args[n], XmNmessageString, message);
        n++;
    }
    if (Pixmap symbol = SymbolPixmap(type)) {
        XtSetArg(args[n], XmNsymbolPixmap, symbol);
        n++;
    }
    if (title.length > 0) {
        titleString = XmStringCreateLocalized(title.data);
        XtSetArg(args[n], XmNdialogTitle, titleString);
        n++;
    }
    XtSetValues(dialog, args, n);
    if (body)
        body->SetText(text ? text : "");

    XtManageChild(dialog);
    if (XtIsRealized(shell))
        XMapRaised(display, XtWindow(shell));
    answered = false;
    if (AskQueryResponder(dialog) != QUERY_WAITING)
        answered = true;
    XtAppContext context = XtWidgetToApplicationContext(dialog);
    while (!answered) {
        if (!ModalWaitStep(context))
            answered = true;
        XSync(display, False);
    }
    // A close by the window manager leaves the box managed.
    if (XtIsManaged(dialog))
        XtUnmanageChild(dialog);
    XmStringFree(message);
    if (titleString)
        XmStringFree(titleString);
    inUse = false;
}

void MessageDialogC::Popup(Widget appShell, const char* text, Widget parent, unsigned char type)
{
    MessageDialogC* free = nullptr;
    for (MessageDialogC* d : dialogs)
        if (!d->inUse) {
            free = d;
            break;
        }
    if (!free) {
        free = new MessageDialogC(appShell);
        dialogs.push_back(free);
    }
    free->Run(text, parent, type);
}
