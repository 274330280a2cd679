/*
 * Runs a modal login dialog and hands back what was typed. Query, QuerySite and QueryPassword
 * prepare the fields and end in Wait, which handles events until answer leaves LOGIN_WAITING; the
 * callbacks, Hide and CheckOk end the wait just by setting answer. The password never comes from
 * passTF: PasswordModifyCB collects the typed characters in typedPassword and leaves an asterisk
 * for each in the field, so the two must change together. typedPassword is wiped before a query
 * and again once its value has been handed over.
 */
#include "storedialogs/LoginWinC.h"

#include "content/MailIdentityC.h"
#include "shell/CreateTextField.h"
#include "foundation/MessageReporterC.h"
#include "shell/ModalQuery.h"
#include "shell/Resources.h"
#include "shell/ShellTitle.h"
#include "shell/VekAppC.h"
#include "shell/WidgetColors.h"
#include "shell/XtText.h"
#include "mailstore/LoginCache.h"
#include "mailstore/StoreSettingsC.h"
#include "toolkit/RowColC.h"

#include <Xm/DialogS.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>

#include <cstring>
#include <cwchar>

LoginWinC::LoginWinC(Widget parentWidget, const char* name)
    : VekDialogC(name, parentWidget), answer(LOGIN_WAITING)
{
    XtVaSetValues(mainBoard, XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL, nullptr);
    Widget loginLabel = XmCreateLabel(appForm, XtText("loginLabel"), nullptr, 0);
    XtVaSetValues(loginLabel, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  nullptr);
    hostLabel = XmCreateLabel(appForm, XtText("hostLabel"), nullptr, 0);
    XtVaSetValues(hostLabel, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_WIDGET,
                  XmNleftWidget, loginLabel, nullptr);
    inputRC = new RowColC(appForm, "inputRC");
    XtVaSetValues(*inputRC, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, loginLabel,
                  XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_FORM, nullptr);

    Widget nameLabel = XmCreateLabel(*inputRC, XtText("nameLabel"), nullptr, 0);
    nameTF = CreateTextField(*inputRC, "nameTF");
    Widget passLabel = XmCreateLabel(*inputRC, XtText("passLabel"), nullptr, 0);
    passTF = CreateTextField(*inputRC, "passTF");

    inputRC->Defer(true);
    inputRC->SetOrientation(GridOrder::RowMajor);
    inputRC->SetColCount(2);
    inputRC->SetColAlignment(0, LineAlignment::End);
    inputRC->SetColAlignment(1, LineAlignment::Center);
    inputRC->SetColWidthAdjust(0, LineAdjust::Preferred);
    inputRC->SetColWidthAdjust(1, LineAdjust::Attach);
    inputRC->SetColResize(0, false);
    inputRC->SetColResize(1, true);
    // The grid fills row by row with two columns, so each label and its field make one row. With
    // the password first the name is in row 1, otherwise in row 0; nameRow records this for
    // QueryPassword, which hides that row.
    Widget nameFirst[] = {nameLabel, nameTF, passLabel, passTF};
    Widget passFirst[] = {passLabel, passTF, nameLabel, nameTF};
    bool passwordFirst = StoreSettings().PasswordFieldFirst();
    nameRow = passwordFirst ? 1 : 0;
    inputRC->SetChildren(passwordFirst ? passFirst : nameFirst, 4);
    inputRC->Defer(false);
    XtManageChild(*inputRC);
    XtManageChild(loginLabel);
    XtManageChild(hostLabel);

    // Return in the name field moves on to the password, and Return in the password field does
    // what the OK button does.
    XtAddCallback(nameTF, XmNactivateCallback, NameActivateCB, this);
    XtAddCallback(passTF, XmNactivateCallback, OkCB, this);
    XtAddCallback(passTF, XmNmodifyVerifyCallback, PasswordModifyCB, this);

    AddButtonBox();
    Widget okPB = XmCreatePushButton(buttonRC, XtText("okPB"), nullptr, 0);
    Widget cancelPB = XmCreatePushButton(buttonRC, XtText("cancelPB"), nullptr, 0);
    Widget helpPB = XmCreatePushButton(buttonRC, XtText("helpPB"), nullptr, 0);
    XtAddCallback(okPB, XmNactivateCallback, OkCB, this);
    XtAddCallback(cancelPB, XmNactivateCallback, CancelCB, this);
    XtAddCallback(helpPB, XmNactivateCallback, VekAppC::DoHelp, const_cast<char*>("helpcard"));
    Widget buttons[] = {okPB, cancelPB, helpPB};
    XtManageChildren(buttons, 3);
    AddHelpCallbacks();
}

