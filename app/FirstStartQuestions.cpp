// The questions of the first start: where mail comes from.  Each dialog
// is made for its question and destroyed when it is answered; the window
// manager's close only shows it again, as these must be answered.
#include "mailstore/MsgC.h"  // before X's headers, whose macros clash with it

#include "app/MailAppC.h"
#include "app/MailAppPrivC.h"
#include "toolkit/QueryDialog.h"
#include "foundation/MessageReporterC.h"
#include "shell/ModalQuery.h"
#include "shell/Resources.h"
#include "shell/ShellServicesC.h"
#include "shell/VekAppC.h"
#include "shell/WidgetColors.h"
#include "shell/XtText.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "prefs/GeneralPrefC.h"
#include "toolkit/RowColC.h"

#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/MessageB.h>
#include <Xm/Protocols.h>
#include <Xm/RowColumn.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>
#include <memory>

namespace {

// The window manager's close of a first-start question: it stays.
void ReshowQueryCB(Widget shell, XtPointer dialog, XtPointer)
{
    // Managing a dialog that is still managed changes nothing, and one that was taken down comes
    // back. The answer is not touched, so the loop waiting for it goes on.
    XtManageChild(static_cast<Widget>(dialog));
    // Before it is realized the shell has no window that could be raised.
    if (XtIsRealized(shell))
        XMapRaised(XtDisplay(shell), XtWindow(shell));
}

// Makes the close button harmless to a question: Motif's own response is switched off and
// ReshowQueryCB put in its place. Both makers below call it last.
void Reshown(Widget dialog)
{
    // Motif's dialog creators return the box inside a shell of its own, so the parent is that
    // shell. The same holds wherever XtParent(dialog) is destroyed below.
    Widget shell = XtParent(dialog);
    // By default Motif would unmap the dialog at a close, and the program would wait for an answer
    // to a question nobody can see.
    XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
    XmAddWMProtocolCallback(shell, vekApp->deleteWindowAtom, ReshowQueryCB, dialog);
}

// A yes-or-no question: OK and Cancel answer, the close shows it again.
Widget MakeQuestion(const char* name, int* answer, bool autoUnmanage = true)
{
    Arg args[3];
    Cardinal n = 0;
    XtSetArg(args[n], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL);
    n++;
    // With true, OK and Cancel take the question down by themselves. Callers that may have to ask
    // again in the same window pass false.
    XtSetArg(args[n], XmNautoUnmanage, autoUnmanage);
    n++;
    if (vekApp->questionPixmap) {
        XtSetArg(args[n], XmNsymbolPixmap, vekApp->questionPixmap);
        n++;
    }
    Widget dialog = XmCreateQuestionDialog(vekApp->appShell, XtText(name), args, n);
    // Both buttons share one callback, which gets the address of the caller's answer. That
    // variable has to exist as long as the dialog does.
    XtAddCallback(dialog, XmNokCallback, QueryAnswerCB, answer);
    XtAddCallback(dialog, XmNcancelCallback, QueryAnswerCB, answer);
    XtAddCallback(dialog, XmNhelpCallback, ShowHelpCB, XtText("helpcard"));
    Reshown(dialog);
    return dialog;
}

// A question answered only by OK: Escape takes the choices as they are
// offered, as OK does.
void OnlyOk(Widget dialog)
{
    XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_CANCEL_BUTTON));
    EscapePresses(dialog, XmMessageBoxGetChild(dialog, XmDIALOG_OK_BUTTON));
}

// Like MakeQuestion, but with a text field, and never taken down by its buttons, so AskServer can
// refuse an empty name and keep the window up. With extraBelow, a child added later is placed
// under the text field.
Widget MakePrompt(const char* name, int* answer, bool extraBelow)
{
    Arg args[3];
    Cardinal n = 0;
    XtSetArg(args[n], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL);
    n++;
    XtSetArg(args[n], XmNautoUnmanage, False);
    n++;
    if (extraBelow) {
        XtSetArg(args[n], XmNchildPlacement, XmPLACE_BELOW_SELECTION);
        n++;
    }
    Widget dialog = XmCreatePromptDialog(vekApp->appShell, XtText(name), args, n);
    XtAddCallback(dialog, XmNokCallback, QueryAnswerCB, answer);
    XtAddCallback(dialog, XmNcancelCallback, QueryAnswerCB, answer);
    XtAddCallback(dialog, XmNhelpCallback, ShowHelpCB, XtText("helpcard"));
    Reshown(dialog);
    return dialog;
}

