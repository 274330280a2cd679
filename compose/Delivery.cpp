/*
 * Builds a shell command for the mailer from quoted recipients and a redirected message file, runs
 * it, and settles what becomes of the files. RunDelivery either blocks until the command ends or
 * forks it with a DeliveryC record. A record is listed in Running() by NewRecord and deleted by
 * Finish. While RunWatched waits, Ended merely notes the result in the record; otherwise Ended
 * passes it to SendComplete, which reports, removes files and finishes. At program end,
 * LeaveRunningDeliveries copies messages still under way to the dead letter.
 */
#include "compose/Delivery.h"

#include "compose/CompositionSaver.h"
#include "compose/RecipientsC.h"
#include "compose/SendHostC.h"
#include "compose/SendSettingsC.h"
#include "foundation/FileUtils.h"
#include "foundation/MessageReporterC.h"
#include "foundation/ProcessSwitches.h"
#include "foundation/ShellQuote.h"
#include "foundation/TempFile.h"
#include "proc/ForkIt.h"
#include "proc/SafeSystem.h"

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <unistd.h>
#include <vector>

// Must stay one whole line with its newline, because AppendToDeadLetter writes it as it stands
// ahead of the message's own header lines.
const char* const leftDeliveryNote =
    "X-Delivery-Note: still being sent when the program ended; it may have been delivered\n";