LoginWinC::~LoginWinC()
{
    ClearSecret(typedPassword);
    delete inputRC;
    inputRC = nullptr;
}

void LoginWinC::Hide()
{
    // Wait also calls Hide once it has an answer, so only an answer still waiting turns into
    // Cancel; without this test an OK would be lost here.
    if (answer == LOGIN_WAITING)
        answer = LOGIN_CANCEL;
    VekDialogC::Hide();
}

void LoginWinC::OkCB(Widget, XtPointer self, XtPointer)
{
    static_cast<LoginWinC*>(self)->CheckOk();
}

void LoginWinC::CancelCB(Widget, XtPointer self, XtPointer)
{
    static_cast<LoginWinC*>(self)->answer = LOGIN_CANCEL;
}

void LoginWinC::NameActivateCB(Widget, XtPointer self, XtPointer)
{
    XmProcessTraversal(static_cast<LoginWinC*>(self)->passTF, XmTRAVERSE_CURRENT);
}

// Looks at the name first, then the password. When one is missing the answer stays LOGIN_WAITING,
// so Wait goes on and the user can fill it in. The password is judged by typedPassword, as passTF
// holds only asterisks.
void LoginWinC::CheckOk()
{
    char* text = XmTextFieldGetString(nameTF);
    userName = text;
    XtFree(text);
    if (userName.length == 0) {
        PopupMessage("Please enter a login id", ERROR_MESSAGE);
        SetInvalidColors(nameTF, true, true);
    } else if (typedPassword.length == 0) {
        PopupMessage("Please enter a password", ERROR_MESSAGE);
        SetInvalidColors(passTF, true, true);
    } else {
        answer = LOGIN_OK;
    }
}

// The number of characters of the locale's encoding in bytes; a byte that
// begins no character counts as one.
static int CharacterCount(const char* bytes, int length)
{
    std::mbstate_t state{};
    int count = 0;
    for (int at = 0; at < length; count++) {
        size_t n = std::mbrlen(bytes + at, static_cast<size_t>(length - at), &state);
        // mbrlen gives 0 for a null byte and, for an invalid or incomplete sequence, a value above
        // any remaining length. Either way one byte is taken as a character and the state starts
        // afresh, so the loop always moves on.
        if (n == 0 || n > static_cast<size_t>(length - at)) {
            state = std::mbstate_t{};
            n = 1;
        }
        at += static_cast<int>(n);
    }
    return count;
}

// Where character number characters of text begins (its end when text is
// shorter).
static unsigned ByteOffset(const StringC& text, long characters)
{
    // In UTF-8 the text "aéb" has 4 bytes, and its character number 2 begins at byte 3: 1 byte for
    // a and 2 for é.
    std::mbstate_t state{};
    unsigned at = 0;
    for (long i = 0; i < characters && at < text.length; i++) {
        size_t n = std::mbrlen(text.data + at, text.length - at, &state);
        if (n == 0 || n > text.length - at) {
            state = std::mbstate_t{};
            n = 1;
        }
        at += static_cast<unsigned>(n);
    }
    return at;
}