// The answer must be the variable the dialog's callbacks were given, otherwise the loop would not
// see the button.
int Wait(Widget dialog, int* answer)
{
    return QueryLoop(dialog, answer);
}

// The text of a text field, blanks and tabs trimmed from both ends.
StringC TrimmedText(Widget text)
{
    // Motif returns an allocated string that the caller must free, so the text is taken over into
    // trimmed first. XtFree accepts null.
    char* value = XmTextFieldGetString(text);
    StringC trimmed = value ? value : "";
    XtFree(value);
    trimmed.Trim();
    return trimmed;
}

// An empty answer: the field marked until it changes, and the reason.
void Refuse(Widget text, const char* message)
{
    SetInvalidColors(text, true, true);
    ReportMessage(message, ERROR_MESSAGE);
}

// The server's name, asked until one is given; false on Cancel.
bool AskServer(Widget prompt, int* answer, const char* refusal, StringC& server)
{
    Widget text = XmSelectionBoxGetChild(prompt, XmDIALOG_TEXT);
    // Anything but OK ends the loop with false. The server text may then be a refused, empty one,
    // so callers use it only after true.
    while (Wait(prompt, answer) == QUERY_OK) {
        server = TrimmedText(text);
        if (server.length > 0)
            return true;
        Refuse(text, refusal);
    }
    return false;
}

// Both query methods end here whatever the answer, so a Cancel is stored as not in use.
void Store(GeneralPrefC& prefs)
{
    prefs.WriteDatabase();
    prefs.WriteFile();
}

}  // namespace

// Settles whether IMAP is used and on which server, from the spool name if that tells it, else by
// two dialogs: the yes-or-no question, then the prompt for the server.
void MailAppPrivC::QueryImap()
{
    GeneralPrefC& prefs = *app->generalPrefs;
    const StringC& spool = app->spool;
    // A spool name such as {mailhost}INBOX already names the server: the closing brace is at index
    // 9, so 9 - 1 = 8 characters from index 1 give mailhost. Everything between the braces is
    // taken. Without a closing brace the user is asked.
    const char* close = spool.data && spool.data[0] == '{' ? std::strchr(spool.data, '}') : nullptr;
    if (close) {
        prefs.usingImap = true;
        prefs.imapServer.Set(spool.data + 1, static_cast<unsigned>(close - spool.data - 1));
        Store(prefs);
        return;
    }
    int answer = QUERY_WAITING;
    Widget question = MakeQuestion("queryImapWin", &answer);
    // Set before asking, so that Cancel in either dialog leaves IMAP off; only a server name turns
    // it on again.
    prefs.usingImap = false;
    if (Wait(question, &answer) == QUERY_OK) {
        // The same answer serves both dialogs, as only one is waited for at a time.
        Widget prompt = MakePrompt("queryImapServerWin", &answer, false);
        StringC server;
        if (AskServer(prompt, &answer, "Please enter the host name of your IMAP server.", server)) {
            prefs.usingImap = true;
            prefs.imapServer = server;
        }
        XtDestroyWidget(XtParent(prompt));
    }
    XtDestroyWidget(XtParent(question));
    Store(prefs);
}

