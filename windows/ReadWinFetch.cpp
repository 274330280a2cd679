// Retrieving an external body for a reading window: the login for ftp, the
// mail-server request, the retrieval command run in the background while
// the icon animates, and its end, which continues the operation that asked
// for the data in whatever window shows the part by then.
// The message classes come before X's headers, whose macros (None, Status)
// would meet their names.
#include "mailstore/MsgC.h"
#include "windows/ReadWinP.h"

#include "content/Mailcap.h"
#include "content/MailcapC.h"
#include "content/MimeCodes.h"
#include "content/MsgPartC.h"
#include "foundation/Trace.h"
#include "mailstore/LoginCache.h"
#include "proc/ForkIt.h"
#include "shell/VekAppC.h"
#include "storedialogs/LoginWinC.h"
#include "windows/FetchProcC.h"
#include "windows/ReadIconC.h"
#include "windows/ReadWinC.h"

#include <Xm/MessageB.h>

#include <cerrno>
#include <fcntl.h>
#include <cstring>
#include <unistd.h>

namespace {

const char* const notRetrieved = ".\nThe file could not be retrieved.";

StringC FileNameOf(MsgPartC* part)
{
    StringC name;
    part->GetFileName(name);
    return name;
}

// The completion of a reading window's retrieval.
void FetchDone(FetchProcC& record, int status)
{
    MsgPartC* part = record.part;
    ReadWinP* contents = record.contents;
    ReadIconC* icon = contents ? contents->IconOf(record.iconSerial) : nullptr;
    StringC name = FileNameOf(part);
    Trace(1, "FetchDone for file: %s", name.data ? name.data : "");
    if (icon)
        icon->StopAnimation();
    ReadWinC* window = contents ? contents->window : nullptr;
    bool mailServer = part->accessType == ACCESS_MAIL_SERVER;
    bool onScreen = window && window->IsShown() && icon;
    if (!onScreen || status != 0 || mailServer) {
        StringC text("File \"");
        text += name;
        text += "\"";
        if (status != 0) {
            text += " could not be retrieved.\n";
            text += ForkItReport(FetchCommandText(record), status, record.pid);
        } else if (mailServer) {
            text += " will arrive by mail at a later time.";
        } else {
            text += " has arrived.";
        }
        if (window && window->IsShown())
            window->PopupMessage(text.data, XmDIALOG_ERROR);
        else if (vekApp)
            vekApp->PopupMessage(text.data, XmDIALOG_ERROR);
    }
    if (status == 0 && !mailServer) {
        part->dataFile = record.file;
        part->deleteDataFile = !record.userFile;
        record.fileTaken = true;
        if (icon && record.completion)
            record.completion(icon, contents);
        else if (icon)
            icon->Deselect();
    } else {
        if (status != 0 && part->accessType == ACCESS_FTP)
            ForgetPartLogin(*part);
        if (icon)
            icon->Deselect();
    }
}

// Writes the request text of a mail-server body into the target; false
// after a message.
bool WriteRequest(ReadWinC* window, MsgPartC* part, int fd, const StringC& file)
{
    StringC request;
    part->GetText(request, nullptr, PartPieces::Body);
    bool ok = fd >= 0;
    for (unsigned done = 0; ok && done < request.length;) {
        ssize_t n = write(fd, request.data + done, request.length - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<unsigned>(n);
    }
    if (ok)
        return true;
    StringC text("Could not write file \"");
    text += file;
    text += "\" to send to mail server.\n";
    text += std::strerror(errno);
    text += notRetrieved;
    window->PopupMessage(text.data, XmDIALOG_ERROR);
    return false;
}

}  // namespace

void ReadWinP::AdoptFetch(ReadIconC* icon)
{
    FetchProcC* record = PendingFetch(icon->part);
    if (!record || !record->done)
        return;
    record->contents = this;
    record->iconSerial = icon->serial;
    icon->Select();
    icon->Animate(RetrievalPixmaps(icon));
}

// Every failure leaves the icon closed; the question comes first so that
// nothing is contacted before the user agreed.
void ReadWinP::FetchPart(ReadIconC* icon, const char* file, FetchFollowUpFn completion, bool asked)
{
    MsgPartC* part = icon->part;
    if (PendingFetch(part))
        return;
    icon->Select();
    if (part->accessType == ACCESS_INLINE || part->accessType == ACCESS_LOCAL_FILE) {
        bool ready = part->accessType == ACCESS_LOCAL_FILE && ConfirmLocalFile(part);
        if (ready && completion)
            completion(icon, this);
        else
            icon->Deselect();
        return;
    }
    const char* resource = part->NeedsFetch() ? "getString" : "getAgainString";
    if (!asked && !AskRetrieve(part, resource)) {
        icon->Deselect();
        return;
    }
    if (!FetchLogin(part) || (part->accessType == ACCESS_MAIL_SERVER && !AskSendRequest(part))) {
        icon->Deselect();
        return;
    }
    auto* record = PrepareFetch(part, file);
    if (!record) {
        icon->Deselect();
        return;
    }
    record->contents = this;
    record->iconSerial = icon->serial;
    record->completion = completion;
    record->done = FetchDone;
    int pid = StartFetch(record);
    if (pid <= 0) {
        window->PopupMessage(ForkItReport(FetchCommandText(*record), pid, pid).data,
                             XmDIALOG_ERROR);
        delete record;
        icon->Deselect();
        return;
    }
    icon->Animate(RetrievalPixmaps(icon));
}

// An ftp body without a user name asks for one and a password for its site.
bool ReadWinP::FetchLogin(MsgPartC* part)
{
    if (part->accessType != ACCESS_FTP || part->remoteUser.length)
        return true;
    const CharSpanC* site = part->ParamValue(CharSpanC("site"));
    if (!site || !site->length) {
        StringC text("The FTP site name was not specified for file: ");
        text += FileNameOf(part);
        text += notRetrieved;
        window->PopupMessage(text.data, XmDIALOG_ERROR);
        return false;
    }
    if (!loginWin)
        loginWin = std::make_unique<LoginWinC>(window->Shell(), "loginWin");
    StringC user, password;
    if (!loginWin->QuerySite(StringC(*site), user, password))
        return false;
    part->remoteUser = user;
    part->remotePassword = password;
    return true;
}

// The record for the retrieval command, its target made and, for a
// mail-server body, the request written; null after a message.
FetchProcC* ReadWinP::PrepareFetch(MsgPartC* part, const char* file)
{
    MailcapC* entry = FindMailcapType("message", "external-body", part);
    if (!entry || !entry->viewCommand.length) {
        StringC text = entry ? "The mailcap entry for message/external-body does "
                               "not specify a command for getting the file"
                             : "I could not find a mailcap entry for: message/external-body";
        text += notRetrieved;
        window->PopupMessage(text.data, XmDIALOG_ERROR);
        return nullptr;
    }
    if (part->dataFile.length && part->deleteDataFile)
        unlink(part->dataFile.data);
    if (part->dataFile.length) {
        part->dataFile = "";
        part->deleteDataFile = false;
    }
    auto* record = new FetchProcC;
    record->part = part;
    int fd = -1;
    if (file && *file) {
        record->file = file;
        record->userFile = true;
        if (part->accessType == ACCESS_MAIL_SERVER)
            fd = open(file, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    } else {
        fd = entry->MakeTempFile("ext.", record->file);
    }
    bool ok = part->accessType != ACCESS_MAIL_SERVER ||
              WriteRequest(window, part, fd, record->file);
    if (fd >= 0)
        close(fd);
    record->command = ExpandPartCommand(entry->viewCommand, part, record->file, &record->secret);
    if (!ok || !record->command.length) {
        delete record;
        return nullptr;
    }
    return record;
}