void LoginWinC::PasswordModifyCB(Widget w, XtPointer self, XtPointer callData)
{
    LoginWinC* win = static_cast<LoginWinC*>(self);
    XmTextVerifyCallbackStruct* change = static_cast<XmTextVerifyCallbackStruct*>(callData);
    int bytes = change->text ? change->text->length : 0;
    // The field counts positions in characters of the locale's encoding: a
    // key may give one character of several bytes.
    int inserted = bytes ? CharacterCount(change->text->ptr, bytes) : 0;
    // A paste would put text into the field that nobody typed.
    if (inserted > 1) {
        change->doit = False;
        return;
    }
    XmTextPosition left, right;
    // A key pressed over a selection only clears the selection; the change is refused and
    // typedPassword stays as it was.
    if (XmTextFieldGetSelectionPosition(w, &left, &right) && left != right) {
        XmTextFieldClearSelection(w, CurrentTime);
        change->doit = False;
        return;
    }
    KeepSecretsOutOfCores();
    StringC& typed = win->typedPassword;
    // The field's positions count asterisks, one per typed character, while typedPassword is cut
    // by bytes. Deleting character 1 of "aéb" in UTF-8 gives start 1 and end 3, so both bytes of é
    // go.
    unsigned start = ByteOffset(typed, change->startPos);
    unsigned end = ByteOffset(typed, change->endPos > change->startPos ? change->endPos
                                                                       : change->startPos + 1);
    if (inserted == 0) {
        typed(start, end - start) = "";
    } else {
        StringC character(CharSpanC(change->text->ptr, static_cast<unsigned>(bytes)));
        // At the end the character is appended. Inside the text it replaces the range when endPos
        // is past startPos; with equal positions the length 0 inserts it at start.
        if (start >= typed.length)
            typed += character;
        else
            typed(start, change->endPos > change->startPos ? end - start : 0) = character;
        ClearSecret(character);
        // Motif inserts the text as the callback leaves it. All bytes of the character are zeroed
        // and one asterisk put in, so a character of several bytes still takes one position in the
        // field.
        std::memset(change->text->ptr, 0, static_cast<size_t>(bytes));
        change->text->ptr[0] = '*';
        change->text->length = 1;
    }
}

bool LoginWinC::Wait()
{
    Show();
    BusyCursor(false);
    // The answer of the last query is still in place and would end the loop at once.
    answer = LOGIN_WAITING;
    XtAppContext context = XtWidgetToApplicationContext(shell);
    XmProcessTraversal(passTF, XmTRAVERSE_CURRENT);
    while (answer == LOGIN_WAITING) {
        // A given QUERY_OK passes the same check as the OK button, and with an input missing the
        // loop waits on. Any other nonzero value cancels, and 0 leaves the question to the user.
        int given = AskQueryResponder(shell);
        if (given == QUERY_OK)
            CheckOk();
        else if (given)
            answer = LOGIN_CANCEL;
        if (answer != LOGIN_WAITING)
            break;
        if (!ModalWaitStep(context))
            answer = LOGIN_CANCEL;
        XFlush(XtDisplay(shell));
    }
    Hide();
    XFlush(XtDisplay(shell));
    return answer == LOGIN_OK;
}

bool LoginWinC::Query(const StringC& host, StringC& user, StringC& password)
{
    XmString text = XmStringCreateLocalized(host.data ? host.data : XtText(""));
    XtVaSetValues(hostLabel, XmNlabelString, text, nullptr);
    XmStringFree(text);
    ClearSecret(typedPassword);
    const StringC& login = TheMailIdentity().userName;
    XmTextFieldSetString(nameTF, login.data ? login.data : XtText(""));
    XmTextFieldSetString(passTF, XtText(""));
    inputRC->SetRowVisible(0, true);
    inputRC->SetRowVisible(1, true);
    if (!Wait())
        return false;
    user = userName;
    password = typedPassword;
    ClearSecret(typedPassword);
    return true;
}

bool LoginWinC::QuerySite(const StringC& site, StringC& user, StringC& password)
{
    StringC title = GetStringResource(dialog, "siteTitle", "FTP Login: $SITE");
    title.ReplaceAll("$SITE", site.data ? site.data : "");
    SetShellTitle(shell, title.data, TitleParts::Title);
    return Query(site, user, password);
}

bool LoginWinC::QueryPassword(StringC& password)
{
    inputRC->SetRowVisible(nameRow, false);
    ClearSecret(typedPassword);
    XmTextFieldSetString(passTF, XtText(""));
    // The OK check wants a name; the hidden row keeps the last one.
    if (XmTextFieldGetLastPosition(nameTF) == 0)
        XmTextFieldSetString(nameTF, XtText("-"));
    bool ok = Wait();
    // Shown again before the result is looked at, so a Cancel does not leave the name row hidden.
    inputRC->SetRowVisible(nameRow, true);
    if (!ok)
        return false;
    password = typedPassword;
    ClearSecret(typedPassword);
    return true;
}
