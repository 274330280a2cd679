/*
 * Runs the user's command over the chosen messages. DoPipe checks the command and the selection,
 * then sends a single message through PipeOne and several through PipeParallel or PipeSerial. On
 * each route WriteFile makes the temporary file before RunFilter starts the command on it, and
 * messages are marked filtered only after that start succeeded.
 */
#include "app/PipeWinC.h"

#include "app/MailAppC.h"
#include "app/MsgItemC.h"
#include "content/Mailcap.h"
#include "foundation/TempFile.h"
#include "proc/ForkIt.h"
#include "shell/WidgetColors.h"

#include <Xm/MessageB.h>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

// One started command, from ForkIt until its completion.

StringC NumberText(int number)
{
    return StringC() + number;
}

// A message that has a row is marked through the row, any other directly.
void MarkFiltered(MsgC* message)
{
    if (MsgItemC* row = RowOf(message))
        row->SetFiltered();
    else
        message->SetFiltered();
}

}  // namespace

StringC FilterCommandText(const char* text)
{
    StringC command(text ? text : "");
    command.Trim();
    // Each cut can uncover further blanks and another bar, hence the trim inside the loop: " | |
    // sort " becomes "| | sort", then "| sort", then "sort". A field of nothing but bars and
    // blanks ends up empty, which DoPipe refuses.
    while (command.StartsWith('|')) {
        command.CutHead(1);
        command.Trim();
    }
    return command;
}

PipeWinC::PipeWinC(Widget parentWidget)
    : MsgCommandWinC("pipeWin", parentWidget, "pipePB", DoPipeCB)
{
}

PipeWinC::~PipeWinC() = default;

void PipeWinC::DoPipeCB(Widget, XtPointer self, XtPointer)
{
    static_cast<PipeWinC*>(self)->DoPipe();
}

void PipeWinC::DoPipe()
{
    if (FilterCommandText(CommandText().data).length == 0) {
        SetInvalidColors(cmdTF, true, true);
        Report("Please enter a filter command.", XmDIALOG_ERROR);
        return;
    }
    std::vector<MsgC*> messages = ChosenMessages();
    if (messages.empty()) {
        Report("Please select the messages to filter.", XmDIALOG_ERROR);
        return;
    }
    BusyCursor(true);
    bool ok = false;
    const char* result = "Messages passed to filter.";
    // A single message goes this way whatever Parallel() says. PipeOne leaves the marking to its
    // caller.
    if (messages.size() == 1) {
        ok = PipeOne(messages.front());
        if (ok)
            MarkFiltered(messages.front());
        result = "Message passed to filter.";
    } else {
        ok = Parallel() ? PipeParallel(messages) : PipeSerial(messages);
    }
    if (ok) {
        mailApp->Broadcast(result);
        Hide();
    }
    BusyCursor(false);
}

// The file goes to the command by name, but is written through the
// descriptor that created it, so nothing planted under its name between
// making and writing can receive the message.
bool PipeWinC::WriteFile(const std::vector<MsgC*>& messages, BlankAfter blank, StringC& file,
                         bool& created)
{
    FILE* out = OpenTempFile(file, "pipe.");
    created = out != nullptr;
    if (!out)
        return false;
    bool ok = true;
    for (MsgC* message : messages) {
        ok = message->Write(out, HeaderChoice(), StatusLine::Add, blank, FromLines::Copy);
        if (!ok)
            break;
    }
    // The write's error is saved before fclose can overwrite it. Closing flushes the buffer, so a
    // failed close also means an incomplete file, but its error counts only when the writing
    // itself went well.
    int error = errno;
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // errno is set last because unlink may change it, and EIO replaces 0 so that callers have an
    // error to show.
    if (!ok) {
        unlink(file.data);
        errno = error ? error : EIO;
    }
    return ok;
}

bool PipeWinC::PipeOne(MsgC* message)
{
    StringC file;
    bool created = false;
    if (!WriteFile({message}, BlankAfter::Omit, file, created)) {
        StringC text = created ? StringC("Couldn't write temp file while filtering message: ")
                               : StringC("Couldn't create temp file while filtering message: ");
        text += NumberText(message->Number()) + ".\n" + SystemErrorText(errno);
        Report(text.data, XmDIALOG_ERROR);
        return false;
    }
    return RunFilter(file, message->Number());
}

bool PipeWinC::PipeParallel(const std::vector<MsgC*>& messages)
{
    // One failure does not stop the loop: the remaining messages are still tried and those started
    // keep their mark, while the false result keeps the dialog open.
    bool all = true;
    for (MsgC* message : messages) {
        if (PipeOne(message))
            MarkFiltered(message);
        else
            all = false;
    }
    return all;
}

bool PipeWinC::PipeSerial(const std::vector<MsgC*>& messages)
{
    StringC file;
    bool created = false;
    // Without a common file each message gets a file of its own, and the outcome of that attempt,
    // marks included, becomes the result.
    if (!WriteFile(messages, BlankAfter::Add, file, created)) {
        StringC text = created ? "Could not write to temporary file for filtering.\n"
                               : "Could not create temporary file for filtering.\n";
        text += SystemErrorText(errno) + "\nWill attempt to filter in parallel.";
        Report(text.data, XmDIALOG_WARNING);
        return PipeParallel(messages);
    }
    // One start covers all the messages, so either all of them are marked or none.
    if (!RunFilter(file, -1))
        return false;
    for (MsgC* message : messages)
        MarkFiltered(message);
    return true;
}

bool PipeWinC::RunFilter(const StringC& file, int number)
{
    StringC command = ExpandMailcapCommand(FilterCommandText(CommandText().data), file, "");
    return StartCommand(command, file, true, number, {"filter", "filtered"});
}