namespace {

// Every delivery from its start to its end.
std::vector<DeliveryC*>& Running()
{
    // Holds plain pointers: a record deleted without being taken out here would leave the counting
    // functions reading freed memory.
    static std::vector<DeliveryC*> running;
    return running;
}

DeliveryC* NewRecord(const StringC& command, const char* file1, const char* file2,
                     bool removeFile1, bool removeFile2,
                     const std::shared_ptr<DeliveryEndC>& end)
{
    auto* record = new DeliveryC;
    record->command = command;
    // A name is stored when its file is to be removed, and stays empty otherwise. The dead-letter
    // code also reads removeFirst, so a file the caller keeps is not copied there.
    if (removeFile1 && file1)
        record->removeFirst = file1;
    if (removeFile2 && file2)
        record->removeSecond = file2;
    record->end = end;
    // Each Hold is answered by one Release, from Finish or from LeaveRunningDeliveries.
    if (end)
        end->Hold();
    Running().push_back(record);
    return record;
}

// The record's end hears how it went; the record goes.
void Finish(DeliveryC* record, bool ok)
{
    // The record is unlisted and deleted before Release runs, so whatever Release sets off no
    // longer finds this delivery in the list. The caller must not touch record afterwards.
    std::vector<DeliveryC*>& running = Running();
    running.erase(std::remove(running.begin(), running.end(), record), running.end());
    std::shared_ptr<DeliveryEndC> end = std::move(record->end);
    delete record;
    if (end)
        end->Release(ok);
}

// Ordered by the sysexits exit codes 64 to 77, so an entry's place is its code minus 64. Adding or
// moving one shifts the meaning of those after it.
const char* const exitTexts[] = {
    "Command line usage error", "Data format error",
    "Cannot open input",        "Addressee unknown",
    "Host name unknown",        "Service unavailable",
    "Internal software error",  "System error (e.g., can't fork)",
    "Critical OS file missing", "Can't create (user) output file",
    "Input/output error",       "Temp failure; user is invited to retry",
    "Remote error in protocol", "Permission denied",
};

// Appends value as one word, quoted for the state the command is in after
// the text so far.  False where no quoting can keep it one word (a line
// end in it, or a place the shell reads twice).
bool AppendWord(StringC& command, const CharSpanC& value)
{
    // Scanned from the start each time because the mailer text may itself leave a quote open, and
    // the right quoting depends on that.
    ShellScanC scan;
    for (unsigned i = 0; i < command.length; ++i)
        scan.Feed(command.data[i]);
    if (scan.Opaque() || scan.Escaped() || scan.AfterDollar())
        return false;
    return ShellQuote(value, command, scan.State());
}

void ReportUnquotable(const CharSpanC& value)
{
    StringC text("This cannot be handed to the mail transport command: \"");
    text += value;
    text += "\".\nMessage NOT sent.";
    ReportMessage(text.data, ERROR_MESSAGE);
}

// "mailer -oi -oem [-odi ]" and the recipients, each a word.
bool StartCommand(StringC& command, const char* mailer, DeliveryMode mode, const StringListC& words)
{
    // With two recipients a and b this gives "mailer -oi -oem a b", the words quoted as needed.
    // After a false return command holds a partial text and must not be run.
    command = mailer;
    command += " -oi -oem ";
    if (mode == DeliveryMode::WaitAndDeliver)
        command += "-odi ";
    for (unsigned i = 0; i < words.count; ++i) {
        const StringC& word = *words[i];
        // An address that looks like an option would be read by the mailer as one, so it ends the
        // send.
        if (IsOptionLikeAddress(word)) {
            ReportOptionLikeAddress(word);
            return false;
        }
        // The options already end in a space, so the first word needs none.
        if (i)
            command += " ";
        if (!AppendWord(command, word)) {
            ReportUnquotable(word);
            return false;
        }
    }
    return true;
}

bool AddInput(StringC& command, const char* file)
{
    command += " < ";
    if (AppendWord(command, file))
        return true;
    ReportUnquotable(file);
    return false;
}

// The head and the body joined into one new message file.
bool JoinFiles(const char* head, const char* body, StringC& joined)
{
    int fd = MakeTempFile(joined, "msg.");
    if (fd < 0) {
        ReportFileError("Could not create file: ", (TempDirectory() + "/msg.").data, "\n", errno);
        return false;
    }
    FILE* out = fdopen(fd, "w");
    // Nothing is put between the two files, so the empty line after the header has to come from
    // the files themselves.
    bool ok = out &&
              CopyFile(head, joined.data, FinalNewline::Omit, FromLines::Copy, nullptr, out) &&
              CopyFile(body, joined.data, FinalNewline::Omit, FromLines::Copy, nullptr, out);
    // Buffered text may reach the disk only at fclose, so its failure counts as a failed join and
    // the file is removed.
    if (out ? fclose(out) != 0 : close(fd) != 0)
        ok = false;
    if (!ok)
        unlink(joined.data);
    return ok;
}

void RemoveFile(const StringC& name)
{
    if (!name.length)
        return;
    if (DebugLevel() >= 1)
        std::cout << "   unlinking " << name.data << std::endl;
    unlink(name.data);
}

// Called when a forked command ends, with its status behind callData. For a watched record
// RunWatched is still using it, so the result is just stored; otherwise SendComplete deletes the
// record.
void Ended(void* callData, void* clientData)
{
    auto* record = static_cast<DeliveryC*>(clientData);
    int status = *static_cast<int*>(callData);
    if (!record->watched) {
        SendComplete(status, record);
        return;
    }
    record->ended = true;
    record->status = status;
    record->output = ForkItOutputFile(record->pid);
}

bool DeliveryEndedCheck(void* record)
{
    return static_cast<DeliveryC*>(record)->ended;
}

// The reason for a raw wait status, or a negated system error number.
StringC FailureText(int status)
{
    if (status < 0)
        return SystemErrorText(-status);
    // In a raw wait status the low byte is nonzero when a signal ended the command, and the exit
    // code sits in the next byte. So 17152 (0x4300) gives code 67, "Addressee unknown", while 9
    // gives the text "9".
    if (status & 0xff) {
        StringC text;
        text += status;
        return text;
    }
    return ExitStatusText((status >> 8) & 0xff);
}

void AddOutput(StringC& text, StringC output)
{
    output.Trim();
    if (output.length) {
        text += "\n";
        text += output;
    }
}

bool RunWatched(DeliveryC* record, const char* mailer, SendHostC& watcher)
{
    // Set before the fork so that Ended finds it whenever the command finishes.
    record->watched = true;
    CallbackEntryC completion(Ended, record);
    record->pid = ForkIt(record->command.data, &completion);
    // A negative pid is a negated error number, which SendComplete turns into text. It also
    // deletes the record, so nothing may use it after that.
    if (record->pid < 0) {
        record->watched = false;
        SendComplete(record->pid, record);
        return false;
    }
    // The second test covers a command that ended just as the user gave up: its result is already
    // in the record and is handled below as usual.
    if (!watcher.WaitWorking("Sending message...", DeliveryEndedCheck, record) && !record->ended) {
        // The user stops waiting; the end is reported when it comes.
        record->watched = false;
        // From here the caller no longer follows the message, so a later failure has to save it.
        // Returning true makes the caller treat it as handed over.
        record->deadLetter = TheSendSettings().deadLetterFile;
        if (record->end)
            record->end->GoesOn();
        return true;
    }
    bool ok = record->status == 0;
    if (!ok) {
        StringC text(mailer);
        text += " reported the following error:\n";
        text += FailureText(record->status);
        AddOutput(text, record->output);
        text += "\nMessage NOT sent.";
        ReportMessage(text.data, ERROR_MESSAGE);
    } else {
        // On failure the files are left in place, since the caller sees false and decides about
        // them.
        RemoveFile(record->removeFirst);
        RemoveFile(record->removeSecond);
    }
    Finish(record, ok);
    return ok;
}

// A failed delivery nobody waited for keeps its message in the dead-letter
// file; false when that could not be written, so the file must stay.
bool SaveDeadLetter(const DeliveryC& record, StringC& text)
{
    // Without a dead-letter name or a file of its own there is nothing to save, and true lets the
    // caller go on with its removals.
    if (!record.deadLetter.length || !record.removeFirst.length)
        return true;
    if (AppendToDeadLetter(record.deadLetter.data, record.removeFirst.data)) {
        text += "\nThe message was saved in the dead-letter file \"";
        text += record.deadLetter;
        text += "\".";
        return true;
    }
    text += "\nThe message could not be saved in the dead-letter file; it was kept in \"";
    text += record.removeFirst;
    text += "\".";
    return false;
}

bool RunWaiting(const StringC& command, const char* mailer, const char* failureEnding)
{
    StringC outputName;
    int fd = MakeTempFile(outputName, "out.");
    StringC run(command);
    // If no temporary file could be made the command still runs, and a failure is then reported
    // without its output.
    if (fd >= 0) {
        close(fd);
        AppendOutputAndErrorTo(run, outputName.data);
    }
    int result = SafeSystem(run.data, nullptr);
    StringC output;
    if (fd >= 0) {
        output.ReadFile(outputName.data);
        unlink(outputName.data);
    }
    if (result == 0)
        return true;
    if (DebugLevel() >= 1)
        std::cout << "status: " << result << std::endl;
    StringC text(mailer);
    text += " reported the following error:\n";
    // SafeSystem's result is used directly as an exit code, unlike the raw wait status that
    // FailureText has to take apart.
    text += ExitStatusText(result);
    AddOutput(text, output);
    if (failureEnding) {
        text += "\n";
        text += failureEnding;
    }
    ReportMessage(text.data, ERROR_MESSAGE);
    return false;
}

}  // namespace

