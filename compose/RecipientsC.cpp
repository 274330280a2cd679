/*
 * Works out who gets a message and stores its folder copies. ParseAddresses merges the
 * composition's fields with the Cc, Bcc and Fcc lines of the Other text, moves folder names to
 * fccFolders, expands aliases and fills the header texts and the recipient list, stopping at the
 * first address that is refused. WriteFcc adds the message to one folder per call, and for a
 * mailbox on a server falls back to the dead letter. KeepBodyForFcc gives the body file a second
 * name so that the copies can still be written from it later.
 */
#include "compose/RecipientsC.h"

#include "compose/AddressFields.h"
#include "compose/CompositionSaver.h"
#include "compose/HeaderLines.h"
#include "compose/SendSettingsC.h"
#include "content/AddressC.h"
#include "content/HeaderC.h"
#include "content/MailText.h"
#include "foundation/FileUtils.h"
#include "foundation/MessageReporterC.h"
#include "foundation/TempFile.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/ImapNames.h"
#include "mailstore/InboxLockC.h"
#include "mailstore/ShellExpand.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The comma is added only when both sides hold something, so an empty field or header line leaves
// no stray separator.
void AppendAddresses(StringC& text, CharSpanC value)
{
    value.Trim();
    if (!value.length)
        return;
    if (text.length)
        text += ", ";
    text += value;
}

// The lines of the Other text that name recipients or folders.
void TakeOtherRecipients(const StringC& other, StringC& cc, StringC& bcc, StringListC& folders)
{
    for (const StringC& line : SplitHeaderText(other)) {
        // The cuts remove the name and its colon: 3 characters for Cc, 4 for Bcc and Fcc. What
        // remains is added to the field's own content and does not replace it.
        CharSpanC value = line.Span(0, line.length);
        if (HeaderLineIs(line, "Cc")) {
            value.CutHead(3);
            AppendAddresses(cc, value);
        } else if (HeaderLineIs(line, "Bcc")) {
            value.CutHead(4);
            AppendAddresses(bcc, value);
        } else if (HeaderLineIs(line, "Fcc")) {
            value.CutHead(4);
            value.Trim();
            ExtractList(value, folders);
        }
    }
}

// A run of line ends between two characters other than commas becomes
// ", ": two addresses typed on two lines are two addresses.
void JoinLines(StringC& text)
{
    StringC out;
    for (unsigned i = 0; i < text.length; ++i) {
        if (text.data[i] != '\n') {
            out += text.data[i];
            continue;
        }
        unsigned end = i;
        while (end < text.length && text.data[end] == '\n')
            ++end;
        // "ann", a line end and "bob" become "ann, bob". Next to a comma, or at either end of the
        // text, the run is copied unchanged, since a second comma would make an empty item.
        bool between = i > 0 && end < text.length && text.data[i - 1] != ',' &&
                       text.data[end] != ',';
        if (between)
            out += ", ";
        else
            out += text(i, end - i);
        // The loop's own increment then moves on to the character at end.
        i = end - 1;
    }
    text = out;
}

// The result points into text, and the item offsets count from its start, so callers build their
// output in a separate string and assign it to text last.
CharSpanC ItemText(const StringC& text, const AddressC::ItemC& item)
{
    return text.Span(item.start, item.end - item.start);
}

// A whole item in double quotes that stays one plain address without them.
bool IsQuotedWhole(const CharSpanC& item)
{
    if (item.length < 2 || item.data[0] != '"' || item.data[item.length - 1] != '"')
        return false;
    // The quotes around "ann" can go, but those around "Lee, Ann" must stay, since the bare comma
    // would split the item in two. A NUL is refused as well, because strchr finds the terminator
    // of its list.
    for (unsigned i = 1; i + 1 < item.length; ++i)
        if (std::strchr("\"\\,;:<>()\r\n", item.data[i]))
            return false;
    return true;
}

