// The login dialog, the retry question and the questions about encryption
// on a display, answered through the toolkit's query responder.
#include <gtest/gtest.h>

#include "ImapPeers.h"
#include "content/MailIdentityC.h"
#include "mailstore/ImapServerC.h"
#include "shell/ModalQuery.h"
#include "storedialogs/ImapDialogAskerC.h"
#include "mailstore/LoginCache.h"
#include "storedialogs/LoginWinC.h"
#include "tests/support/AppDefaults.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/Screenshot.h"
#include "toolkit/RowColC.h"

#include <Xm/MessageB.h>
#include <Xm/TextF.h>
#include <X11/keysym.h>

#include <functional>

static std::string Str(const StringC& s)
{
    return std::string(s.data ? s.data : "", s.length);
}

// The responder runs the test's typing once per dialog and answers.
static std::function<int(Widget)> respond;
// With no function set the answer is 0, the same value the tests return when a dialog is closed
// without a button.
static int Respond(Widget dialog, void*)
{
    return respond ? respond(dialog) : 0;
}

static std::string FieldText(Widget field)
{
    // Motif hands out an allocated copy of the text, which the caller must release with XtFree.
    char* text = XmTextFieldGetString(field);
    std::string kept = text;
    XtFree(text);
    return kept;
}

// Types each character as its own change, as keys do.
static void Type(Widget field, const std::string& text)
{
    // Works byte by byte, so it suits only text of single-byte characters; the UTF-8 test inserts
    // its multibyte keys whole instead.
    for (char c : text) {
        char one[2] = {c, 0};
        XmTextPosition end = XmTextFieldGetLastPosition(field);
        XmTextFieldReplace(field, end, end, one);
    }
}

TEST(LoginWin, TypedLoginIsCachedAndThePasswordNeverShown)
{
    StartApp();
    ImapDialogAskerC asker;
    // The asker lives on this test's stack, so the previous one is kept and put back before the
    // test returns.
    ImapAskerC* previous = SetImapAsker(&asker);
    SetQueryResponder(Respond, nullptr);
    int asked = 0;
    respond = [&](Widget) {
        LoginWinC* win = asker.LoginWin();
        asked++;
        XmTextFieldSetString(win->nameTF, const_cast<char*>("ann"));
        Type(win->passTF, "se cret");
        // A paste is refused; backspace removes the last character.
        XmTextFieldInsert(win->passTF, XmTextFieldGetLastPosition(win->passTF),
                          const_cast<char*>("pasted"));
        // After the refused paste the field still stands for the seven characters of "se cret".
        // Removing the last gives "se cre", and the T typed next gives "se creT": seven stars
        // again, and the password expected below. Had the paste been taken, both checks would
        // fail.
        XmTextPosition end = XmTextFieldGetLastPosition(win->passTF);
        XmTextFieldReplace(win->passTF, end - 1, end, const_cast<char*>(""));
        Type(win->passTF, "T");
        EXPECT_EQ(FieldText(win->passTF), "*******");
        SaveScreenshot("loginWin");
        return QUERY_OK;
    };
    StringC user, password;
    ASSERT_TRUE(GetLogin("imap.example.org", user, password));
    EXPECT_EQ(Str(user), "ann");
    EXPECT_EQ(Str(password), "se creT");
    // The dialog object outlives the query, so the typed password must be gone from it once the
    // login has been handed over.
    EXPECT_EQ(Str(asker.LoginWin()->typedPassword), "");
    ASSERT_TRUE(GetLogin("imap.example.org", user, password));
    EXPECT_EQ(asked, 1);

    // The password is asked first by default, the user name below it: the
    // one default the general preferences share.
    RowColC* grid = asker.LoginWin()->inputRC;
    // Children count from 0, so the password field at 1 stands before the name's label and field
    // at 2 and 3.
    EXPECT_EQ(grid->ChildIndex(XtNameToWidget(*grid, "passTF")), 1);
    EXPECT_EQ(grid->ChildIndex(XtNameToWidget(*grid, "nameLabel")), 2);
    EXPECT_EQ(grid->ChildIndex(XtNameToWidget(*grid, "nameTF")), 3);

    respond = [](Widget) { return QUERY_CANCEL; };
    EXPECT_FALSE(GetLogin("other.example.org", user, password));
    // Closed by the window manager.
    respond = [&](Widget) {
        // Hiding the window without a button's answer must count as a refusal, just like Cancel.
        asker.LoginWin()->Hide();
        return 0;
    };
    EXPECT_FALSE(GetLogin("other.example.org", user, password));
    ForgetLogin("imap.example.org");
    // The function in respond still refers to this test's locals, so the responder is taken out
    // before they go away.
    SetQueryResponder(nullptr, nullptr);
    SetImapAsker(previous);
}

