/*
 * Writes a composition to disk as header lines, an empty line and the body. SaveComposition
 * gathers the field lines into two lists, has the body writer fill a temporary file, and then
 * merges the content lines into the headers. The save mode picks the destination: a replaced file,
 * an appended one or a new temporary one. WriteSaved produces the text for all three, which differ
 * in how the file is opened, locked and undone on failure. AppendToDeadLetter shares the append
 * path but copies a message that is already complete.
 */
#include "compose/CompositionSaver.h"

#include "compose/ComposeErrors.h"
#include "compose/BodyWriterC.h"
#include "compose/HeaderLines.h"
#include "compose/ParamText.h"
#include "compose/SendSettingsC.h"
#include "content/MailIdentityC.h"
#include "foundation/FileUtils.h"
#include "foundation/MessageReporterC.h"
#include "foundation/TempFile.h"
#include "mailstore/InboxLockC.h"
#include "mailstore/ReplaceFile.h"

#include <cerrno>
#include <functional>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const notSaved = "Composition not saved.";
const mode_t privateFileMode = 0600;

// Takes value by copy, so folding it or making it one line leaves the composition's field alone. A
// value that ends up empty yields no line, so no bare "Cc: " is written.
void AddFieldLine(StringListC& list, const char* name, StringC value, bool fold)
{
    if (fold)
        FoldHeaderValue(value);
    else
        value = OneLine(value);
    if (!value.length)
        return;
    StringC line(name);
    line += value;
    GuardHeaderLine(line);
    list.Append(line);
}

// The header lines of the fields, and the Other field's content lines.
void CollectHeaders(const CompositionC& c, StringListC& headers, StringListC& content)
{
    // Lines are kept as they come, the same line twice included.
    headers.AllowDuplicates(true);
    AddFieldLine(headers, "To: ", c.to, true);
    AddFieldLine(headers, "Subject: ", c.subject, false);
    // A hidden field is skipped even if it still holds text; the same goes for Bcc, Fcc and Other
    // below.
    if (c.ccShown)
        AddFieldLine(headers, "Cc: ", c.cc, true);
    if (c.bccShown)
        AddFieldLine(headers, "Bcc: ", c.bcc, true);
    if (c.fccShown)
        AddFieldLine(headers, "Fcc: ", c.fcc, true);
    if (!c.otherShown)
        return;
    for (const StringC& line : SplitHeaderText(c.other)) {
        // Content lines get their own list because the body writer takes them separately;
        // SaveComposition joins them to the headers afterwards.
        if (line.StartsWith("Content-", 8, 0, false)) {
            AddHeaderLine(line, content, false);
        } else {
            StringC guarded(line);
            GuardHeaderLine(guarded);
            headers.Append(guarded);
        }
    }
}

bool Refused(const CompositionC& c, SendHostC& host)
{
    const char* text = c.editRunning ? "There is an external edit in progress.\n"
                                       "Please exit the editor before saving this message."
                       : c.spellRunning
                           ? "There is an external spell-check in progress.\n"
                             "Please exit the spell checker before saving this message."
                           : nullptr;
    if (!text)
        return false;
    ReportMessage(text, ERROR_MESSAGE);
    // SaveComposition returns at once on a refusal, so the status must be moved off "Saving..."
    // here.
    host.ShowStatus(notSaved);
    return true;
}

// With no address in the identity this gives, for instance, "From unknown Thu Jan  1 00:00:00
// 1970" and a newline.
StringC FromLine()
{
    StringC line("From ");
    const StringC& address = TheMailIdentity().userAtDomain;
    line += address.length ? address : StringC("unknown");
    std::time_t now = std::time(nullptr);
    char text[64];
    if (!ctime_r(&now, text))
        text[0] = '\0';
    // ctime_r ends its text with a newline; trimming it leaves just the one added below. If
    // ctime_r failed, the date is empty.
    StringC when(text);
    when.Trim();
    line += " ";
    line += when;
    line += "\n";
    return line;
}