StringC ExitStatusText(int code)
{
    // Code 75 picks entry 11, "Temp failure; user is invited to retry"; 78 is past the table and
    // gives "Unknown error: 78".
    if (code >= 64 && code <= 77)
        return StringC(exitTexts[code - 64]);
    StringC text("Unknown error: ");
    text += code;
    return text;
}

// Counts every listed record, including watched ones and those already left to the dead letter,
// which DeliveriesGoingOn skips.
int PendingDeliveries()
{
    return static_cast<int>(Running().size());
}

// True for a delivery nobody waits for whose message can still be copied to a dead letter and has
// not been yet.
static bool GoingOn(const DeliveryC& record)
{
    return !record.watched && !record.left && record.deadLetter.length &&
           record.removeFirst.length;
}

int DeliveriesGoingOn()
{
    int n = 0;
    for (const DeliveryC* record : Running())
        n += GoingOn(*record) ? 1 : 0;
    return n;
}

// Returns how many messages were copied. The files of those that could not be are added to trouble
// as "a", "b", and they stay on disk.
int LeaveRunningDeliveries(StringC& trouble)
{
    int kept = 0;
    for (DeliveryC* record : Running()) {
        if (!GoingOn(*record))
            continue;
        // Set even if the copy fails, so that SendComplete neither reports this delivery again nor
        // removes the message file.
        record->left = true;
        if (!AppendToDeadLetter(record->deadLetter.data, record->removeFirst.data,
                                leftDeliveryNote)) {
            trouble += trouble.length ? ", \"" : "\"";
            trouble += record->removeFirst + "\"";
            continue;
        }
        ++kept;
        RemoveFile(record->removeFirst);
        // Emptied so that a later SendComplete does not try to remove the file again.
        record->removeFirst = "";
        RemoveFile(record->removeSecond);
        record->removeSecond = "";
        // Its send ends here for the program: what waited for it goes.
        if (std::shared_ptr<DeliveryEndC> end = std::move(record->end))
            end->Release(false);
    }
    return kept;
}