// In a UTF-8 locale a key gives one character of one or more bytes; the
// field counts characters.  The server gets the password as typed.
TEST(LoginWin, PasswordIsTakenAsTypedInTheLocalesEncoding)
{
    StartApp({"-xnllanguage", "C.UTF-8"});
    DovecotPeer dovecot;
    // The password literal is split because a hex escape takes in every hex digit that follows:
    // written in one piece, the b would become part of the \xa9 escape.
    ASSERT_TRUE(dovecot.Start({{"testuser", "a\xc3\xa9"
                                            "b"}},
                              ""))
        << dovecot.Log();
    ImapDialogAskerC asker;
    ImapAskerC* previous = SetImapAsker(&asker);
    SetQueryResponder(Respond, nullptr);
    int logins = 0;
    respond = [&](Widget dialog) {
        // A failed login may bring up the retry question through this same responder. Cancelling
        // it ends the attempt, so that a wrong password shows up as a failed check and not as an
        // endless round of questions.
        if (dialog == asker.RetryDialog())
            return QUERY_CANCEL;
        LoginWinC* win = asker.LoginWin();
        logins++;
        XmTextFieldSetString(win->nameTF, const_cast<char*>("testuser"));
        // The keys are one, two and three bytes long, yet the field's positions count characters:
        // the end is 3 after them, and replacing 2 to 3 removes all three bytes of the last. With
        // the b added the field shows three stars, while typedPassword holds four bytes.
        for (const char* key : {"a", "\xc3\xa9", "\xe2\x82\xac"}) {
            XmTextPosition end = XmTextFieldGetLastPosition(win->passTF);
            XmTextFieldReplace(win->passTF, end, end, const_cast<char*>(key));
        }
        // Backspace takes the whole last character.
        XmTextPosition end = XmTextFieldGetLastPosition(win->passTF);
        XmTextFieldReplace(win->passTF, end - 1, end, const_cast<char*>(""));
        Type(win->passTF, "b");
        EXPECT_EQ(FieldText(win->passTF), "***");
        EXPECT_EQ(Str(win->typedPassword), "a\xc3\xa9"
                                           "b");
        SaveScreenshot("loginWinMultibyte");
        return QUERY_OK;
    };
    // Finding the server also connects and logs in, which runs the responder above. The login
    // succeeds only if the bytes sent equal the password the peer was started with.
    ImapServerC* server = FindImapServer(dovecot.address.c_str());
    EXPECT_TRUE(server->connected) << dovecot.Log();
    EXPECT_EQ(logins, 1);
    // A server that did not get registered is left to the test to delete; this is settled before
    // CloseImapServers, after which the pointer is not used again.
    if (!server->IsRegistered())
        delete server;
    CloseImapServers();
    ForgetLogin(dovecot.address.c_str());
    SetQueryResponder(nullptr, nullptr);
    SetImapAsker(previous);
}

TEST(LoginWin, RetryQuestionAnswers)
{
    StartApp();
    ImapDialogAskerC asker;
    SetQueryResponder(Respond, nullptr);
    for (int answer : {QUERY_OK, QUERY_CANCEL}) {
        respond = [&](Widget) { return answer; };
        EXPECT_EQ(asker.AskRetry("Lost connection to the IMAP server\n\n\nTry to re-connect ?"),
                  answer == QUERY_OK);
    }
    // Resource files address widgets by name, so a renamed dialog would lose the settings written
    // for it; the tests pin the names for that reason.
    EXPECT_STREQ(XtName(asker.RetryDialog()), "retryLoginWin");
    SetQueryResponder(nullptr, nullptr);
}

