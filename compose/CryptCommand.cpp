#include "compose/CryptCommand.h"

#include "compose/HeaderLines.h"
#include "compose/RecipientsC.h"
#include "compose/SendSettingsC.h"
#include "content/UniqueId.h"
#include "foundation/FileUtils.h"
#include "foundation/MessageReporterC.h"
#include "foundation/ShellQuote.h"
#include "foundation/TempFile.h"
#include "foundation/Trace.h"
#include "proc/SafeSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The files of one run; whatever was made goes at the end unless kept.
struct CryptFilesC {
    StringC part;  // the complete part handed to a MIME command
    StringC output;
    StringC head;  // the content lines a MIME command may write

    void RemoveAll()
    {
        for (StringC* name : {&part, &output, &head}) {
            if (name->length)
                unlink(name->data);
            *name = "";
        }
    }
};

const StringC& ChooseCommand(bool mime, bool sign, bool encrypt)
{
    const SendSettingsC& s = TheSendSettings();
    if (mime)
        return !encrypt ? s.digitalSignMimeCommand
                        : (sign ? s.encryptAndSignMimeCommand : s.encryptMimeCommand);
    return !encrypt ? s.digitalSignCommand : (sign ? s.encryptAndSignCommand : s.encryptCommand);
}

// Appends value as one word quoted for the place the command has reached;
// false where no quoting keeps it one word.
bool AppendWord(StringC& command, const ShellScanC& scan, const CharSpanC& value)
{
    if (scan.Opaque() || scan.Escaped() || scan.AfterDollar())
        return false;
    return ShellQuote(value, command, scan.State());
}

// The command with "%s", "%o" and "%b" put in; false, reported, when a
// value cannot stand in its place as one word.
bool FillCommand(const StringC& command, const CryptFilesC& files, const char* input,
                 const StringC& boundary, StringC& out)
{
    ShellScanC scan;
    out = "";
    for (unsigned i = 0; i < command.length; ++i) {
        char c = command.data[i];
        char next = i + 1 < command.length ? command.data[i + 1] : '\0';
        if (c == '%' && !scan.Escaped() && (next == 's' || next == 'o' || next == 'b')) {
            const char* value = next == 's'   ? input
                                : next == 'o' ? files.output.data
                                              : boundary.data;
            if (!AppendWord(out, scan, CharSpanC(value))) {
                ReportMessage("The signing/encryption command cannot be given its file names.\n"
                              "Message will not be sent.",
                              ERROR_MESSAGE);
                return false;
            }
            ++i;
            continue;
        }
        out += c;
        scan.Feed(c);
    }
    return true;
}

// Each recipient as one more word; an address taken for an option, or one
// no quoting can hold, stops the send.
bool AppendRecipients(StringC& command, const StringListC& recipients)
{
    for (unsigned i = 0; i < recipients.count; ++i) {
        const StringC& address = *recipients[i];
        if (IsOptionLikeAddress(address)) {
            ReportOptionLikeAddress(address);
            return false;
        }
        command += ' ';
        ShellScanC scan;
        for (unsigned k = 0; k < command.length; ++k)
            scan.Feed(command.data[k]);
        if (!AppendWord(command, scan, address)) {
            ReportMessage("An address cannot be given to the encryption command.\n"
                          "Message will not be sent.",
                          ERROR_MESSAGE);
            return false;
        }
    }
    return true;
}

// The body's Content- lines, an empty line and the body: the whole part.
bool WritePartFile(const char* bodyFile, const StringListC& bodyHeaders, StringC& name)
{
    FILE* fp = OpenTempFile(name, "part.");
    if (!fp) {
        ReportFileError("Could not create file: \"", TempDirectory().data, "\".\n", errno);
        return false;
    }
    StringListC lines;
    for (unsigned i = 0; i < bodyHeaders.count; ++i) {
        if (HeaderLineName(*bodyHeaders[i]).StartsWith(CharSpanC("Content-"), 0, false))
            lines.Append(*bodyHeaders[i]);
    }
    bool ok = AppendLines(lines, nullptr, FinalNewline::Add, fp) &&
              CopyFile(bodyFile, nullptr, FinalNewline::Omit, FromLines::Copy, nullptr, fp);
    ok = fclose(fp) == 0 && ok;
    if (!ok)
        ReportFileError("Could not write file: \"", name.data, "\".\n", errno);
    return ok;
}

