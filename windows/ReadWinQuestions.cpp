// The questions a reading window asks about a part: what to do with a part
// no mailcap entry fits, whether to retrieve an external body, whether to
// send a mail-server request, and whether to use a local file.  Each dialog
// exists once for the program and is made over the window that asks first.
// The message classes come before X's headers, whose macros (None, Status)
// would meet their names.
#include "mailstore/MsgC.h"
#include "windows/ReadWinP.h"

#include "content/MimeCodes.h"
#include "content/MsgPartC.h"
#include "shell/ModalQuery.h"
#include "shell/Resources.h"
#include "toolkit/QueryDialog.h"
#include "windows/FetchProcC.h"
#include "windows/ReadIconC.h"
#include "windows/ReadWinC.h"

#include <Xm/MessageB.h>

#include <cstring>

namespace {

const char* const defaultRetrieveText = "Retrieve $NAME?";

const char* AccessText(int accessType)
{
    switch (accessType) {
    case ACCESS_LOCAL_FILE:
        return "local-file";
    case ACCESS_ANON_FTP:
        return "anon-ftp";
    case ACCESS_FTP:
        return "ftp";
    case ACCESS_TFTP:
        return "tftp";
    case ACCESS_MAIL_SERVER:
        return "mail-server";
    default:
        return "";
    }
}

StringC ParamText(const MsgPartC* part, const char* name)
{
    const CharSpanC* value = part->ParamValue(CharSpanC(name));
    return value ? StringC(*value) : StringC("");
}

// Takes out every line that holds the placeholder, with its line end.
void RemoveLinesWith(StringC& text, const char* placeholder)
{
    while (const char* at = text.Find(CharSpanC(placeholder), 0, true)) {
        unsigned start = static_cast<unsigned>(at - text.data);
        while (start > 0 && text.data[start - 1] != '\n')
            start--;
        const char* lineEnd = text.Find('\n', start);
        unsigned end = lineEnd ? static_cast<unsigned>(lineEnd - text.data) + 1 : text.length;
        // The last line goes with the line end before it.
        if (!lineEnd && start > 0)
            start--;
        text(start, end - start) = "";
    }
}

// Puts value in place of every placeholder, or on a line of its own after
// the text when the text has none, so the question always says where the
// data comes from; a line about a value there is none of (a site's file
// without a directory) is left out.
void PutValue(StringC& text, const char* placeholder, const char* label, const StringC& value,
              bool needed)
{
    if (value.length == 0) {
        RemoveLinesWith(text, placeholder);
        return;
    }
    if (text.Find(CharSpanC(placeholder), 0, true)) {
        text.ReplaceAll(placeholder, value.data ? value.data : "");
        return;
    }
    if (!needed)
        return;
    text += "\n";
    text += label;
    text += value;
}

void ForgetDialogCB(Widget, XtPointer slot, XtPointer)
{
    *static_cast<Widget*>(slot) = nullptr;
}

// One dialog for the program, made over the shell of the window that asks
// first; should that window go, the next question makes a new one.
Widget SharedDialog(Widget& slot, const char* name, int* answer, const char* extra, Widget parent)
{
    if (!slot) {
        slot = MakeQueryDialog(name, answer, extra, parent);
        XtAddCallback(slot, XmNdestroyCallback, ForgetDialogCB, &slot);
    }
    return slot;
}

}  // namespace

bool ReadWinP::AskRetrieve(MsgPartC* part, const char* resource)
{
    static Widget dialog = nullptr;
    static int answer = QUERY_WAITING;
    SharedDialog(dialog, "getQueryWin", &answer, nullptr, window->Shell());
    StringC name;
    part->GetFileName(name);
    StringC text = GetStringResource(dialog, resource, defaultRetrieveText);
    text.ReplaceAll("$NAME", name.data ? name.data : "");
    int access = part->accessType;
    bool remoteFile = access != ACCESS_MAIL_SERVER && access != ACCESS_LOCAL_FILE;
    StringC site = access == ACCESS_MAIL_SERVER ? ParamText(part, "server")
                   : remoteFile                 ? ParamText(part, "site")
                                                : StringC("this computer");
    StringC directory = remoteFile ? ParamText(part, "directory") : StringC("");
    if (access == ACCESS_LOCAL_FILE) {
        const char* slash = std::strrchr(name.data ? name.data : "", '/');
        directory = slash ? StringC(
                                CharSpanC(name.data, static_cast<unsigned>(slash - name.data) + 1))
                          : StringC(".");
    }
    PutValue(text, "$ACCESS", "Access type: ", StringC(AccessText(access)), true);
    PutValue(text, "$SITE", access == ACCESS_MAIL_SERVER ? "Server: " : "Site: ", site,
             access != ACCESS_LOCAL_FILE);
    PutValue(text, "$DIR", "Directory: ", directory, remoteFile);
    return AskQuery(dialog, &answer, text, window->Shell()) == QUERY_OK;
}

bool ReadWinP::AskSendRequest(MsgPartC* part)
{
    static Widget dialog = nullptr;
    static int answer = QUERY_WAITING;
    SharedDialog(dialog, "sendQueryWin", &answer, nullptr, window->Shell());
    StringC text = GetStringResource(dialog, "messageString",
                                     "Send following message to \"$SERVER\".\n\n$MESSAGE");
    StringC server = ParamText(part, "server");
    if (!server.length) {
        window->PopupMessage("There is no mail server specified for this body part.",
                             XmDIALOG_ERROR);
        return false;
    }
    text = SendRequestText(text, server.data, part);
    return AskQuery(dialog, &answer, text, window->Shell()) == QUERY_OK;
}

bool ReadWinP::ConfirmLocalFile(MsgPartC* part)
{
    if (!part->userConfirmed) {
        if (!AskRetrieve(part, "getString"))
            return false;
        part->userConfirmed = true;
    }
    if (CheckReadable(part->dataFile))
        return true;
    part->userConfirmed = false;
    return false;
}

void ReadWinP::AskNoMailcap(ReadIconC* icon)
{
    static Widget dialog = nullptr;
    static int answer = QUERY_WAITING;
    SharedDialog(dialog, "noMailcapWin", &answer, "textPB", window->Shell());
    noMailcapIcon = icon;
    StringC text("I could not find a mailcap entry for: ");
    text += icon->part->typeText;
    text += "\nWould you like to save it to a file or display it as text?";
    int given = AskQuery(dialog, &answer, text, window->Shell());
    ReadIconC* waiting = noMailcapIcon;
    noMailcapIcon = nullptr;
    if (!waiting)
        return;
    if (given == QUERY_OK) {
        waiting->Deselect();
        popupIcon = waiting;
        SavePart();
    } else if (given == QUERY_NO) {
        waiting->Animate(DisplayPixmaps(waiting));
        ShowAsText(waiting);
    } else {
        waiting->Deselect();
    }
}

bool ReadWinP::AskManyViewers(int count)
{
    static Widget dialog = nullptr;
    static int answer = QUERY_WAITING;
    SharedDialog(dialog, "manyViewersWin", &answer, nullptr, window->Shell());
    StringC text = GetStringResource(dialog, "messageString", "Open all $COUNT parts at once?");
    text.ReplaceAll("$COUNT", (StringC() + count).data);
    return AskQuery(dialog, &answer, text, window->Shell()) == QUERY_OK;
}
