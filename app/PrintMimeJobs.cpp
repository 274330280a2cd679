// The print operations on MIME messages: one message or several written
// into one "prnt." document, and the parts printed separately afterwards.
// The message classes come before X's headers, whose macros (None, Status)
// would meet their names.
#include "mailstore/MsgC.h"
#include "app/PrintWinC.h"

#include "app/MsgItemC.h"
#include "app/PrintEscape.h"
#include "content/Mailcap.h"
#include "content/MailcapC.h"
#include "content/MimeCodes.h"
#include "content/MsgPartC.h"
#include "foundation/TempFile.h"
#include "proc/ForkIt.h"
#include "shell/Resources.h"

#include <Xm/MessageB.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

// The status goes through the message's row when it has one, else straight to the message with a
// store write.
void MarkPrinted(MsgC* message)
{
    if (MsgItemC* row = RowOf(message))
        row->SetPrinted();
    else
        message->SetStatus(MSG_PRINTED, StatusStore::Write);
}

// A failed step may leave errno at 0; EIO then stands in, so the report still names an error. The
// error comes in as a value because the clean-up between failure and report can change errno.
StringC WriteError(const char* what, int number, int error)
{
    StringC text(what);
    text += number;
    text += ".\n";
    text += SystemErrorText(error ? error : EIO);
    return text;
}

// One document can have just one type, so the richest found in the batch wins. The first enriched
// part settles it at once, while a richtext part is only noted, since a later message may still be
// enriched: plain, richtext, enriched gives Enriched.
PrintOutput SerialOutput(const std::vector<MsgC*>& messages)
{
    PrintOutput output = PrintOutput::Plain;
    for (MsgC* message : messages) {
        if (!message->IsMime())
            continue;
        if (HasEnrichedPart(message->Body(), true))
            return PrintOutput::Enriched;
        if (HasRichtextPart(message->Body(), true))
            output = PrintOutput::Richtext;
    }
    return output;
}

bool IsVariableByte(char c)
{
    // The cast matters for 8-bit bytes: where char is signed they are negative, which isalnum does
    // not accept.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

// The banner's own markup stays; what the message's variables put in is
// escaped for the document, since a subject or a sender must not become
// markup.
StringC ExpandBanner(const StringC& banner, MsgC* message, PrintOutput output)
{
    if (output == PrintOutput::Plain) {
        StringC text(banner);
        message->ReplaceVars(text, false);
        return text;
    }
    StringC text;
    // Walks the banner, taking a '%' with the name bytes after it as one variable. In "a%n: 5%%"
    // the 'a' is copied, "%n" is expanded and escaped on its own, and "%%" becomes a single '%'. A
    // '%' with no name after it is copied as it stands.
    for (unsigned i = 0; i < banner.length; ++i) {
        unsigned end = i + 1;
        while (banner.data[i] == '%' && end < banner.length && IsVariableByte(banner.data[end]))
            ++end;
        if (end == i + 1) {
            bool doubled = banner.data[i] == '%' && end < banner.length && banner.data[end] == '%';
            text += banner.data[i];
            i += doubled ? 1 : 0;
            continue;
        }
        StringC value(CharSpanC(banner.data + i, end - i));
        message->ReplaceVars(value, false);
        EscapeFor(value, output);
        text += value;
        // The loop's own increment then lands on the first byte after the variable.
        i = end - 1;
    }
    return text;
}

}  // namespace

bool PrintWinC::PrintMimeMsg(MsgC* message)
{
    BusyCursor(true);
    separateParts.clear();
    StringC file;
    FILE* out = OpenTempFile(file, "prnt.");
    if (!out) {
        Report(WriteError("Couldn't create temp file while printing message: ", message->Number(),
                          errno)
                   .data,
               XmDIALOG_ERROR);
        BusyCursor(false);
        return false;
    }
    // The type is settled over the whole part tree before anything is written, because the header
    // block and every part have to be written for the same type.
    MsgPartC* root = message->Body();
    PrintOutput output = HasEnrichedPart(root, true)   ? PrintOutput::Enriched
                         : HasRichtextPart(root, true) ? PrintOutput::Richtext
                                                       : PrintOutput::Plain;
    bool ok = WriteHeaderBlock(out, message, output) && RenderParts(out, root, true, output);
    // Saved before fclose, which can change errno even when it succeeds.
    int error = errno;
    // Buffered text may reach the disk only here, so a full disk can first show up in fclose. Its
    // error counts only if nothing failed earlier.
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        // No command has been started that would remove the file at its end, so it goes here. A
        // cancellation takes this path too, but without a report.
        RemoveCommandFile(file);
        if (!cancelled)
            Report(WriteError("Couldn't write to temp file while printing message: ",
                              message->Number(), error)
                       .data,
                   XmDIALOG_ERROR);
        BusyCursor(false);
        return false;
    }
    // From here on RunPrint answers for the file, both when the command cannot start and when it
    // ends.
    ok = RunPrint(file, output, true, message->Number());
    if (ok) {
        // The separate parts follow only once the main document's command has started, and a part
        // that fails does not change the message's result or status.
        PrintSeparateParts();
        MarkPrinted(message);
    }
    BusyCursor(false);
    return ok;
}

