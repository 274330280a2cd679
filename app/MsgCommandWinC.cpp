// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

// X's headers define None.
static const MsgHeaders noHeaders = MsgHeaders::None;

#include "app/MsgCommandWinC.h"

#include "app/MailAppC.h"
#include "app/MainWinC.h"
#include "app/MsgItemC.h"
#include "foundation/Trace.h"
#include "proc/ForkIt.h"
#include "shell/CreateTextField.h"
#include "shell/XtText.h"
#include "toolkit/VBoxC.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cctype>
#include <cerrno>
#include <unistd.h>

// Builds the common body of a dialog that runs a typed command on mail messages, then starts that
// command and reports on it. The constructor stacks the header choice, the order choice and the
// command field in one column and adds the buttons. The action callback receives the dialog as
// client data, and the protected methods give it the choices, the messages and the means to start
// a command. StartCommand puts what a run needs into its own heap record, which CommandDone uses
// and frees, so the dialog itself holds no state of a running command.
MsgCommandWinC::MsgCommandWinC(const char* name, Widget parentWidget, const char* actionName,
                               XtCallbackProc action)
    : VekDialogC(name, parentWidget)
{
    Widget appRC = XtVaCreateWidget(
        "appRC", xmRowColumnWidgetClass, appForm, XmNorientation, XmVERTICAL, XmNpacking,
        XmPACK_TIGHT, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
        XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
    BuildHeaderFrame(appRC);
    BuildOrderFrame(appRC);
    BuildCommandForm(appRC);
    XtManageChild(appRC);
    BuildButtons(actionName, action);
    AddHelpCallbacks();
}

static Widget Toggle(Widget radio, const char* name, bool set)
{
    Widget toggle = XtVaCreateManagedWidget(name, xmToggleButtonWidgetClass, radio, nullptr);
    // The last argument keeps the toggle's value-changed callbacks from being called for this
    // initial setting.
    XmToggleButtonSetState(toggle, set, False);
    return toggle;
}

void MsgCommandWinC::BuildHeaderFrame(Widget appRC)
{
    Widget frame = XtVaCreateManagedWidget("hdrFrame", xmFrameWidgetClass, appRC, nullptr);
    Arg args[1];
    XtSetArg(args[0], XmNpacking, XmPACK_TIGHT);
    Widget radio = XmCreateRadioBox(frame, XtText("hdrRadio"), args, 1);
    hdrAllTB = Toggle(radio, "hdrAllTB", false);
    hdrDispTB = Toggle(radio, "hdrDispTB", true);
    hdrNoneTB = Toggle(radio, "hdrNoneTB", false);
    // The box is managed only after its toggles exist, so it is laid out once with all three.
    XtManageChild(radio);
}

// Not managed here: the callers show it when several messages are affected.
void MsgCommandWinC::BuildOrderFrame(Widget appRC)
{
    ordFrame = XtVaCreateWidget("ordFrame", xmFrameWidgetClass, appRC, nullptr);
    Widget radio = XmCreateRadioBox(ordFrame, XtText("ordRadio"), nullptr, 0);
    ordParallelTB = Toggle(radio, "ordParallelTB", true);
    ordSerialTB = Toggle(radio, "ordSerialTB", false);
    XtManageChild(radio);
}

void MsgCommandWinC::BuildCommandForm(Widget appRC)
{
    Widget form = XtVaCreateWidget("cmdForm", xmFormWidgetClass, appRC, nullptr);
    Widget label = XtVaCreateManagedWidget("cmdLabel", xmLabelWidgetClass, form, XmNleftAttachment,
                                           XmATTACH_FORM, XmNtopAttachment, XmATTACH_FORM,
                                           XmNbottomAttachment, XmATTACH_FORM, nullptr);
    // The label is made first because the field's left edge is attached to it; the field then
    // takes the width the label leaves.
    cmdTF = CreateTextField(form, "cmdTF");
    XtVaSetValues(cmdTF, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, label,
                  XmNrightAttachment, XmATTACH_FORM, XmNtopAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_FORM, nullptr);
    XtManageChild(cmdTF);
    XtManageChild(form);
}

void MsgCommandWinC::BuildButtons(const char* actionName, XtCallbackProc action)
{
    AddButtonBox();
    Widget actionPB = XmCreatePushButton(buttonRC, XtText(actionName), nullptr, 0);
    Widget cancelPB = XmCreatePushButton(buttonRC, XtText("cancelPB"), nullptr, 0);
    Widget helpPB = XmCreatePushButton(buttonRC, XtText("helpPB"), nullptr, 0);
    // The client data is a MsgCommandWinC pointer passed as void*, so the action callback must
    // cast it back to that type before going on to a derived class.
    XtAddCallback(actionPB, XmNactivateCallback, action, this);
    XtAddCallback(cancelPB, XmNactivateCallback, DoHide, this);
    XtAddCallback(helpPB, XmNactivateCallback, VekAppC::DoHelp, const_cast<char*>("helpcard"));
    Widget buttons[] = {actionPB, cancelPB, helpPB};
    XtManageChildren(buttons, 3);
    // As the form's default button, the action also answers the Return key.
    XtVaSetValues(appForm, XmNdefaultButton, actionPB, nullptr);
}

void MsgCommandWinC::ShowOrderFrame()
{
    XtManageChild(ordFrame);
}

void MsgCommandWinC::HideOrderFrame()
{
    XtUnmanageChild(ordFrame);
}

// None is tested first and Displayed is the fallback, so a state with neither None nor All set
// yields Displayed.
MsgHeaders MsgCommandWinC::HeaderChoice() const
{
    if (XmToggleButtonGetState(hdrNoneTB))
        return noHeaders;
    return XmToggleButtonGetState(hdrAllTB) ? MsgHeaders::All : MsgHeaders::Displayed;
}

// Reads the toggle whether or not the order frame is showing: with the frame hidden the answer is
// the last choice made, or true if none was.
bool MsgCommandWinC::Parallel() const
{
    return XmToggleButtonGetState(ordParallelTB);
}

StringC MsgCommandWinC::CommandText() const
{
    // Motif hands back a copy that the caller must free, hence the copy into result before XtFree.
    char* text = XmTextFieldGetString(cmdTF);
    StringC result(text ? text : "");
    XtFree(text);
    return result;
}

// The pointers are borrowed, not owned. The result is empty when there is no main window or when
// no row is selected, so callers must be ready for no messages.
std::vector<MsgC*> MsgCommandWinC::ChosenMessages() const
{
    std::vector<MsgC*> messages;
    if (ownMessage) {
        messages.push_back(ownMessage);
        return messages;
    }
    MainWinC* window = mailApp ? mailApp->MainWin() : nullptr;
    if (!window)
        return messages;
    // With popupOnSelection set, the popup message gives way to the whole selection below.
    if (window->popupMsg && !window->popupOnSelection) {
        messages.push_back(window->popupMsg);
        return messages;
    }
    const VItemListC& rows = window->MsgVBox()->SelectedItems();
    for (unsigned i = 0; i < rows.Size(); i++)
        messages.push_back(static_cast<MsgItemC*>(rows[i])->Msg());
    return messages;
}

void MsgCommandWinC::Report(const char* text, unsigned char type) const
{
    if (IsShown())
        vekApp->PopupMessage(text, shell, type);
    else
        vekApp->PopupMessage(text, type);
}

namespace {

// A command started for a dialog, kept until its completion.
struct CommandRunC {
    // Stays 0 until the process has started.
    int pid = 0;
    int number = -1;
    Widget shell = nullptr;
    StringC command;
    StringC file;  // empty: not the command's to remove
    // Only the two pointers are copied, so the strings must outlive the command; string literals
    // do.
    MsgCommandWinC::CommandVerbs verbs{};
    bool secret = false;  // holds a password: never traced or shown
};

// "Messages" for several in one file, else "Message N".
StringC WhichMessages(int number, bool capital)
{
    if (number < 0)
        return capital ? "Messages" : "messages";
    return StringC(capital ? "Message " : "message ") + number;
}

}  // namespace

void RemoveCommandFile(const StringC& file)
{
    Trace(1, "Unlinking temp file");
    unlink(file.data);
}

bool MsgCommandWinC::StartCommand(const StringC& command, const StringC& file, bool removeFile,
                                  int number, CommandVerbs verbs, bool secret, const char* subject)
{
    // The record belongs to the completion once the process runs; if the start fails, it is
    // deleted at the end of this method.
    auto* run = new CommandRunC;
    run->secret = secret;
    run->number = number;
    run->shell = shell;
    run->command = command;
    if (removeFile)
        run->file = file;
    run->verbs = verbs;
    CallbackEntryC completion(CommandDone, run);
    // An empty command is not passed to ForkIt: -ENOEXEC takes the place of its result, and the
    // failure takes the same path as any other start that gives no positive pid.
    int pid = command.length > 0 ? ForkIt(command.data, &completion, secret) : -ENOEXEC;
    if (pid > 0) {
        run->pid = pid;
        return true;
    }
    StringC text = StringC("Could not ") + verbs.infinitive + " ";
    // For the verb "print", number 7 gives "Could not print message 7", and -1 gives "Could not
    // print messages."; a subject replaces the message wording.
    if (subject) {
        text += subject;
        text += "\n";
    } else {
        text += WhichMessages(number, false);
        text += number < 0 ? ".\n" : "\n";
    }
    text += ForkItReport(command.data, pid, 0, secret);
    Report(text.data, XmDIALOG_ERROR);
    if (removeFile)
        RemoveCommandFile(file);
    delete run;
    return false;
}

// Runs when the process has ended, with callData pointing at its int status. It works from the
// record alone, reports only a nonzero status, and removes the file whether or not the command
// succeeded.
void MsgCommandWinC::CommandDone(void* callData, void* clientData)
{
    auto* run = static_cast<CommandRunC*>(clientData);
    int status = *static_cast<int*>(callData);
    // The first letter is printed apart to capitalize it: "filter" is traced as "Filter process
    // finished".
    Trace(1, "%c%s process finished", std::toupper(run->verbs.infinitive[0]),
          run->verbs.infinitive + 1);
    if (status != 0) {
        StringC text = WhichMessages(run->number, true) + " not " + run->verbs.participle + ".\n";
        text += ForkItReport(run->command.data, status, run->pid, run->secret);
        // Without an application object the report is dropped, but the file and the record are
        // still cleaned up.
        if (vekApp)
            vekApp->PopupMessage(text.data, run->shell, XmDIALOG_ERROR);
    }
    if (run->file.length > 0)
        RemoveCommandFile(run->file);
    delete run;
}

MsgItemC* RowOf(MsgC* message)
{
    return static_cast<MsgItemC*>(message->Item());
}