// The saved composition: framing when asked, the header lines, an empty
// line, the body.
bool WriteSaved(FILE* out, const StringListC& headers, const char* bodyFile, bool framed)
{
    if (framed && !CharSpanC(FromLine()).WriteFile(out))
        return false;
    if (!AppendLines(headers, nullptr, FinalNewline::Add, out))
        return false;
    // In a folder, a body line beginning with "From " would be read as the start of another
    // message, so the framed form escapes such lines. Unframed saves keep the body as it is.
    if (!CopyFile(bodyFile, "", FinalNewline::Omit, framed ? FromLines::Escape : FromLines::Copy,
                  nullptr, out))
        return false;
    if (framed && fputc('\n', out) == EOF)
        return false;
    // Flushed here so that a full disk counts as a failed write while the caller can still pick up
    // errno.
    return fflush(out) == 0;
}

// Appends what write puts out, or on failure cuts the file back to what it
// was.  A file it creates gets mode.
bool AppendTo(const char* name, mode_t mode, const std::function<bool(FILE*)>& write)
{
    int fd = OpenRegularFile(name, O_WRONLY | O_APPEND | O_CREAT, mode);
    if (fd < 0) {
        ReportComposeFileError("Could not open file ", name, errno, false);
        return false;
    }
    struct stat st;
    // Taken before anything is written; -1 means the size is unknown and no cut is made later. A
    // 500-byte file whose append fails after 200 bytes goes back to 500; one just created stays
    // behind empty.
    off_t before = fstat(fd, &st) == 0 ? st.st_size : -1;
    FILE* out = fdopen(fd, "a");
    bool ok = out && write(out);
    int err = errno;
    // A stream from fdopen owns fd, so fclose closes both; without a stream fd has to be closed by
    // itself. A failing close also counts as a failed write.
    if (out ? fclose(out) != 0 : close(fd) != 0)
        ok = false;
    if (!ok) {
        ReportComposeFileError("Error writing to save file ", name, err ? err : EIO, false);
        if (before >= 0)
            truncate(name, before);
    }
    return ok;
}

// A framed append is the dead letter, which only the user may read.
// The dead letter is a folder the user may open with any mail program: it
// is appended to under the locks every append into a folder file takes.
bool AppendSaved(const char* name, const StringListC& headers, const char* bodyFile, bool framed)
{
    mode_t mode = framed ? privateFileMode : TheSendSettings().folderFileMode;
    // Declared at function level so that it stays in scope over the whole append, including the
    // cut after a failure. Unframed appends do not lock it.
    InboxLockC lock{StringC(name)};
    if (framed && !lock.Lock(true)) {
        StringC text = StringC("Could not save to \"") + name + "\".\n" + LockErrorText(errno);
        ReportMessage(text.data, ERROR_MESSAGE);
        return false;
    }
    return AppendTo(name, mode,
                    [&](FILE* out) { return WriteSaved(out, headers, bodyFile, framed); });
}

bool ReplaceSaved(const char* name, const StringListC& headers, const char* bodyFile, bool autoSave)
{
    struct stat st;
    // The expected size is the body plus the header lines, plus 1 for the empty line: a body of
    // 1000 bytes with lines of 30 and 20 gives 1051.
    unsigned long long size = stat(bodyFile, &st) == 0 ? st.st_size : 0;
    for (unsigned i = 0; i < headers.count; ++i)
        size += headers[i]->length;
    ReplaceOptionsT options;
    options.renameOnly = true;
    options.newFileMode = autoSave ? privateFileMode : TheSendSettings().folderFileMode;
    options.hiddenSaveFile = autoSave;
    ReplaceResultT result = ReplaceFile(
        name, size + 1, [&](FILE* out) { return WriteSaved(out, headers, bodyFile, false); }, false,
        options);
    if (!result.ok)
        ReportComposeFileError("Error writing to save file ", name,
                               result.error ? result.error : EIO, false);
    return result.ok;
}

// Unlike an append target, this file is new, so a failed write removes it whole and clears
// savedName, leaving the caller no name of a missing file.
bool NewPartFile(const StringListC& headers, const char* bodyFile, StringC& savedName)
{
    int fd = MakeTempFile(savedName, "save.");
    if (fd < 0) {
        ReportComposeFileError("Could not open file ", (TempDirectory() + "/save.").data, errno,
                               false);
        return false;
    }
    FILE* out = fdopen(fd, "w");
    bool ok = out && WriteSaved(out, headers, bodyFile, false);
    int err = errno;
    if (out ? fclose(out) != 0 : close(fd) != 0)
        ok = false;
    if (!ok) {
        ReportComposeFileError("Error writing to save file ", savedName.data, err ? err : EIO,
                               false);
        unlink(savedName.data);
        savedName.Clear();
    }
    return ok;
}

}  // namespace