// The prompt's extra area: the POP type and the client command.
static void AddPopChoices(Widget prompt, const StringC& command, Widget& type2, Widget& commandText)
{
    Widget rc = XtVaCreateWidget("popRC", xmRowColumnWidgetClass, prompt, XmNorientation,
                                 XmVERTICAL, XmNpacking, XmPACK_TIGHT, nullptr);
    XtManageChild(XmCreateLabel(rc, XtText("popTypeLabel"), nullptr, 0));
    Widget frame = XmCreateFrame(rc, XtText("popTypeFrame"), nullptr, 0);
    Arg args[2];
    XtSetArg(args[0], XmNorientation, XmHORIZONTAL);
    XtSetArg(args[1], XmNpacking, XmPACK_TIGHT);
    Widget radio = XmCreateRadioBox(frame, XtText("popTypeRadio"), args, 2);
    type2 = XmCreateToggleButton(radio, XtText("popType2TB"), nullptr, 0);
    Widget type3 = XmCreateToggleButton(radio, XtText("popType3TB"), nullptr, 0);
    // The blank belongs to the search, so that the option is found and not a -2 inside a word. A
    // command without it, an empty one included, presets POP3.
    bool usesTwo = command.Find(CharSpanC(" -2")) != nullptr;
    XmToggleButtonSetState(usesTwo ? type2 : type3, True, False);
    XtManageChild(type2);
    XtManageChild(type3);
    XtManageChild(radio);
    XtManageChild(frame);
    XtManageChild(XmCreateLabel(rc, XtText("popCmdLabel"), nullptr, 0));
    commandText = XmCreateTextField(rc, XtText("popCmdTF"), nullptr, 0);
    // The text field needs a string, so a command never set is shown as empty.
    XmTextFieldSetString(commandText, command.data ? command.data : const_cast<char*>(""));
    XtManageChild(commandText);
    XtManageChild(rc);
}

// Follows the same course as QueryImap but without a shortcut from the spool name, and its prompt
// also asks for the protocol version and the client command.
void MailAppPrivC::QueryPop()
{
    GeneralPrefC& prefs = *app->generalPrefs;
    int answer = QUERY_WAITING;
    Widget question = MakeQuestion("queryPopWin", &answer);
    prefs.usingPop = false;
    if (Wait(question, &answer) == QUERY_OK) {
        Widget prompt = MakePrompt("queryPopServerWin", &answer, true);
        Widget type2 = nullptr;
        Widget commandText = nullptr;
        AddPopChoices(prompt, prefs.popclientCommand, type2, commandText);
        StringC server;
        if (AskServer(prompt, &answer, "Please enter the host name of your POP server.", server)) {
            prefs.usingPop = true;
            prefs.popServer = server;
            // Read while the prompt still exists, as the field is destroyed with it.
            StringC command = TrimmedText(commandText);
            // The default goes in before the option is rewritten, so an empty field with POP2
            // chosen ends as popclient -2. The toggle wins over an option typed in the field, and
            // a command with neither option stays as typed.
            if (command.length == 0)
                command = "popclient -3";
            // A plain replacement of the option text, as the setting has
            // always been rewritten.
            if (XmToggleButtonGetState(type2))
                command.ReplaceAll(" -3", " -2");
            else
                command.ReplaceAll(" -2", " -3");
            prefs.popclientCommand = command;
        }
        XtDestroyWidget(XtParent(prompt));
    }
    XtDestroyWidget(XtParent(question));
    Store(prefs);
}

// ---- Folder types.

