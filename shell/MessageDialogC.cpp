#include "shell/MessageDialogC.h"

#include "shell/ModalQuery.h"
#include "shell/Resources.h"
#include "shell/ShellServicesC.h"
#include "shell/UnicodeLabels.h"
#include "shell/XtText.h"

#include <Xm/MessageB.h>
#include <Xm/Protocols.h>
#include <Xm/Text.h>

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
    Arg args[2];
    Cardinal n = 0;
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
    else
        PlaceText(text ? text : "", message);

    XtManageChild(dialog);
    KeepOnScreen();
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

// Room kept free on the screen for a window manager's frame.
static const int frameRoom = 48;

void MessageDialogC::PlaceText(const char* text, XmString message)
{
    Widget label = XmMessageBoxGetChild(dialog, XmDIALOG_MESSAGE_LABEL);
    XtVaSetValues(dialog, XmNmessageString, message, nullptr);
    if (longText)
        XtUnmanageChild(XtParent(longText));
    XtManageChild(label);
    XtWidgetGeometry wanted = {};
    XtQueryGeometry(dialog, nullptr, &wanted);
    int screenHeight = HeightOfScreen(XtScreen(dialog));
    if (wanted.height + frameRoom <= screenHeight)
        return;
    XmRenderTable fonts = nullptr;
    XtVaGetValues(label, XmNrenderTable, &fonts, nullptr);
    Dimension textHeight = fonts ? XmStringHeight(fonts, message) : 0;
    int lines = 1;
    for (const char* c = text; *c; ++c)
        lines += *c == '\n' ? 1 : 0;
    int lineHeight = textHeight > 0 ? textHeight / lines : 16;
    // What the dialog takes besides its text, and the lines that fit
    // beside that in three quarters of the screen.
    int around = wanted.height > textHeight ? wanted.height - textHeight : 0;
    int rows = (screenHeight * 3 / 4 - around) / (lineHeight > 0 ? lineHeight : 16);
    if (!longText) {
        Arg args[6];
        Cardinal n = 0;
        XtSetArg(args[n], XmNeditMode, XmMULTI_LINE_EDIT);
        n++;
        XtSetArg(args[n], XmNeditable, False);
        n++;
        XtSetArg(args[n], XmNcursorPositionVisible, False);
        n++;
        XtSetArg(args[n], XmNcolumns, 80);
        n++;
        XtSetArg(args[n], XmNscrollHorizontal, True);
        n++;
        XtSetArg(args[n], XmNtraversalOn, True);
        n++;
        longText = XmCreateScrolledText(dialog, XtText("longText"), args, n);
        XtManageChild(longText);
    }
    // Eighty columns, or as many as three quarters of the screen's width
    // hold in the text's font.
    XtVaSetValues(longText, XmNrows, static_cast<short>(rows > 5 ? rows : 5), XmNcolumns,
                  static_cast<short>(80), nullptr);
    XtWidgetGeometry textWanted = {};
    XtQueryGeometry(longText, nullptr, &textWanted);
    int columnWidth = textWanted.width / 80 > 0 ? textWanted.width / 80 : 8;
    int columns = WidthOfScreen(XtScreen(dialog)) * 3 / 4 / columnWidth;
    if (columns < 80)
        XtVaSetValues(longText, XmNcolumns, static_cast<short>(columns), nullptr);
    XtUnmanageChild(label);
    XmTextSetString(longText, const_cast<char*>(text));
    XmTextPosition end = XmTextGetLastPosition(longText);
    XmTextSetInsertionPosition(longText, end);
    XmTextShowPosition(longText, end);
    XtManageChild(XtParent(longText));
}

// The dialog's shell is moved up or left as far as it has to for the whole
// dialog, buttons included, to be on the screen.
void MessageDialogC::KeepOnScreen()
{
    Widget shell = XtParent(dialog);
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
    XtVaGetValues(shell, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
    int screenWidth = WidthOfScreen(XtScreen(shell));
    int screenHeight = HeightOfScreen(XtScreen(shell));
    int newX = x + width > screenWidth ? screenWidth - width : x;
    int newY = y + height > screenHeight ? screenHeight - height : y;
    newX = newX < 0 ? 0 : newX;
    newY = newY < 0 ? 0 : newY;
    if (newX != x || newY != y)
        XtVaSetValues(shell, XmNx, static_cast<Position>(newX), XmNy, static_cast<Position>(newY),
                      nullptr);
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
