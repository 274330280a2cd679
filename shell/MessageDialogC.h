// The modal message dialog "msgDialog" through which errors, warnings and
// notices reach the user: one OK button, the text, the symbol and the title
// of its type.  The application object shows it (VekAppC::PopupMessage).
//
// A message that arrives while another one waits for its OK (from a
// callback run by the waiting loop) gets a dialog of its own on top, so
// the first text stays readable until the user has dismissed it.
//
// A text too tall for the screen (a command's whole output) is shown in a
// scrolled text "longText" instead of the label, scrolled to its end, and
// the dialog is kept within the screen: the last lines, which say what
// became of the matter, and the OK button stay in view.
#ifndef QRV_SHELL_MESSAGEDIALOGC_H
#define QRV_SHELL_MESSAGEDIALOGC_H

#include <Xm/Xm.h>

class MessageDialogC {
public:
    // The scrollable body that replaces the message label when the
    // application shell's "useErrorText" is True: the rich-text widget
    // "errText", which registers its maker here when it is built.
    class BodyC {
    public:
        virtual ~BodyC() = default;
        // Shows text and scrolls to its top.
        virtual void SetText(const char* text) = 0;
    };
    typedef BodyC* (*BodyMakerFn)(Widget dialog);
    static void SetBodyMaker(BodyMakerFn maker);

    // Shows text in a message dialog of type over parent and returns once
    // the user has dismissed it.  A null, unrealized or unmanaged parent is
    // replaced by appShell; the dialogs are made on appShell.
    static void Popup(Widget appShell, const char* text, Widget parent, unsigned char type);

    // The first dialog made, null before the first message.
    static Widget FirstDialog();
    // How many dialogs are waiting for their OK right now.
    static int Waiting();

    MessageDialogC(const MessageDialogC&) = delete;
    MessageDialogC& operator=(const MessageDialogC&) = delete;

private:
    explicit MessageDialogC(Widget appShell);
    void Run(const char* text, Widget parent, unsigned char type);
    // Puts the text into the label, or into the scrolled text when the
    // dialog would be taller than the screen.
    void PlaceText(const char* text, XmString message);
    void KeepOnScreen();
    static void AnsweredCB(Widget w, XtPointer self, XtPointer callData);

    Widget appShell;
    Widget dialog;
    Widget longText = nullptr;  // made for the first long text
    BodyC* body = nullptr;
    bool answered = false;
    bool inUse = false;
};

#endif