bool Confirmable(const CharSpanC& address)
{
    const StringListC& list = TheSendSettings().confirmMailTo;
    for (unsigned i = 0; i < list.count; ++i) {
        const StringC& entry = *list[i];
        // The lengths must agree too, so an entry that is merely the beginning of the address does
        // not count.
        if (entry.length == address.length && entry.Equals(address, 0, false))
            return true;
    }
    return false;
}

}  // namespace

bool IsOptionLikeAddress(const CharSpanC& address)
{
    return address.StartsWith('-');
}

// The error for a recipient the transport command cannot take: the value,
// its control characters shown, why, and that nothing was sent.
static void ReportUnusable(const char* opening, const CharSpanC& value, const char* why)
{
    StringC text(opening);
    text += "\"";
    text += VisibleText(value);
    text += "\" ";
    text += why;
    text += "\nand cannot be handed to the mail transport command.\nMessage NOT sent.";
    ReportMessage(text.data, ERROR_MESSAGE);
}

void ReportOptionLikeAddress(const CharSpanC& address)
{
    ReportUnusable("The address ", address, "begins with \"-\"");
}

void ReportNotAnAddress(const CharSpanC& item)
{
    ReportUnusable("", item, "is not a mail address");
}

bool RecipientsC::ParseAddresses(const CompositionC& c, SendHostC& host)
{
    toHeader.Clear();
    ccHeader.Clear();
    otherText.Clear();
    StringC to = c.to;
    // A hidden Cc or Bcc field counts as empty even if it still holds text, whereas a hidden Fcc
    // or Other field gives way to the derived folder or the configured headers.
    StringC cc = c.ccShown ? c.cc : StringC();
    StringC bcc = c.bccShown ? c.bcc : StringC();
    fccText = c.fccShown ? c.fcc : c.derivedFcc;
    fccFolders.RemoveAll();
    ExtractList(fccText, fccFolders);
    otherText = c.otherShown ? c.other : TheSendSettings().additionalHeaders;
    TakeOtherRecipients(otherText, cc, bcc, fccFolders);
    // Folder names must leave the texts before alias expansion; otherwise they would end up in the
    // To and Cc header texts.
    for (StringC* text : {&to, &cc, &bcc}) {
        JoinLines(*text);
        ExtractFolderNames(*text);
    }
    toHeader = host.ExpandAliases(to, 16, true);
    ccHeader = host.ExpandAliases(cc, 16, true);
    StripQuotes(toHeader);
    StripQuotes(ccHeader);
    recipients.RemoveAll();
    // The header texts are complete by now, and this second expansion serves the recipient list
    // alone. Bcc addresses join the recipients here without getting a header text. After a false
    // return the list may hold the addresses accepted so far.
    for (StringC* text : {&to, &cc, &bcc}) {
        StringC expanded = host.ExpandAliases(*text, 16, false);
        StripQuotes(expanded);
        if (!AddRecipients(expanded, host))
            return false;
    }
    return true;
}

void RecipientsC::ExtractFolderNames(StringC& text)
{
    StringC kept;
    unsigned from = 0;
    for (const AddressC::ItemC& item : AddressC::Items(text)) {
        CharSpanC name = ItemText(text, item);
        if (!LooksLikeFolderName(name))
            continue;
        fccFolders.Append(StringC(name));
        // The blanks before a folder name go with it, and copying resumes at item.next: in "ann,
        // +work" the cut moves from 5 back to 4, which keeps "ann,". The comma left at the end is
        // removed after the loop.
        unsigned cut = item.start;
        while (cut > from && (text.data[cut - 1] == ' ' || text.data[cut - 1] == '\t'))
            --cut;
        kept += text.Span(from, cut - from);
        from = item.next;
    }
    kept += text.Span(from, text.length - from);
    kept.Trim();
    if (kept.length && kept.data[kept.length - 1] == ',')
        kept.CutTail(1);
    kept.Trim();
    text = kept;
}

void RecipientsC::StripQuotes(StringC& text)
{
    StringC out;
    unsigned from = 0;
    for (const AddressC::ItemC& item : AddressC::Items(text)) {
        CharSpanC name = ItemText(text, item);
        if (!IsQuotedWhole(name))
            continue;
        out += text.Span(from, item.start - from);
        out += name(1, name.length - 2);
        // Continuing from item.end and not item.next keeps the separator after the item.
        from = item.end;
    }
    out += text.Span(from, text.length - from);
    text = out;
}