// The output name, made now, and for a MIME command its ".head" file,
// made empty and exclusively so nobody can have put a file of their own
// in its place.
bool MakeOutputFiles(CryptFilesC& files, bool mime)
{
    int fd = MakeTempFile(files.output, "cryp.");
    if (fd < 0) {
        ReportFileError("Could not create file: \"", TempDirectory().data, "\".\n", errno);
        return false;
    }
    close(fd);
    if (!mime)
        return true;
    StringC head = files.output;
    head += ".head";
    fd = open(head.data, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        ReportFileError("Could not create file: \"", head.data, "\".\n", errno);
        return false;
    }
    close(fd);
    files.head = head;
    return true;
}

bool HasOutput(const StringC& name)
{
    struct stat st;
    if (stat(name.data, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        return true;
    ReportMessage("The signing/encryption command produced no output.", ERROR_MESSAGE);
    return false;
}

// The lines the command wrote replace the body's content lines; none
// written keeps them.
bool TakeHeadLines(const StringC& head, StringListC& bodyHeaders)
{
    StringC text;
    if (!ReadRegularFile(head.data, text, 1UL << 20)) {
        if (errno == ENOENT)
            return true;
        const char* what = errno == EACCES ? "Could not open file \"" : "Could not read file \"";
        ReportFileError(what, head.data, "\".\n", errno, "\nMessage will not be sent.");
        return false;
    }
    std::vector<StringC> lines = SplitHeaderText(text);
    if (lines.empty())
        return true;
    bool givesContent = false;
    for (const StringC& line : lines)
        givesContent = givesContent ||
                       HeaderLineName(line).StartsWith(CharSpanC("Content-"), 0, false);
    if (givesContent) {
        for (unsigned i = bodyHeaders.count; i-- > 0;) {
            if (HeaderLineName(*bodyHeaders[i]).StartsWith(CharSpanC("Content-"), 0, false))
                bodyHeaders.Remove(i);
        }
    }
    for (const StringC& line : lines) {
        if (!AddHeaderLine(line, bodyHeaders, false))
            return false;
    }
    return true;
}

}  // namespace

bool RunCryptCommand(const char* bodyFile, StringC& outputFile, StringListC& bodyHeaders,
                     MessageForm form, bool sign, bool encrypt, const StringListC& recipients,
                     SendHostC& host)
{
    outputFile = "";
    bool mime = form != MessageForm::Plain;
    CryptFilesC files;
    if (mime && !WritePartFile(bodyFile, bodyHeaders, files.part)) {
        files.RemoveAll();
        return false;
    }
    StringC boundary;
    if (mime)
        MakeBoundary(boundary);
    StringC command;
    bool ready = MakeOutputFiles(files, mime) &&
                 FillCommand(ChooseCommand(mime, sign, encrypt), files,
                             mime ? files.part.data : bodyFile, boundary, command) &&
                 (!encrypt || AppendRecipients(command, recipients));
    if (!ready) {
        files.RemoveAll();
        return false;
    }
    Trace(1, "%s", command.data);
    host.SetSensitive(false);
    int status = SafeSystem(command.data, nullptr);
    host.SetSensitive(true);
    if (status != 0 || !HasOutput(files.output) ||
        (mime && !TakeHeadLines(files.head, bodyHeaders))) {
        files.RemoveAll();
        return false;
    }
    outputFile = files.output;
    files.output = "";
    files.RemoveAll();
    return true;
}

StringListC PlainCopyHeaders(const StringListC& headers, const StringListC& plainBodyHeaders)
{
    StringListC copy;
    copy.allowDuplicates = true;
    for (unsigned i = 0; i < headers.count; ++i) {
        if (!HeaderLineName(*headers[i]).StartsWith(CharSpanC("Content-"), 0, false))
            copy.Append(*headers[i]);
    }
    for (unsigned i = 0; i < plainBodyHeaders.count; ++i) {
        if (HeaderLineName(*plainBodyHeaders[i]).StartsWith(CharSpanC("Content-"), 0, false))
            copy.Append(*plainBodyHeaders[i]);
    }
    return copy;
}
