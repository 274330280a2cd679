// The questions a MIME print asks about its parts, and the retrieval of
// external bodies before they are printed, through the retrieval service
// the reading windows share.
// The message classes come before X's headers, whose macros (None, Status)
// would meet their names.
#include "mailstore/MsgC.h"
#include "app/PrintWinC.h"

#include "app/MailAppC.h"
#include "content/Mailcap.h"
#include "content/MailcapC.h"
#include "content/MimeCodes.h"
#include "content/MsgPartC.h"
#include "foundation/Trace.h"
#include "mailstore/LoginCache.h"
#include "proc/ForkIt.h"
#include "shell/ModalQuery.h"
#include "shell/Resources.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"
#include "storedialogs/LoginWinC.h"
#include "toolkit/QueryDialog.h"
#include "windows/FetchProcC.h"

#include <Xm/Frame.h>
#include <Xm/MessageB.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Completes a sentence already begun, so the text before it must not end in a full stop.
const char* const cannotRetrieve = ".\nThe file could not be retrieved.";
// The order carries meaning: ChosenIndex returns a position in this table, and AskPartQuery takes
// 2 and 3 as answers for all parts.
const char* const toggleNames[] = {"OneYesTB", "OneNoTB", "AllYesTB", "AllNoTB"};

StringC FileNameOf(const MsgPartC* part)
{
    StringC name;
    part->GetFileName(name);
    return name;
}

// The four choices of a part question under its message.
void AddChoices(Widget dialog, const char* prefix)
{
    Widget frame = XmCreateFrame(dialog, XtText("choiceFrame"), nullptr, 0);
    Arg args[2];
    XtSetArg(args[0], XmNorientation, XmVERTICAL);
    XtSetArg(args[1], XmNpacking, XmPACK_COLUMN);
    Widget radio = XmCreateRadioBox(frame, XtText("choiceRadio"), args, 2);
    for (int i = 0; i < 4; ++i) {
        // The prefix "print" gives "printOneYesTB". ChosenIndex rebuilds the same name, so both
        // need the same prefix.
        StringC name = StringC(prefix) + toggleNames[i];
        Widget toggle = XmCreateToggleButton(radio, name.data, nullptr, 0);
        // Only the first choice, yes for one part, starts out set; the last argument keeps
        // callbacks from running.
        XmToggleButtonSetState(toggle, i == 0, False);
        XtManageChild(toggle);
    }
    XtManageChild(radio);
    XtManageChild(frame);
}

// Which choice is set: 0 one yes, 1 one no, 2 all yes, 3 all no.
int ChosenIndex(Widget dialog, const char* prefix)
{
    for (int i = 0; i < 4; ++i) {
        // The leading asterisk lets the lookup find the toggle at any depth, here below the frame
        // and the radio box.
        StringC name = StringC("*") + prefix + toggleNames[i];
        Widget toggle = XtNameToWidget(dialog, name.data);
        if (toggle && XmToggleButtonGetState(toggle))
            return i;
    }
    // With no toggle found set, the answer is the default one, yes for this part.
    return 0;
}

}  // namespace

bool PrintWinC::AskPrintPart(MsgPartC* part, bool external)
{
    return AskPartQuery(printQueryWin, "printQueryWin", "print",
                        external ? "attachmentMsg" : "inclusionMsg", part);
}

bool PrintWinC::AskFetchPart(MsgPartC* part)
{
    return AskPartQuery(getQueryWin, "getQueryWin", "get", "messageString", part);
}

// Both questions share the ask flag and the answer for all.
bool PrintWinC::AskPartQuery(Widget& dialog, const char* name, const char* prefix,
                             const char* resource, MsgPartC* part)
{
    // An earlier answer for all is returned at once, without a dialog.
    if (!askFlag)
        return answerAll;
    // The dialog is built on first use and kept in the caller's widget, so the toggles get their
    // default state only here.
    if (!dialog) {
        dialog = MakeQueryDialog(name, &queryAnswer, nullptr, shell);
        AddChoices(dialog, prefix);
    }
    StringC text = GetStringResource(
        dialog, resource, std::strcmp(prefix, "get") == 0 ? "Retrieve $NAME" : "Print $NAME");
    text.ReplaceAll("$NAME", FileNameOf(part).data);
    // Any answer but OK ends the whole print, not just this part: RenderParts and PartLine stop
    // once cancelled is set.
    if (AskQuery(dialog, &queryAnswer, text, shell) != QUERY_OK) {
        cancelled = true;
        return false;
    }
    int chosen = ChosenIndex(dialog, prefix);
    // Choice 2 stores yes and choice 3 stores no for the questions still to come. With 3 this call
    // returns false, and so do later ones while the flag stays down.
    if (chosen >= 2) {
        askFlag = false;
        answerAll = chosen == 2;
    }
    return chosen == 0 || chosen == 2;
}