bool RecipientsC::AddRecipients(const StringC& text, SendHostC& host)
{
    AddressC list(text);
    for (const AddressC* a = &list; a; a = a->next) {
        CharSpanC bare = a->address;
        // Folder names may come back out of alias expansion; they are passed over here, as they
        // are no recipients.
        if (!bare.length || LooksLikeFolderName(bare))
            continue;
        if (IsOptionLikeAddress(bare)) {
            ReportOptionLikeAddress(bare);
            return false;
        }
        if (!IsMailAddress(bare)) {
            ReportNotAnAddress(a->text);
            return false;
        }
        // Asked last, so the user is not questioned about an address that would be refused anyway.
        // The temporary string lives until the call returns.
        if (Confirmable(bare) && !host.ConfirmAddress(StringC(bare).data)) {
            host.ShowStatus("Mail NOT sent");
            return false;
        }
        recipients.Append(StringC(bare));
    }
    return true;
}

namespace {

// Whether path lies inside dir: below it by name, with no ".." on the way.
bool IsInside(const StringC& path, const StringC& dir)
{
    if (!dir.length || path.Find("/../") || path.EndsWith("/..", 3, path.length - 1, true))
        return false;
    // The closing slash makes the comparison stop at a whole path component: "/m/mailbox" is not
    // inside "/m/mail". The length test excludes the directory itself.
    StringC prefix(dir);
    if (prefix.data[prefix.length - 1] != '/')
        prefix += '/';
    return path.StartsWith(prefix, 0, true) && path.length > prefix.length;
}

StringC ResolveFccName(const StringC& name)
{
    const SendSettingsC& settings = TheSendSettings();
    if (name.StartsWith('/') || name.StartsWith("./", 2, 0, true) ||
        name.StartsWith("../", 3, 0, true))
        return name;
    StringC path(name);
    if (name.StartsWith('+') || name.StartsWith('=')) {
        ExpandFolderName(path);
        return path;
    }
    // With these two settings the name goes on as it stands, without a directory in front.
    if (settings.fccType == FccType::None || settings.fccType == FccType::Folder)
        return path;
    // For example, "ann" with fccFolderDir "/m/sent" becomes "/m/sent/ann"; folderDirectory steps
    // in when fccFolderDir is empty.
    path = settings.fccFolderDir.length ? settings.fccFolderDir : settings.folderDirectory;
    if (!path.length || path.data[path.length - 1] != '/')
        path += '/';
    path += name;
    return path;
}

// A copy the server did not take is kept in the dead letter, header lines
// and body as one message; false when that failed too.
bool KeepInDeadLetter(const StringC& block, const char* bodyFile)
{
    const StringC& deadLetter = TheSendSettings().deadLetterFile;
    StringC body, message;
    if (!deadLetter.length || !ReadRegularFile(bodyFile, body, 0x7ff00000))
        return false;
    int fd = MakeTempFile(message, "fcc.");
    if (fd < 0)
        return false;
    FILE* out = fdopen(fd, "w");
    bool written = out && fwrite(block.data, 1, block.length, out) == block.length &&
                   fputc('\n', out) != EOF && fwrite(body.data, 1, body.length, out) == body.length;
    // fclose also closes fd, so close is needed only when fdopen failed. Buffered data may reach
    // the disk only here, so a failing fclose counts as a failed write.
    if (out ? fclose(out) != 0 : close(fd) != 0)
        written = false;
    bool kept = written && AppendToDeadLetter(deadLetter.data, message.data);
    // The temporary file goes whether or not the dead letter took the message.
    unlink(message.data);
    return kept;
}

// Why a copy for a mailbox on a server is not there, and where it went.
StringC ImapFccRefused(const StringC& block, const char* bodyFile)
{
    StringC why = "the IMAP server did not take it";
    if (KeepInDeadLetter(block, bodyFile))
        why += "; it was kept in the dead-letter file " + TheSendSettings().deadLetterFile;
    return why;
}

}  // namespace

