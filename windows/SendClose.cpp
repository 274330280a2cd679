// Keeping a composition safe and filed: the derived Fcc name, the
// auto-save timer, clearing, and closing with its question, dead letter
// and the stopping of external editors.
// Before X's headers, whose None would stand for the Fcc type's.
#include "compose/FccName.h"

#include "windows/SendWinP.h"

#include "foundation/FileUtils.h"
#include "foundation/TempFile.h"
#include "foundation/Trace.h"
#include "shell/ModalQuery.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"
#include "proc/EditProcC.h"
#include "mailstore/ShellExpand.h"
#include "prefs/ConfirmPrefC.h"
#include "prefs/MailPrefC.h"
#include "prefs/SendPrefC.h"
#include "richtext/MimeRichTextC.h"
#include "toolkit/ShowDialogOver.h"
#include "windows/SendWinC.h"

#include <Xm/MessageB.h>
#include <Xm/Protocols.h>

#include <cerrno>
#include <cstdio>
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

// A loaded or hand-typed Fcc stays until the user clears it: the name is
// derived only into an empty field or over the name derived last.
void SendWinP::UpdateFcc()
{
    MimeRichTextC* field = Field(HeaderRow::Fcc);
    if (!field)
        return;
    StringC shown = PlainText(field);
    shown.Trim();
    bool derived = shown.length == 0 || shown.Equals(fccName);
    MailPrefC& mail = MailPrefs();
    StringC folder = mail.ExpandedFccFolder();
    StringC directory = mail.ExpandedFccFolderDir();
    AbbreviateFolderName(folder);
    AbbreviateFolderName(directory);
    StringC to = PlainText(Field(HeaderRow::To));
    fccName = FccName(static_cast<FccType>(mail.fccType), folder, directory, to, time(nullptr));
    if (derived)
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
    // A failed write keeps the count, so the next tick tries again.
    if (changeCount > 0 && editPid == 0 && spellPid == 0 && WriteAutoSaveFile()) {
        window->ClearMessage();
        changeCount = 0;
    }
    autoSaveTimer = XtAppAddTimeOut(vekApp->context,
                                    static_cast<unsigned long>(prefs.composeAutoSaveRate) * 1000,
                                    AutoSaveTimeout, this);
}

// The composition replaces the auto-save file whole, so that a crash at
// any moment leaves the previous copy or this one.
bool SendWinP::WriteAutoSaveFile()
{
    const StringC& dir = SendPrefs().ExpandedAutoSaveDir();
    if (!MakeDir(dir)) {
        ShowError(StringC("Could not create directory: ") + dir + "\n" + SystemErrorText(errno));
        return false;
    }
    if (autoSaveFile.length == 0 || !autoSaveFile.StartsWith(dir)) {
        int fd = MakeTempFile(autoSaveFile, "comp.", dir.data);
        if (fd < 0) {
            ShowError(StringC("Could not create a file in ") + dir + "\n" + SystemErrorText(errno));
            return false;
        }
        close(fd);
    }
    return SaveComposition(autoSaveFile.data, SaveMode::AutoSave);
}

// An error the user must see; once the display is gone, on the error
// stream.
void SendWinP::ShowError(const StringC& text)
{
    if (vekApp->displayOpen)
        window->PopupMessage(text.data, XmDIALOG_ERROR);
    else
        fprintf(stderr, "%s\n", text.data);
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

// Closing must not lose what an editor or checker saved so far: a changed
// file comes into the body first; then the process group is ended.
void SendWinP::TakeBackExternalText()
{
    std::vector<int> pids;
    auto takeBack = [&](int& pid, const StringC& file, const FileLookT& look) {
        if (pid == 0)
            return;
        if (!SameLook(LookAtFile(file.data), look))
            EditedFileChanged(file.data);
        Trace(1, "Killing process %d", pid);
        pids.push_back(pid);
        unlink(file.data);
        pid = 0;
    };
    takeBack(editPid, editFile, editLook);
    takeBack(spellPid, spellFile, spellLook);
    if (pids.empty())
        return;
    EndEditProcs(pids, 2000);
    SetExternalEditSensitive(true);
}

// The dead letter, or failing that an up-to-date auto-save copy that is
// kept for the next start; false when neither could be written.
bool SendWinP::SaveDeadLetter()
{
    if (SaveComposition(MailPrefs().ExpandedDeadLetterFile().data, SaveMode::DeadLetter))
        return true;
    if (!WriteAutoSaveFile())
        return false;
    ShowError(
        StringC("The composition could not be added to the dead letter file and was kept in ") +
        autoSaveFile + ".");
    // The copy now belongs to the next start, not to this window.
    autoSaveFile.Clear();
    return true;
}

bool SendWinC::Close(bool ask, bool forced)
{
    if (!IsShown())
        return true;
    ClearMessage();
    SendWinP& p = *priv;
    if (IsPartEdit()) {
        if (!forced && ask && Changed() && !p.SaveComposition(nullptr, SaveMode::PartEdit))
            return false;
    } else if (!forced && !p.ConfirmClose()) {
        return false;
    }
    p.TakeBackExternalText();
    // A forced close cannot ask or save back: a changed part edit goes to
    // the dead letter like any composition.
    bool deadLetter = (!IsPartEdit() || forced) && MailPrefs().saveOnInterrupt && Changed();
    if (deadLetter && !p.SaveDeadLetter() && !forced) {
        p.ShowError("The composition could not be saved to the dead letter file or kept in the "
                    "auto-save directory; the window stays open.");
        return false;
    }
    if (IsPartEdit()) {
        p.ReleaseEditedIcon();
        p.editedMessage = nullptr;
        p.raw = false;
        p.UpdatePartEditSensitivity();
    }
    p.RemoveAutoSave();
    for (SendWinC* child : p.children)
        if (child->IsShown())
            child->Close(false, forced);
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
    ForgetRuns();
    DropUnsentSet();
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
    ShowDialogOver(clearWin, window->Shell());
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
    // A cleared window derives its Fcc again, whatever was typed there.
    Field(HeaderRow::Fcc)->Clear();
    UpdateFcc();
    Field(HeaderRow::Other)->SetString(MailPrefs().additionalHeaders);
    window->modified = false;
    ForgetRuns();
}