bool PrintWinC::AskSendToServer(MsgPartC* part)
{
    // One dialog and one answer serve all print windows, so the dialog is made without a shell,
    // and the asking window's shell is passed to AskQuery instead.
    static Widget dialog = nullptr;
    static int answer = QUERY_WAITING;
    if (!dialog)
        dialog = MakeQueryDialog("sendQueryWin", &answer, nullptr, nullptr);
    // Checked before the question, so the user is not asked to approve a message that has nowhere
    // to go.
    const CharSpanC* server = part->ParamValue(CharSpanC("server"));
    if (!server || !server->length) {
        Report("There is no mail server specified for this body part.", XmDIALOG_ERROR);
        return false;
    }
    StringC text = GetStringResource(dialog, "messageString",
                                     "Send following message to \"$SERVER\".\n\n$MESSAGE");
    text = SendRequestText(text, StringC(*server).data, part);
    return AskQuery(dialog, &answer, text, shell) == QUERY_OK;
}

bool PrintWinC::FetchLogin(MsgPartC* part)
{
    // Only FTP bodies need a login, and a part that already has a user is not asked about again.
    if (part->accessType != ACCESS_FTP || part->remoteUser.length)
        return true;
    const CharSpanC* site = part->ParamValue(CharSpanC("site"));
    if (!site || !site->length) {
        StringC text("The FTP site name was not specified for file: ");
        text += FileNameOf(part);
        text += cannotRetrieve;
        Report(text.data, XmDIALOG_ERROR);
        return false;
    }
    if (!loginWin)
        loginWin = std::make_unique<LoginWinC>(shell, "loginWin");
    StringC user, password;
    // Giving up the login cancels the whole print, whereas a missing site name fails this part
    // alone.
    if (!loginWin->QuerySite(StringC(*site), user, password)) {
        cancelled = true;
        return false;
    }
    part->remoteUser = user;
    part->remotePassword = password;
    return true;
}

// A local-file body is printed only after the user confirmed its full
// path, and only a regular file; nothing runs for it.
bool PrintWinC::FetchExternal(MsgPartC* part)
{
    // True means the body can be printed now. False covers a refusal, an error and a retrieval
    // just started; in the last case FinishedGet prints the part later.
    if (!part->NeedsFetch())
        return true;
    if (part->accessType == ACCESS_LOCAL_FILE) {
        // An earlier answer for all does not cover a local file: the flag is raised so that the
        // dialog appears for this part, then put back.
        bool saved = askFlag;
        askFlag = true;
        bool yes = AskFetchPart(part);
        askFlag = saved;
        struct stat info;
        // A missing file, a directory or a device fails here and gets the report below; a refusal
        // returns without one.
        if (yes && stat(part->dataFile.data ? part->dataFile.data : "", &info) == 0 &&
            S_ISREG(info.st_mode)) {
            part->userConfirmed = true;
            return true;
        }
        if (yes) {
            StringC text("Could not display file: \"");
            text += part->dataFile;
            text += "\".\nNot a regular file";
            Report(text.data, XmDIALOG_ERROR);
        }
        return false;
    }
    // The order spares needless questions: a part with a retrieval pending is not asked for a
    // login, and the mail server question comes only after both tests.
    if (PendingFetch(part) || !FetchLogin(part))
        return false;
    if (part->accessType == ACCESS_MAIL_SERVER && !AskSendToServer(part))
        return false;
    // The result changes nothing here, since the body is not yet there to print whether or not the
    // command started.
    StartFetchFor(part);
    return false;
}