// True means delivered when the call waited to the end; for Background, or when the user stopped
// waiting, it means the command is running. failureEnding is used by the blocking path alone, and
// end where a record is made.
bool RunDelivery(const StringC& command, const char* mailer, DeliveryMode mode, const char* file1,
                 const char* file2, bool removeFile1, bool removeFile2, SendHostC* watcher,
                 const std::shared_ptr<DeliveryEndC>& end, const char* failureEnding)
{
    if (DebugLevel() >= 1)
        std::cout << command.data << std::endl;
    if (mode == DeliveryMode::Wait && watcher)
        return RunWatched(NewRecord(command, file1, file2, removeFile1, removeFile2, end), mailer,
                          *watcher);
    if (mode != DeliveryMode::Background) {
        if (!RunWaiting(command, mailer, failureEnding))
            return false;
        if (removeFile1 && file1)
            unlink(file1);
        if (removeFile2 && file2)
            unlink(file2);
        return true;
    }
    DeliveryC* record = NewRecord(command, file1, file2, removeFile1, removeFile2, end);
    CallbackEntryC completion(Ended, record);
    record->pid = ForkIt(command.data, &completion);
    if (record->pid < 0) {
        SendComplete(record->pid, record);
        return false;
    }
    return true;
}

// Takes a raw wait status, 0 for success or a negated error number when the fork failed. It
// deletes the record on every path.
void SendComplete(int status, DeliveryC* record)
{
    if (DebugLevel() >= 1)
        std::cout << "SendComplete: " << status << std::endl;
    // A message left to the dead letter is there already (or, when that
    // failed, kept in its file); nobody is told again.
    bool keepMessage = record->left;
    if (!record->left && status != 0) {
        StringC text(record->command);
        text += " reported the following error:\n";
        text += FailureText(status);
        // A negative status means no command ran, so there is no output to fetch.
        AddOutput(text, status > 0 ? ForkItOutputFile(record->pid) : StringC());
        keepMessage = !SaveDeadLetter(*record, text);
        ReportMessage(text.data, ERROR_MESSAGE);
    }
    if (!keepMessage)
        RemoveFile(record->removeFirst);
    RemoveFile(record->removeSecond);
    Finish(record, status == 0);
}

// recipientText becomes a single quoted word, so several addresses in it reach the mailer as one
// argument; DeliverFileToList gives each its own.
bool DeliverFile(const char* file, const char* recipientText, const char* mailer, DeliveryMode mode,
                 bool removeFile)
{
    StringListC words;
    words.Append(recipientText);
    StringC command;
    if (!StartCommand(command, mailer, mode, words) || !AddInput(command, file))
        return false;
    return RunDelivery(command, mailer, mode, file, nullptr, removeFile, false);
}

bool DeliverFileToList(const char* file, const StringListC& recipients, const char* mailer,
                       DeliveryMode mode, bool removeFile, const char* failureEnding)
{
    StringC command;
    if (!StartCommand(command, mailer, mode, recipients) || !AddInput(command, file))
        return false;
    return RunDelivery(command, mailer, mode, file, nullptr, removeFile, false, nullptr, nullptr,
                       failureEnding);
}

bool DeliverHeadAndBody(const char* headFile, const char* bodyFile, const StringListC& recipients,
                        const char* mailer, DeliveryMode mode, bool removeHead, bool removeBody,
                        SendHostC* watcher, const std::shared_ptr<DeliveryEndC>& end)
{
    StringC command;
    if (!StartCommand(command, mailer, mode, recipients))
        return false;
    // Joined after the recipients have passed, so a refused address leaves no file behind.
    StringC joined;
    if (!JoinFiles(headFile, bodyFile, joined))
        return false;
    if (!AddInput(command, joined.data)) {
        unlink(joined.data);
        return false;
    }
    // The joined file is the delivery's own; head and body are done with
    // once it exists, and go as their flags say when the delivery succeeds.
    bool ok = RunDelivery(command, mailer, mode, joined.data, nullptr, true, false, watcher, end);
    // When a waited-for delivery fails, the joined file is removed here. A background one leaves
    // that to its record, as the mailer may still have to read the file.
    if (mode != DeliveryMode::Background && !ok)
        unlink(joined.data);
    if (ok || mode == DeliveryMode::Background) {
        if (removeHead)
            unlink(headFile);
        if (removeBody)
            unlink(bodyFile);
    }
    return ok;
}