void PrintWinC::PrintSeparateParts()
{
    std::vector<MsgPartC*> parts;
    // The list is moved out first because an embedded MIME message comes back through
    // PrintMimeMsg, which clears separateParts; a loop over the member itself would lose its
    // place.
    parts.swap(separateParts);
    for (MsgPartC* part : parts) {
        if (cancelled)
            break;
        PrintPart(part);
    }
}

// The banner and any plain body are escaped for the document's type, so
// that no message text becomes markup.
bool PrintWinC::WriteSerialMime(FILE* out, const std::vector<MsgC*>& messages, PrintOutput output,
                                int& failed)
{
    // Both tables are indexed by the value of PrintOutput, so their order has to follow that
    // enumeration.
    static const char* const resources[] = {"messageBanner", "richtextBanner", "enrichedBanner"};
    static const char* const defaults[] = {"\n-----------------------------------\n",
                                           "<nl>-----------------------------------<nl>",
                                           "\n\n-----------------------------------\n\n"};
    int at = static_cast<int>(output);
    StringC banner = GetStringResource(shell, resources[at], defaults[at]);
    for (MsgC* message : messages) {
        if (cancelled)
            return false;
        // Set before the first write for the message, so that the caller's report can name the one
        // that failed.
        failed = message->Number();
        // A banner resource set to nothing gives no separator at all.
        StringC text = banner.length ? ExpandBanner(banner, message, output) : StringC();
        if (text.length && std::fwrite(text.data, 1, text.length, out) != text.length)
            return false;
        if (!WriteHeaderBlock(out, message, output))
            return false;
        bool ok = message->IsMime() ? RenderParts(out, message->Body(), true, output)
                                    : WritePlainBody(out, message, output);
        if (!ok)
            return false;
    }
    return true;
}

bool PrintWinC::PrintSerialMime(const std::vector<MsgC*>& messages)
{
    BusyCursor(true);
    separateParts.clear();
    StringC file;
    FILE* out = OpenTempFile(file, "prnt.");
    if (!out) {
        StringC text("Could not create temporary file for printing.\n");
        text += SystemErrorText(errno) + "\nWill attempt to print in parallel.";
        Report(text.data, XmDIALOG_WARNING);
        // Without the common file each message gets its own file and command, and the result is
        // that of the parallel run.
        bool ok = PrintParallel(messages);
        BusyCursor(false);
        return ok;
    }
    PrintOutput output = SerialOutput(messages);
    int failed = -1;
    bool ok = WriteSerialMime(out, messages, output, failed);
    int error = errno;
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        RemoveCommandFile(file);
        if (!cancelled)
            Report(WriteError("Couldn't write to temp file while printing message: ", failed, error)
                       .data,
                   XmDIALOG_ERROR);
        BusyCursor(false);
        return false;
    }
    // The run covers several messages, so it carries no message number, and all of them are marked
    // once it has started.
    ok = RunPrint(file, output, true, -1);
    if (ok) {
        PrintSeparateParts();
        for (MsgC* message : messages)
            MarkPrinted(message);
    }
    BusyCursor(false);
    return ok;
}

bool PrintWinC::PrintPart(MsgPartC* part)
{
    // False here need not mean failure: a retrieval may be under way, whose end prints the part.
    if (part->accessType != ACCESS_INLINE && (!FetchExternal(part) || cancelled))
        return false;
    if (part->kind == CT_MESSAGE_RFC822) {
        // The embedded message is printed as a job of its own, with its own temporary file; one
        // that is not a MsgC cannot be printed.
        auto* message = dynamic_cast<MsgC*>(part->EmbeddedMsg());
        if (!message)
            return false;
        return message->IsMime() ? PrintMimeMsg(message) : PrintPlainMsg(message);
    }
    MailcapC* entry = FindMailcapEntry(part);
    bool command = entry && entry->print.length > 0;
    // Without a mailcap print command, just text and PostScript can go to the print command as
    // they are.
    bool printable = command || part->group == GROUP_TEXT ||
                     part->kind == CT_APPLICATION_POSTSCRIPT;
    StringC file;
    if (!printable || !part->CreateDataFile(command ? entry : nullptr, file))
        return false;
    if (!command) {
        // PostScript falls under Plain here, so it gets the same command as plain text. The part's
        // data file is not removed when that command ends.
        PrintOutput output = part->kind == CT_TEXT_RICHTEXT   ? PrintOutput::Richtext
                             : part->kind == CT_TEXT_ENRICHED ? PrintOutput::Enriched
                                                              : PrintOutput::Plain;
        return RunPrint(file, output, false, -1);
    }
    bool secret = false;
    StringC expanded = ExpandPartCommand(entry->print, part, file, &secret);
    if (!expanded.length)
        return false;
    StringC label;
    part->GetLabel(label);
    // The file's name is already expanded into the command, hence the empty file argument. What
    // the expansion reported in secret is passed on with it.
    return StartCommand(expanded, StringC(), false, -1, {"print", "printed"}, secret,
                        label.data ? label.data : "");
}

bool PrintWinC::WritePlainBody(FILE* out, MsgC* message, PrintOutput output)
{
    StringC body;
    if (!message->GetBodyAsText(body))
        return false;
    if (output == PrintOutput::Plain && body.length)
        body += "\n";
    // Escaping comes last, after the closing newline is added, and an empty body counts as
    // written.
    EscapeFor(body, output);
    return body.length == 0 || std::fwrite(body.data, 1, body.length, out) == body.length;
}