bool PrintWinC::StartFetchFor(MsgPartC* part)
{
    // The retrieval command is the view command of the mailcap entry for message/external-body.
    // This is settled before the part's old file is touched.
    MailcapC* entry = FindMailcapType("message", "external-body", part);
    if (!entry || !entry->viewCommand.length) {
        StringC text = entry ? "The mailcap entry for message/external-body does not specify a "
                               "command for getting the file."
                             : "I could not find a mailcap entry for: message/external-body.";
        text += ".\nExternal files cannot be retrieved.";
        Report(text.data, XmDIALOG_ERROR);
        return false;
    }
    // An earlier file is deleted only if the part is marked as owning it. The name is cleared in
    // both cases, so a failure below leaves no stale one behind.
    if (part->dataFile.length && part->deleteDataFile)
        unlink(part->dataFile.data);
    part->dataFile = "";
    part->deleteDataFile = false;
    // Until StartFetch succeeds the record belongs to this method, so both failure returns below
    // delete it. After that it must live on for the completion.
    auto* record = new FetchProcC;
    record->part = part;
    record->owner = this;
    int fd = entry->MakeTempFile("prnt.", record->file);
    bool ok = fd >= 0;
    // errno is copied right after each call because close may change it before the report is made.
    int error = errno;
    // For a mail server the file carries the request to be sent, and a short write counts as
    // failure. For other access types it starts empty and receives the body.
    if (ok && part->accessType == ACCESS_MAIL_SERVER) {
        StringC request;
        part->GetText(request, nullptr, PartPieces::Body);
        ok = write(fd, request.data, request.length) == static_cast<ssize_t>(request.length);
        error = errno;
    }
    if (fd >= 0)
        close(fd);
    if (!ok) {
        StringC text("Could not write file \"");
        text += record->file;
        text += "\" to send to mail server.\n";
        text += std::strerror(error);
        text += cannotRetrieve;
        Report(text.data, XmDIALOG_ERROR);
        delete record;
        return false;
    }
    record->command = ExpandPartCommand(entry->viewCommand, part, record->file, &record->secret);
    // Runs when the command has ended. It captures this, so the window must still exist by then.
    record->done = [this](FetchProcC& done, int status) {
        FinishedGet(done.part, done.file, status, FetchCommandText(done), done.pid,
                    done.part->accessType == ACCESS_MAIL_SERVER);
        // FinishedGet has just given the file to the part, so the record must no longer treat it
        // as its own. A mail server's file held only the request and stays with the record.
        if (status == 0 && done.part->accessType != ACCESS_MAIL_SERVER)
            done.fileTaken = true;
    };
    // Zero or less means that no process was started; an expansion that came out empty gets such a
    // value without a try.
    int pid = record->command.length ? StartFetch(record) : -ENOEXEC;
    if (pid <= 0) {
        if (record->command.length)
            Report(ForkItReport(FetchCommandText(*record), pid, pid).data, XmDIALOG_ERROR);
        delete record;
        return false;
    }
    return true;
}

void PrintWinC::FinishedGet(MsgPartC* part, const StringC& file, int status, const char* command,
                            int pid, bool mailServer)
{
    StringC name = FileNameOf(part);
    Trace(1, "FinishedGet for file: %s", file.data ? file.data : "");
    // A mail server request ends here even on success, because the command only sent the request
    // and there is no body to print yet.
    if (status != 0 || mailServer) {
        StringC text("File \"");
        text += name;
        text += "\"";
        if (status != 0) {
            text += " could not be retrieved.\n";
            text += ForkItReport(command, status, pid);
            // The login may be what failed, so it is not kept for another try.
            if (part->accessType == ACCESS_FTP)
                ForgetPartLogin(*part);
        } else {
            text += " will arrive by mail at a later time.";
        }
        Report(text.data, XmDIALOG_ERROR);
        return;
    }
    // From here on the part owns the file, and StartFetchFor removes it before fetching the part
    // anew.
    part->dataFile = file;
    part->deleteDataFile = true;
    // With the window hidden, the user is told first, since printing would otherwise start
    // unannounced.
    if (!IsShown() && vekApp) {
        StringC text("File \"");
        text += name;
        text += "\" has arrived and will now be printed.";
        vekApp->PopupMessage(text.data, XmDIALOG_ERROR);
    }
    PrintPart(part);
}