namespace {

// Setting toggle unsets the other one, quietly.
void ExclusiveToggleCB(Widget, XtPointer other, XtPointer callData)
{
    auto* state = static_cast<XmToggleButtonCallbackStruct*>(callData);
    // Only switching on affects the other toggle; switching off leaves it alone. The last False
    // keeps Motif from calling the other's callbacks, so the two cannot set each other off.
    if (state->set)
        XmToggleButtonSetState(static_cast<Widget>(other), False, False);
}

// The toggle is returned unmanaged, so the caller decides whether it is offered. The label is only
// a default that a labelString resource can replace.
Widget Toggle(Widget parent, const char* name, const char* label)
{
    Widget toggle = XmCreateToggleButton(parent, XtText(name), nullptr, 0);
    if (label) {
        StringC text = GetStringResource(toggle, "labelString", label);
        XmString string = XmStringCreateLocalized(text.data);
        XtVaSetValues(toggle, XmNlabelString, string, nullptr);
        XmStringFree(string);
    }
    return toggle;
}

void SetMessage(Widget dialog, const char* resource, const char* def)
{
    StringC text = GetStringResource(dialog, resource, def);
    // This call turns newlines in the text into separate lines, so a resource can give a message
    // of several lines.
    XmString string = XmStringCreateLtoR(text.data, XmFONTLIST_DEFAULT_TAG);
    XtVaSetValues(dialog, XmNmessageString, string, nullptr);
    XmStringFree(string);
}

// A type that is not offered has a null toggle and counts as not set.
bool IsSet(Widget toggle)
{
    return toggle && XmToggleButtonGetState(toggle);
}

// A local type's toggle of the default-type question, labelled for use
// beside IMAP when that is in use.
Widget TypeToggle(Widget radio, const char* name, const char* label, const char* imapLabel,
                  bool imap)
{
    Widget toggle = XmCreateToggleButton(radio, XtText(name), nullptr, 0);
    // The two labels have resource names of their own, so each wording can be changed without the
    // other.
    StringC text = imap ? GetStringResource(toggle, "imapLabelString", imapLabel)
                        : GetStringResource(toggle, "labelString", label);
    XmString string = XmStringCreateLocalized(text.data);
    XtVaSetValues(toggle, XmNlabelString, string, nullptr);
    XmStringFree(string);
    XtManageChild(toggle);
    return toggle;
}

// Asks which of the types in use is the default, and returns its folder code, never 0. The using
// flags must already be set, as they decide which toggles are made.
int AskDefaultType(const FolderPrefC& folders, bool imap)
{
    int answer = QUERY_WAITING;
    Widget dialog = MakeQuestion("defFolderTypeWin", &answer, false);
    // Here the close ends the wait instead of showing the dialog again. Removing a callback needs
    // the same function and client data that Reshown added.
    XmRemoveWMProtocolCallback(XtParent(dialog), vekApp->deleteWindowAtom, ReshowQueryCB, dialog);
    XmAddWMProtocolCallback(XtParent(dialog), vekApp->deleteWindowAtom, QueryCloseCB, &answer);
    OnlyOk(dialog);
    Widget frame = XmCreateFrame(dialog, XtText("typeFrame"), nullptr, 0);
    Widget radio = XmCreateRadioBox(frame, XtText("typeRadio"), nullptr, 0);
    Widget imapTB = imap ? TypeToggle(radio, "imapTB", "IMAP", "IMAP", false) : nullptr;
    Widget unixTB = folders.usingUnix
                        ? TypeToggle(radio, "unixTB", "Unix", "Unix on local machine", imap)
                        : nullptr;
    Widget mhTB = folders.usingMh ? TypeToggle(radio, "mhTB", "MH", "MH on local machine", imap)
                                  : nullptr;
    Widget mmdfTB = folders.usingMmdf
                        ? TypeToggle(radio, "mmdfTB", "MMDF", "MMDF on local machine", imap)
                        : nullptr;
    // The default type stays offered when it is still in use; else the
    // first of the order.
    Widget byType[] = {nullptr, mhTB, unixTB, mmdfTB, imapTB};
    // The folder type is the index into byType, so the order there, MH, Unix, MMDF, IMAP from 1 to
    // 4, must agree with the codes. Other values preset nothing.
    int current = folders.defaultFolderType;
    // A default no longer in use finds null here. With 1 stored and only Unix and MMDF in use,
    // byType[1] is null and the loop below picks Unix.
    Widget preset = current > 0 && current < 5 ? byType[current] : nullptr;
    for (Widget first : {imapTB, unixTB, mhTB, mmdfTB})
        if (!preset && first)
            preset = first;
    if (preset)
        XmToggleButtonSetState(preset, True, False);
    XtManageChild(radio);
    XtManageChild(frame);
    int type = 0;
    while (type == 0) {
        // The result is ignored because OK and close mean the same: the toggles as they stand are
        // the answer.
        Wait(dialog, &answer);
        type = folders.usingMh && IsSet(mhTB)       ? FOLDER_MH
               : folders.usingUnix && IsSet(unixTB) ? FOLDER_UNIX
               : folders.usingMmdf && IsSet(mmdfTB) ? FOLDER_MMDF
               : imap && IsSet(imapTB)              ? FOLDER_IMAP
                                                    : 0;
        if (type == 0)
            ReportMessage("Please select a folder type.", ERROR_MESSAGE);
    }
    XtDestroyWidget(XtParent(dialog));
    return type;
}

}  // namespace