bool SaveComposition(const CompositionC& c, BodyDocumentC& body, SendHostC& host,
                     const char* fileName, SaveMode mode, StringC& savedName)
{
    if (mode == SaveMode::PartEdit && !c.editsMessage && !c.editsMessagePart) {
        ReportMessage("Trying to save with no edit part and no file name"
                      "\nPlease report this error to Quorvel Support.",
                      ERROR_MESSAGE);
        return false;
    }
    host.ShowStatus("Saving...");
    if (Refused(c, host))
        return false;
    StringListC headers, content;
    // This tests what is being composed, not the save mode. For an edited part the address fields
    // are not collected, and the body writer starts with empty lists.
    if (c.kind != SendKind::PartEdit)
        CollectHeaders(c, headers, content);
    StringC bodyFile;
    int fd = MakeTempFile(bodyFile, "body.");
    if (fd < 0) {
        ReportComposeFileError("Could not open file ", (TempDirectory() + "/body.").data, errno,
                               false);
        host.ShowStatus(notSaved);
        return false;
    }
    // Creating the file reserves its name; the body writer is handed that name, not the
    // descriptor.
    close(fd);
    StringListC none;
    BodyWriterC writer(c, body, host, none);
    MessageForm form;
    bool ok = writer.WriteBody(bodyFile.data, headers, content, form, true);
    // The first line that cannot be added ends the loop and skips the switch below, so the
    // destination is not touched.
    for (unsigned i = 0; ok && i < content.count; ++i)
        ok = AddHeaderLine(*content[i], headers, false);
    if (ok) {
        switch (mode) {
        case SaveMode::Named:
            ok = ReplaceSaved(fileName, headers, bodyFile.data, false);
            break;
        case SaveMode::AutoSave:
            ok = ReplaceSaved(fileName, headers, bodyFile.data, true);
            break;
        case SaveMode::Append:
            ok = AppendSaved(fileName, headers, bodyFile.data, false);
            break;
        case SaveMode::DeadLetter:
            // The dead letter usually lives in the folder directory, which
            // a new user may not have yet.
            ok = MakeDir(StringC(DirName(CharSpanC(fileName)))) &&
                 AppendSaved(fileName, headers, bodyFile.data, true);
            break;
        case SaveMode::PartEdit:
            ok = NewPartFile(headers, bodyFile.data, savedName);
            break;
        }
    }
    // Reached after success and failure alike, so the temporary body goes either way.
    unlink(bodyFile.data);
    host.ShowStatus(ok ? "Save complete." : notSaved);
    return ok;
}

bool CheckSaveTarget(const char* name, SendHostC& host)
{
    struct stat st;
    // Whatever the reason stat fails, the name passes as new, and the save itself has to report
    // any real trouble. A link to a directory is refused too, because stat follows links.
    if (stat(name, &st) != 0)
        return true;
    if (S_ISDIR(st.st_mode)) {
        StringC text(name);
        text += " is a directory.";
        ReportMessage(text.data, ERROR_MESSAGE);
        return false;
    }
    // The save replaces the file safely; it is never removed beforehand.
    return host.AskOverwrite(name);
}

// headerLine lands right after the "From " line and so joins the message's own header block. The
// first step that fails stops the chain, and AppendTo then cuts the folder back.
bool AppendToDeadLetter(const char* deadLetterFile, const char* messageFile,
                        const char* headerLine)
{
    return AppendTo(deadLetterFile, privateFileMode, [&](FILE* out) {
        return CharSpanC(FromLine()).WriteFile(out) &&
               (!headerLine || CharSpanC(headerLine).WriteFile(out)) &&
               CopyFile(messageFile, "", FinalNewline::Omit, FromLines::Escape, nullptr, out) &&
               fputc('\n', out) != EOF && fflush(out) == 0;
    });
}
