/*
 * Turns the chosen messages into temporary files and starts the print command on them. DoPrint
 * picks the route: PrintMsg for one message, PrintParallel for a file and command each, or one
 * common file through PrintSerialPlain, or PrintSerialMime as soon as one message is MIME. The
 * plain routes here end in RunPrint, which chooses and expands the command and passes the file to
 * StartCommand. The cancelled flag is reset when DoPrint begins and looked at between messages and
 * at the end. Messages are marked printed once their command has started, not when it has
 * finished.
 */
#include "app/PrintWinC.h"

#include "app/MailAppC.h"
#include "app/MsgItemC.h"
#include "content/Mailcap.h"
#include "content/MailcapC.h"
#include "foundation/TempFile.h"
#include "foundation/Trace.h"
#include "proc/ForkIt.h"
#include "shell/Resources.h"
#include "storedialogs/LoginWinC.h"
#include "prefs/GeneralPrefC.h"
#include "windows/FetchProcC.h"

#include <Xm/MessageB.h>
#include <Xm/TextF.h>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

// One started print command, from ForkIt until its completion.

StringC NumberText(int number)
{
    return StringC() + number;
}

void MarkPrinted(MsgC* message)
{
    if (MsgItemC* row = RowOf(message))
        row->SetPrinted();
    else
        message->SetStatus(MSG_PRINTED, StatusStore::Write);
}

// By PrintOutput.
const char* const outputTypes[] = {"text/plain", "text/richtext", "text/enriched"};
// Like outputTypes, this is indexed by the value of PrintOutput, so a new kind of output needs an
// entry in both.
const char* const outputSubtypes[] = {"plain", "richtext", "enriched"};

}  // namespace

PrintWinC::PrintWinC(Widget parentWidget)
    : MsgCommandWinC("printWin", parentWidget, "printPB", DoPrintCB)
{
    // The preset goes in before the callback is added, since setting the string also calls the
    // valueChanged callbacks and would count as an edit by the user.
    XmTextFieldSetString(cmdTF, GeneralPrefs().printCommand.data);
    XtAddCallback(cmdTF, XmNvalueChangedCallback, CommandEditedCB, this);
    Widget app = vekApp->AppShell();
    singleText = GetStringResource(app, "printString", "Message sent to printer");
    severalText = GetStringResource(app, "multiPrintString", "Messages sent to printer");
}

// Retrievals started here would print into a dialog that is gone: at the
// exit every pending one ends; otherwise those of this dialog are let go.
PrintWinC::~PrintWinC()
{
    if (mailApp && mailApp->Exiting())
        EndPendingFetches();
    for (FetchProcC* record : PendingFetches())
        if (record->owner == this)
            record->done = nullptr;
}

void PrintWinC::DoPrintCB(Widget, XtPointer self, XtPointer)
{
    static_cast<PrintWinC*>(self)->DoPrint();
}

void PrintWinC::CommandEditedCB(Widget, XtPointer self, XtPointer)
{
    static_cast<PrintWinC*>(self)->commandEdited = true;
}

void PrintWinC::DoPrint()
{
    // The window is hidden and used again, so a cancellation of the previous job must not carry
    // over.
    cancelled = false;
    std::vector<MsgC*> messages = ChosenMessages();
    if (messages.empty()) {
        Report("Please select the messages to print.", XmDIALOG_ERROR);
        return;
    }
    bool ok = false;
    if (messages.size() == 1) {
        askFlag = true;
        ok = PrintMsg(messages.front());
    } else if (Parallel()) {
        ok = PrintParallel(messages);
    } else {
        askFlag = true;
        bool anyMime = false;
        for (MsgC* message : messages)
            anyMime = anyMime || message->IsMime();
        ok = anyMime ? PrintSerialMime(messages) : PrintSerialPlain(messages);
    }
    // Tested before ok, because PrintParallel can return true after a cancellation, and the status
    // text must not claim that everything was sent. With neither set the window stays open.
    if (cancelled) {
        Hide();
    } else if (ok) {
        mailApp->Broadcast(messages.size() == 1 ? singleText.data : severalText.data);
        Hide();
    }
}

bool PrintWinC::PrintMsg(MsgC* message)
{
    return message->IsMime() ? PrintMimeMsg(message) : PrintPlainMsg(message);
}