bool WriteFcc(const StringListC& headers, const char* bodyFile, const StringC& folderName,
              SendHostC& host, StringC& why)
{
    const SendSettingsC& settings = TheSendSettings();
    StringC block;
    for (unsigned i = 0; i < headers.count; ++i)
        block += *headers[i];
    // A mailbox on a server is the folder factory's to reach, as it is.
    bool imap = IsImapName(folderName);
    StringC path = imap ? folderName : ResolveFccName(folderName);
    struct stat st;
    // stat applies only to local paths; for a server mailbox exists stays false and the checks
    // below are skipped.
    bool exists = !imap && stat(path.data, &st) == 0;
    if (!imap && !exists && !IsInside(path, settings.folderDirectory) &&
        !IsInside(path, settings.fccFolderDir)) {
        StringC text("The copy folder ");
        text += path;
        text += " does not exist and is not created outside the folder directory.";
        ReportMessage(text.data, ERROR_MESSAGE);
        why = "it does not exist and is not created outside the folder directory";
        return false;
    }
    // The folder factory passes a FIFO or a device over without a word.
    if (exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        why = SystemErrorText(NotRegularFileError);
        return false;
    }
    // The stat above may have left ENOENT behind; cleared, errno tells a system error from a path
    // that is simply no folder.
    errno = 0;
    FolderC* folder = FolderPrefs().GetFolder(path, true);
    if (!folder) {
        why = imap ? ImapFccRefused(block, bodyFile)
                   : errno ? SystemErrorText(errno) : StringC("it is not a folder");
        return false;
    }
    // The parsed headers are owned here and must live until AddFile returns.
    std::unique_ptr<HeaderC> lines(ParseHeaders(block));
    errno = 0;
    bool ok = folder->AddFile(lines.get(), bodyFile);
    if (ok)
        host.FolderUsed(path.data);
    else
        why = imap ? ImapFccRefused(block, bodyFile) : LockErrorText(errno ? errno : EIO);
    return ok;
}

bool KeepBodyForFcc(const char* bodyFile, StringC& keptName)
{
    int fd = MakeTempFile(keptName, "body.");
    if (fd < 0) {
        ReportFileError("Could not create file: ", (TempDirectory() + "/body.").data, "\n", errno);
        return false;
    }
    close(fd);
    // link() never follows or replaces what is at the name, so the name
    // stays ours; where links are refused the body is copied instead.
    if (unlink(keptName.data) == 0 && link(bodyFile, keptName.data) == 0)
        return true;
    // The reserved name has been given up or could not be linked, so the copy starts with a fresh
    // file and a new keptName.
    fd = MakeTempFile(keptName, "body.");
    if (fd < 0) {
        ReportFileError("Could not create file: ", (TempDirectory() + "/body.").data, "\n", errno);
        return false;
    }
    FILE* out = fdopen(fd, "w");
    bool ok = out &&
              CopyFile(bodyFile, keptName.data, FinalNewline::Omit, FromLines::Copy, nullptr, out);
    if (out ? fclose(out) != 0 : close(fd) != 0)
        ok = false;
    // A partial copy must not pass for the body, so both the file and the name are dropped.
    if (!ok) {
        unlink(keptName.data);
        keptName.Clear();
    }
    return ok;
}

StringC FromLine(const CharSpanC& fullName, const CharSpanC& address)
{
    StringC line("From: ");
    if (!fullName.length) {
        line += address;
        line += "\n";
        return line;
    }
    line += DisplayName(fullName);
    line += " <";
    line += address;
    line += ">\n";
    return line;
}

StringC ConfirmAddressText(const CharSpanC& messageString, const CharSpanC& address)
{
    // An empty message string selects the built-in question, so "ann" gives "Really send to ann?".
    StringC text(messageString.length ? messageString : CharSpanC("Really send to $ADDR?"));
    text.ReplaceAll("$ADDR", address);
    return text;
}