// The question's text, its lines run together.
static std::string MessageText(Widget dialog)
{
    // XtVaGetValues gives a copy of a compound string resource, so it is freed here along with the
    // unparsed text. No parse table is passed, so line breaks leave no character behind, and
    // phrases are best sought within one line.
    XmString message = nullptr;
    XtVaGetValues(dialog, XmNmessageString, &message, nullptr);
    char* text = static_cast<char*>(XmStringUnparse(message, nullptr, XmCHARSET_TEXT,
                                                    XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
    std::string kept = text ? text : "";
    XtFree(text);
    XmStringFree(message);
    return kept;
}

TEST(LoginWin, EncryptionQuestionsNameTheServerAndShowTheCertificate)
{
    StartApp({}, AppDefaultLines());
    ImapDialogAskerC asker;
    SetQueryResponder(Respond, nullptr);
    std::string shown;
    int answer = QUERY_OK;
    // Both shown and answer are captured by reference: one function serves all the questions here,
    // the loop below changes the answer between them, and shown holds the text of the latest one.
    respond = [&](Widget dialog) {
        shown = MessageText(dialog);
        SaveScreenshot(XtName(dialog));
        return answer;
    };
    EXPECT_TRUE(asker.AskClearLogin("imap.example.org"));
    EXPECT_STREQ(XtName(asker.ClearLoginDialog()), "clearLoginWin");
    EXPECT_NE(shown.find("The IMAP server imap.example.org offers no encrypted (TLS) connection."),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Send the login to imap.example.org unencrypted"), std::string::npos);

    ServerCertificateC certificate;
    certificate.subject = "CN=imap.example.org";
    certificate.issuer = "CN=Example Mail Authority";
    certificate.validFrom = "Dec 16 23:00:00 2026 GMT";
    certificate.validUntil = "Dec 18 23:00:00 2026 GMT";
    // The two literals join into 32 bytes in hex, the length of a SHA-256 digest, so the dialog is
    // tried with a fingerprint of full size.
    certificate.fingerprint = "5E:0C:13:9A:7F:22:B4:D8:61:0E:AF:3B:94:C7:28:E5:"
                              "01:66:DB:4A:9F:73:C2:18:BD:45:E0:7A:39:D6:8C:F2";
    certificate.reason = "The server's certificate was refused: self-signed certificate.";
    for (int given : {QUERY_OK, QUERY_CANCEL}) {
        answer = given;
        EXPECT_EQ(asker.AskTrustCertificate("imap.example.org:993", certificate),
                  given == QUERY_OK);
    }
    EXPECT_STREQ(XtName(asker.CertificateDialog()), "certificateWin");
    // The text searched is that of the last question, the one answered with Cancel. Since the
    // dialog was already used once for the same certificate, this also covers its text on a second
    // showing.
    for (const char* line :
         {"The IMAP server imap.example.org:993 shows a certificate that cannot be checked.",
          "The server's certificate was refused: self-signed certificate.",
          "Subject:  CN=imap.example.org", "Issuer:  CN=Example Mail Authority",
          "Valid from:  Dec 16 23:00:00 2026 GMT", "Valid until:  Dec 18 23:00:00 2026 GMT",
          "SHA-256 fingerprint:  5E:0C:13:9A:7F:22:B4:D8:61:0E:AF:3B:94:C7:28:E5:01:66:DB:4A:"
          "9F:73:C2:18:BD:45:E0:7A:39:D6:8C:F2",
          "Nothing of the login has been sent."})
        EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
    SetQueryResponder(nullptr, nullptr);
}

// Return, pressed as the question comes up, is the answer that sends no
// password and trusts no certificate; a retry it may ask for.
TEST(LoginWin, ReturnAnswersTheEncryptionQuestionsNo)
{
    StartApp({}, AppDefaultLines());
    ImapDialogAskerC asker;
    SetQueryResponder(Respond, nullptr);
    respond = [](Widget dialog) {
        // The key goes to the dialog's shell, the parent of the message box. The function returns
        // the same 0 for all three questions, so the differing results below come from the button
        // that Return activates in each.
        PressKey(XtParent(dialog), XK_Return);
        return 0;
    };
    ServerCertificateC certificate;
    certificate.fingerprint = "5E:0C";
    EXPECT_FALSE(asker.AskClearLogin("imap.example.org"));
    EXPECT_FALSE(asker.AskTrustCertificate("imap.example.org:993", certificate));
    EXPECT_TRUE(asker.AskRetry("Timeout trying to select the IMAP server\n\n\nRetry?"));
    SetQueryResponder(nullptr, nullptr);
}

TEST(LoginWin, MissingInputsKeepTheDialogUpAndEachQueryStartsAfresh)
{
    StartApp();
    ImapDialogAskerC asker;
    ImapAskerC* previous = SetImapAsker(&asker);
    SetQueryResponder(Respond, nullptr);
    // This is the name the dialog is expected to offer when a query starts.
    TheMailIdentity().userName = "loginname";
    std::vector<std::string> namesShown;
    int asked = 0;
    respond = [&](Widget) {
        LoginWinC* win = asker.LoginWin();
        namesShown.push_back(FieldText(win->nameTF));
        EXPECT_EQ(FieldText(win->passTF), "");
        // One GetLogin call runs through all three cases, as OK with an input missing brings the
        // responder round again. The name set in case 1 stays in the field while case 2 types the
        // password, so the login returned is "refused" with "pw".
        switch (asked++) {
        case 0:  // no name
            XmTextFieldSetString(win->nameTF, const_cast<char*>(""));
            return QUERY_OK;
        case 1:  // no password
            XmTextFieldSetString(win->nameTF, const_cast<char*>("refused"));
            return QUERY_OK;
        default:
            Type(win->passTF, "pw");
            return QUERY_OK;
        }
    };
    StringC user, password;
    ASSERT_TRUE(GetLogin("host.example.org", user, password));
    EXPECT_EQ(Str(user), "refused");
    EXPECT_EQ(asked, 3);
    ForgetLogin("host.example.org");
    // Starting at 2 goes straight to the default case, which types a password and leaves the name
    // alone. The name seen is therefore what the new query put there: "loginname", not the
    // "refused" left from the query before.
    asked = 2;
    ASSERT_TRUE(GetLogin("host.example.org", user, password));
    EXPECT_EQ(namesShown.back(), "loginname");
    ForgetLogin("host.example.org");
    SetQueryResponder(nullptr, nullptr);
    SetImapAsker(previous);
}