// Asks for the local folder types and, if more than one type is then in use, for the default. IMAP
// counts as a type, so QueryImap has to come first.
void MailAppPrivC::QueryFolderTypes()
{
    FolderPrefC& folders = *app->folderPrefs;
    bool imap = app->generalPrefs->usingImap;
    int answer = QUERY_WAITING;
    Widget dialog = MakeQuestion("queryFolderTypeWin", &answer, false);
    OnlyOk(dialog);
    Widget frame = XmCreateFrame(dialog, XtText("typeFrame"), nullptr, 0);
    auto grid = std::make_unique<RowColC>(frame, "typeRC");
    grid->Defer(true);
    grid->SetOrientation(GridOrder::ColMajor);
    grid->SetRowCount(1);
    grid->SetAllColAlignment(static_cast<unsigned char>(LineAlignment::Center));
    grid->SetAllColWidthAdjust(static_cast<int>(LineAdjust::Preferred));
    grid->SetAllColResize(true);
    grid->SetUniformCols(true);
    Widget local[3] = {Toggle(*grid, "unixTB", "Unix"), Toggle(*grid, "mhTB", "MH"),
                       Toggle(*grid, "mmdfTB", "MMDF")};
    // Made even without IMAP, since the callbacks below refer to it, but put in the grid only when
    // IMAP makes a choice of no local type possible.
    Widget none = Toggle(*grid, "noneTB", "None");
    for (Widget toggle : local) {
        grid->AddChild(toggle);
        // The link is only between each type and None, in both directions. The types do not unset
        // one another, so several can be chosen.
        XtAddCallback(toggle, XmNvalueChangedCallback, ExclusiveToggleCB, none);
        XtAddCallback(none, XmNvalueChangedCallback, ExclusiveToggleCB, toggle);
    }
    if (imap)
        grid->AddChild(none);
    grid->Defer(false);
    XtManageChild(*grid);
    XtManageChild(frame);
    if (imap)
        SetMessage(dialog, "imapMessageString",
                   "Which folder type(s) will you be using on your local machine?");
    else
        SetMessage(dialog, "messageString", "Which folder type(s) will you be using?");
    int count = 0;
    while (count == 0) {
        Wait(dialog, &answer);
        // With IMAP the count is at least 1, so no local type is needed: IMAP and MH give 2, IMAP
        // alone 1. Without IMAP an empty choice gives 0 and is asked again.
        count = IsSet(local[0]) + IsSet(local[1]) + IsSet(local[2]) + (imap ? 1 : 0);
        if (count == 0)
            ReportMessage("Please select at least one folder type.", ERROR_MESSAGE);
    }
    // The toggles are read into the preferences before the dialog that holds them is destroyed;
    // AskDefaultType then relies on these flags.
    folders.usingUnix = IsSet(local[0]);
    folders.usingMh = IsSet(local[1]);
    folders.usingMmdf = IsSet(local[2]);
    // The grid object is deleted while the dialog around its widget still exists.
    grid.reset();
    XtDestroyWidget(XtParent(dialog));
    // A single type is the default without asking. If that one is IMAP no local type is set, so it
    // is tested first.
    if (count == 1)
        folders.defaultFolderType = imap                ? FOLDER_IMAP
                                    : folders.usingMh   ? FOLDER_MH
                                    : folders.usingMmdf ? FOLDER_MMDF
                                                        : FOLDER_UNIX;
    else
        folders.defaultFolderType = AskDefaultType(folders, imap);
    // Stored only now, so that the types and their default are written together.
    folders.WriteDatabase();
    folders.WriteFile();
}
