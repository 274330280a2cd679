/*
 * Puts the IMAP questions on the display and turns each answer into a bool. The three yes/no
 * questions share one path: Dialog builds the widget on first use and keeps it in its QuestionC,
 * MessageText fills in the host where the text names one, and Ask sets the message and waits. The
 * login question goes to a LoginWinC, which is likewise kept for reuse. Without a display every
 * question answers false, the same as a refusal.
 */
#include "storedialogs/ImapDialogAskerC.h"

#include "shell/ModalQuery.h"
#include "shell/Resources.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"
#include "storedialogs/LoginWinC.h"
#include "toolkit/ModalQueryDialog.h"

#include <Xm/MessageB.h>

namespace {

// Used when the dialog has no messageString resource. $HOST occurs twice, and MessageText replaces
// both.
const char clearLoginText[] = "The IMAP server $HOST offers no encrypted (TLS) connection.\n\n"
                              "Your user name and password would cross the network unencrypted:\n"
                              "anyone on the way could read them, and someone who removed the\n"
                              "server's offer of encryption on the way would get them too.\n\n"
                              "Send the login to $HOST unencrypted, now and from now on?";

const char certificateText[] = "The IMAP server $HOST shows a certificate that cannot be checked.\n"
                               "$REASON\n\n"
                               "Subject:  $SUBJECT\n"
                               "Issuer:  $ISSUER\n"
                               "Valid from:  $FROM\n"
                               "Valid until:  $UNTIL\n"
                               "SHA-256 fingerprint:  $FINGERPRINT\n\n"
                               "Trust this certificate for $HOST only if you know it to be the\n"
                               "server's own (its fingerprint, say, from the server's owner).\n"
                               "Nothing of the login has been sent.";

// defaultButton is the button Return presses, wherever the keyboard focus
// is in the dialog when it comes up.
Widget MakeQuestion(const char* name, int* answer, unsigned char defaultButton)
{
    vekApp->BusyCursor(true);
    Arg args[1];
    XtSetArg(args[0], XmNdefaultButtonType, defaultButton);
    // The answer's address is given to the dialog here and to QueryLoop on each Ask, so both must
    // name the int of the same QuestionC, which has to stay in place while the dialog is in use.
    Widget dialog = CreateModalQueryDialog(vekApp->AppShell(), name, QueryDialogForm::Question,
                                           answer, args, 1);
    vekApp->BusyCursor(false);
    return dialog;
}

// The dialog's messageString resource with the host filled in.
StringC MessageText(Widget dialog, const char* def, const StringC& host)
{
    StringC text = GetStringResource(dialog, "messageString", def);
    text.ReplaceAll(CharSpanC("$HOST"), host);
    return text;
}

}  // namespace

ImapDialogAskerC::~ImapDialogAskerC()
{
    delete loginWin;
}

// Builds the widget once and returns the kept one afterwards, so name and choice count only on the
// call that builds it. A null return leaves question untouched, and a later call with a display
// can still build it.
Widget ImapDialogAskerC::Dialog(QuestionC& question, const char* name, Default choice)
{
    if (!vekApp || !vekApp->displayOpen)
        return nullptr;
    if (!question.dialog) {
        unsigned char button = choice == Default::Refuse ? XmDIALOG_CANCEL_BUTTON
                                                         : XmDIALOG_OK_BUTTON;
        question.dialog = MakeQuestion(name, &question.answer, button);
    }
    return question.dialog;
}

bool ImapDialogAskerC::Ask(QuestionC& question, const StringC& text)
{
    // XmStringCreateLtoR turns each newline of text into a line break, which the messages of
    // several lines need. The dialog keeps its own copy, so the string is freed once it is set.
    XmString message = XmStringCreateLtoR(text.data ? text.data : XtText(""),
                                          XtText(XmFONTLIST_DEFAULT_TAG));
    XtVaSetValues(question.dialog, XmNmessageString, message, nullptr);
    XmStringFree(message);
    return QueryLoop(question.dialog, &question.answer) == QUERY_OK;
}

bool ImapDialogAskerC::AskRetry(const StringC& text)
{
    // The && keeps Ask from running on a question whose dialog could not be built.
    return Dialog(retryWin, "retryLoginWin", Default::Agree) && Ask(retryWin, text);
}

bool ImapDialogAskerC::QueryLogin(const StringC& host, StringC& user, StringC& password)
{
    if (!vekApp || !vekApp->displayOpen)
        return false;
    if (!loginWin)
        loginWin = new LoginWinC(vekApp->AppShell(), "loginWin");
    return loginWin->Query(host, user, password);
}

bool ImapDialogAskerC::AskClearLogin(const StringC& host)
{
    Widget dialog = Dialog(clearLoginWin, "clearLoginWin", Default::Refuse);
    return dialog && Ask(clearLoginWin, MessageText(dialog, clearLoginText, host));
}

bool ImapDialogAskerC::AskTrustCertificate(const StringC& host,
                                           const ServerCertificateC& certificate)
{
    Widget dialog = Dialog(certificateWin, "certificateWin", Default::Refuse);
    if (!dialog)
        return false;
    // The host goes in before the certificate's fields, so a "$HOST" inside a subject or issuer is
    // shown as it stands.
    StringC text = MessageText(dialog, certificateText, host);
    const struct {
        const char* name;
        const StringC& value;
    } fields[] = {{"$REASON", certificate.reason},    {"$SUBJECT", certificate.subject},
                  {"$ISSUER", certificate.issuer},    {"$FROM", certificate.validFrom},
                  {"$UNTIL", certificate.validUntil}, {"$FINGERPRINT", certificate.fingerprint}};
    for (const auto& field : fields)
        text.ReplaceAll(CharSpanC(field.name), field.value);
    return Ask(certificateWin, text);
}