// Written through the descriptor that created the file, so nothing planted
// under its name can receive the message.
bool PrintWinC::PrintPlainMsg(MsgC* message)
{
    BusyCursor(true);
    StringC file;
    FILE* out = OpenTempFile(file, "prnt.");
    // When the file could not be opened, errno still holds the reason and nothing is written.
    bool ok = out && WritePlainMsg(out, message, BlankAfter::Omit);
    int error = errno;
    if (out && std::fclose(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        StringC text = out ? "Couldn't write temp file while printing message: "
                           : "Couldn't create temp file while printing message: ";
        // A negative number means the message has none to show, so the text ends without it.
        if (message->Number() >= 0)
            text += NumberText(message->Number());
        text += ".\n" + SystemErrorText(error ? error : EIO);
        if (out)
            unlink(file.data);
        Report(text.data, XmDIALOG_ERROR);
    } else if ((ok = RunPrint(file, PrintOutput::Plain, true, message->Number()))) {
        MarkPrinted(message);
    }
    BusyCursor(false);
    return ok;
}

// The header block and the body as the reading window shows them: values
// decoded, the body read from its charset label; the body ends a line.
bool PrintWinC::WritePlainMsg(FILE* out, MsgC* message, BlankAfter blank)
{
    StringC body;
    if (!WriteHeaderBlock(out, message, PrintOutput::Plain) || !message->GetBodyAsText(body))
        return false;
    // "Hi" becomes "Hi\n", and with BlankAfter::Add "Hi\n\n", so the next banner starts on a line
    // of its own. An empty body gets neither newline.
    if (body.length && body.data[body.length - 1] != '\n')
        body += "\n";
    if (blank == BlankAfter::Add && body.length)
        body += "\n";
    return body.length == 0 || std::fwrite(body.data, 1, body.length, out) == body.length;
}

// A message that fails does not stop the ones after it, but makes the result false. A cancellation
// ends the loop and leaves the result as it was, so callers have to look at cancelled as well.
bool PrintWinC::PrintParallel(const std::vector<MsgC*>& messages)
{
    BusyCursor(true);
    bool all = true;
    for (MsgC* message : messages) {
        if (cancelled)
            break;
        askFlag = true;
        if (!PrintMsg(message))
            all = false;
    }
    BusyCursor(false);
    return all;
}

// The banner, with the message's variables, stands before every message.
bool PrintWinC::WriteSerialFile(const std::vector<MsgC*>& messages, StringC& file, bool& created)
{
    FILE* out = OpenTempFile(file, "prnt.");
    // Lets the caller tell a file that could not be created from one that could not be written.
    created = out != nullptr;
    if (!out)
        return false;
    StringC banner = GetStringResource(shell, "messageBanner",
                                       "\n-----------------------------------\n");
    BlankAfter blank = BlankAfter::Add;
    bool ok = true;
    for (MsgC* message : messages) {
        if (banner.length > 0) {
            // A fresh copy for each message, as ReplaceVars changes the text in place and the
            // variables must still be there for the next one.
            StringC text(banner);
            message->ReplaceVars(text, false);
            ok = std::fwrite(text.data, 1, text.length, out) == text.length;
        }
        ok = ok && WritePlainMsg(out, message, blank);
        if (!ok)
            break;
    }
    int error = errno;
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        RemoveCommandFile(file);
        // Set last, because removing the file can change errno, and PrintSerialPlain builds its
        // warning from it.
        errno = error ? error : EIO;
    }
    return ok;
}

bool PrintWinC::PrintSerialPlain(const std::vector<MsgC*>& messages)
{
    BusyCursor(true);
    StringC file;
    bool created = false;
    bool ok = false;
    if (WriteSerialFile(messages, file, created)) {
        ok = RunPrint(file, PrintOutput::Plain, true, -1);
        if (ok)
            for (MsgC* message : messages)
                MarkPrinted(message);
    } else {
        StringC text = created ? "Could not write to temporary file for printing.\n"
                               : "Could not create temporary file for printing.\n";
        text += SystemErrorText(errno) + "\nWill attempt to print in parallel.";
        Report(text.data, XmDIALOG_WARNING);
        // The common file is gone by now, so every message starts again with a file of its own.
        ok = PrintParallel(messages);
    }
    BusyCursor(false);
    return ok;
}

StringC PrintWinC::PrintCommandFor(PrintOutput output) const
{
    // An edit that leaves just blanks does not count: the choice then falls to the mailcap entry
    // for the text subtype, and after that to the preferences.
    if (commandEdited) {
        StringC typed = CommandText();
        typed.Trim();
        if (typed.length > 0)
            return typed;
    }
    UpdateMailcap();
    MailcapC* entry = FindMailcapType("text", outputSubtypes[static_cast<int>(output)], nullptr);
    if (entry && entry->print.length > 0)
        return entry->print;
    return GeneralPrefs().printCommand;
}

bool PrintWinC::RunPrint(const StringC& file, PrintOutput output, bool removeFile, int number)
{
    // The type given to the expansion is that of the document written, which may differ from the
    // types of the parts inside it.
    StringC command = ExpandMailcapCommand(PrintCommandFor(output), file,
                                           outputTypes[static_cast<int>(output)]);
    return StartCommand(command, file, removeFile, number, {"print", "printed"});
}
