// Keeping a composition safe and filed: the derived Fcc name, the
// auto-save timer, clearing, and closing with its question, dead letter
// and the stopping of external editors.
// Before X's headers, whose None would stand for the Fcc type's.
#include "compose/FccName.h"

#include "windows/SendWinP.h"

#include "foundation/FileUtils.h"
#include "foundation/TempFile.h"
#include "foundation/Trace.h"
#include "foundation/shell/ModalQuery.h"
#include "foundation/shell/VekAppC.h"
#include "foundation/shell/XtText.h"
#include "mailstore/ShellExpand.h"
#include "prefs/ConfirmPrefC.h"
#include "prefs/MailPrefC.h"
#include "prefs/SendPrefC.h"
#include "richtext/MimeRichTextC.h"
#include "windows/SendWinC.h"

#include <Xm/MessageB.h>
#include <Xm/Protocols.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <unistd.h>

namespace {

StringC PlainText(MimeRichTextC* field)
{
    StringC text;
    field->GetString(text, RichForm::Plain);
    return text;
}

void AutoSaveTimeout(XtPointer self, XtIntervalId*)
{
    static_cast<SendWinP*>(self)->AutoSave();
}

void DoClearCB(Widget, XtPointer self, XtPointer)
{
    static_cast<SendWinP*>(self)->DoClear();
}

// One close question for every composition window.
Widget confirmCloseWin = nullptr;
int closeAnswer = QUERY_WAITING;

Widget ConfirmCloseDialog()
{
    if (confirmCloseWin)
        return confirmCloseWin;
    vekApp->BusyCursor(true);
    Arg args[2];
    Cardinal n = 0;
    XtSetArg(args[n], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL);
    n++;
    if (vekApp->questionPixmap) {
        XtSetArg(args[n], XmNsymbolPixmap, vekApp->questionPixmap);
        n++;
    }
    confirmCloseWin = XmCreateQuestionDialog(vekApp->appShell, XtText("confirmCloseWin"), args, n);
    XtAddCallback(confirmCloseWin, XmNokCallback, QueryAnswerCB, &closeAnswer);
    XtAddCallback(confirmCloseWin, XmNcancelCallback, QueryAnswerCB, &closeAnswer);
    XtUnmanageChild(XmMessageBoxGetChild(confirmCloseWin, XmDIALOG_HELP_BUTTON));
    XmAddWMProtocolCallback(XtParent(confirmCloseWin), vekApp->deleteWindowAtom, QueryCloseCB,
                            &closeAnswer);
    vekApp->BusyCursor(false);
    return confirmCloseWin;
}

}  // namespace

void SendWinP::UpdateFcc()
{
    fccName = StringC();
    MimeRichTextC* field = Field(HeaderRow::Fcc);
    if (!field)
        return;
    MailPrefC& mail = MailPrefs();
    StringC folder = mail.ExpandedFccFolder();
    StringC directory = mail.ExpandedFccFolderDir();
    AbbreviateFolderName(folder);
    AbbreviateFolderName(directory);
    StringC to = PlainText(Field(HeaderRow::To));
    fccName = FccName(static_cast<FccType>(mail.fccType), folder, directory, to, time(nullptr));
    field->SetString(fccName);
}

void SendWinP::RemoveAutoSave()
{
    if (autoSaveTimer)
        XtRemoveTimeOut(autoSaveTimer);
    autoSaveTimer = 0;
}

// The recorded timer goes first, so showing a shown window again does not
// leave a second timer running.
void SendWinP::ArmAutoSave()
{
    SendPrefC& prefs = SendPrefs();
    RemoveAutoSave();
    if (!prefs.composeAutoSave || prefs.composeAutoSaveRate <= 0)
        return;
    changeCount = 0;
    autoSaveTimer = XtAppAddTimeOut(vekApp->context,
                                    static_cast<unsigned long>(prefs.composeAutoSaveRate) * 1000,
                                    AutoSaveTimeout, this);
}

void SendWinP::AutoSave()
{
    autoSaveTimer = 0;
    SendPrefC& prefs = SendPrefs();
    if (!window->IsShown() || !prefs.composeAutoSave || prefs.composeAutoSaveRate <= 0)
        return;
    if (changeCount > 0 && editPid == 0 && spellPid == 0) {
        const StringC& dir = prefs.ExpandedAutoSaveDir();
        if (autoSaveFile.length > 0)
            unlink(autoSaveFile.data);
        bool ready = MakeDir(dir);
        if (!ready)
            window->PopupMessage(
                (StringC("Could not create directory: ") + dir + "\n" + SystemErrorText(errno))
                    .data,
                XmDIALOG_ERROR);
        if (ready && !autoSaveFile.StartsWith(dir)) {
            int fd = MakeTempFile(autoSaveFile, "comp.", dir.data);
            if (fd >= 0)
                close(fd);
        }
        if (ready && autoSaveFile.length > 0 &&
            SaveComposition(autoSaveFile.data, SaveMode::Append))
            window->ClearMessage();
        changeCount = 0;
    }
    autoSaveTimer = XtAppAddTimeOut(vekApp->context,
                                    static_cast<unsigned long>(prefs.composeAutoSaveRate) * 1000,
                                    AutoSaveTimeout, this);
}

void SendWinC::SetAutoSaveFile(const char* fileName)
{
    if (priv->autoSaveFile.length > 0)
        unlink(priv->autoSaveFile.data);
    priv->autoSaveFile = fileName ? fileName : "";
}

bool SendWinP::ConfirmClose()
{
    if (!ConfirmPrefs().confirmCloseSend || !vekApp->displayOpen || !window->Changed())
        return true;
    Widget dialog = ConfirmCloseDialog();
    window->VekMainWinC::Show();
    XtVaSetValues(XtParent(dialog), XmNtransientFor, window->Shell(), nullptr);
    int answer = QueryLoop(dialog, &closeAnswer);
    XSync(vekApp->display, False);
    return answer == QUERY_OK;
}

// SIGKILL to the process group the editor or checker leads.
void SendWinP::StopProcess(int& pid, const char* failure)
{
    if (pid == 0)
        return;
    Trace(1, "Killing process %d", pid);
    if (kill(-pid, SIGKILL) != 0)
        window->PopupMessage((StringC(failure) + SystemErrorText(errno)).data, XmDIALOG_ERROR);
    pid = 0;
}

bool SendWinC::Close(bool ask)
{
    if (!IsShown())
        return true;
    ClearMessage();
    SendWinP& p = *priv;
    if (IsPartEdit()) {
        if (ask && Changed() && !p.SaveComposition(nullptr, SaveMode::PartEdit))
            return false;
        p.ReleaseEditedIcon();
        p.editedMessage = nullptr;
        p.raw = false;
        p.UpdatePartEditSensitivity();
    } else if (!p.ConfirmClose()) {
        return false;
    }
    p.RemoveAutoSave();
    if (!IsPartEdit() && MailPrefs().saveOnInterrupt && Changed())
        p.SaveComposition(MailPrefs().ExpandedDeadLetterFile().data, SaveMode::DeadLetter);
    for (SendWinC* child : p.children)
        if (child->IsShown())
            child->Close(false);
    p.StopProcess(p.editPid, "Could not kill edit process: ");
    p.StopProcess(p.spellPid, "Could not kill spell-check process: ");
    p.ResetAfterClose();
    modified = false;
    Hide();
    return true;
}

// What a closed window gives up, so that its next use starts clean.
void SendWinP::ResetAfterClose()
{
    body->Clear();
    body->SetTextType(RichTextType::Enriched);
    for (unsigned i = 0; i < resendFiles.Size(); i++)
        unlink(resendFiles[i]->data);
    resendFiles = StringListC();
    SetResendMode(false);
    if (window->IsReply() || window->IsForward() || window->IsResend())
        window->kind = SendKind::New;
    referencedMessages.RemoveAll();
    multipartType = ContainerType::Mixed;
    if (autoSaveFile.length > 0)
        unlink(autoSaveFile.data);
}

void SendWinP::Clear()
{
    if (window->IsPartEdit() || window->IsEmpty()) {
        if (window->IsPartEdit())
            DoClear();
        return;
    }
    if (!ConfirmPrefs().confirmClearSend) {
        DoClear();
        return;
    }
    if (!clearWin) {
        window->BusyCursor(true);
        Arg args[2];
        Cardinal n = 0;
        XtSetArg(args[n], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL);
        n++;
        if (vekApp->questionPixmap) {
            XtSetArg(args[n], XmNsymbolPixmap, vekApp->questionPixmap);
            n++;
        }
        clearWin = XmCreateQuestionDialog(window->Shell(), XtText("clearWin"), args, n);
        XtAddCallback(clearWin, XmNokCallback, DoClearCB, this);
        XtAddCallback(clearWin, XmNhelpCallback, VekAppC::DoHelp, XtText("helpcard"));
        window->BusyCursor(false);
    }
    XtManageChild(clearWin);
}

void SendWinP::DoClear()
{
    for (SendWinC* child : children)
        if (child->IsShown())
            child->Close(false);
    body->Clear();
    multipartType = ContainerType::Mixed;
    if (window->IsPartEdit()) {
        headerText->Clear();
        window->modified = true;
        return;
    }
    if (!window->IsComment())
        Field(HeaderRow::To)->Clear();
    Field(HeaderRow::Subject)->Clear();
    Field(HeaderRow::Cc)->Clear();
    Field(HeaderRow::Bcc)->Clear();
    UpdateFcc();
    Field(HeaderRow::Other)->SetString(MailPrefs().additionalHeaders);
    window->modified = false;
}
