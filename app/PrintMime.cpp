// Printing MIME messages: a message, or several, become one document of
// plain text, text/richtext or text/enriched holding the header blocks and
// the in-line text parts, with a centred line for every other part; the
// parts the user picks are printed separately afterwards, external bodies
// once their retrieval has finished.
// The message classes come before X's headers, whose macros (None, Status)
// would meet their names.
#include "mailstore/MsgC.h"
#include "mailstore/StoreSettingsC.h"
// Named before X's None arrives.
static const MsgHeaders noHeaders = MsgHeaders::None;

#include "app/PrintWinC.h"

#include "app/PrintEscape.h"
#include "content/HeaderC.h"
#include "content/Mailcap.h"
#include "content/MailcapC.h"
#include "content/MimeCodes.h"
#include "content/MsgPartC.h"
#include "foundation/TempFile.h"
#include "foundation/Trace.h"
#include "proc/ForkIt.h"

#include <Xm/MessageB.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// By PrintOutput: how a part line opens, separates its label from its
// verdict and closes.
const char* const lineOpening[] = {"\n\t", "<nl>\n<center>", "\n\n<center>"};
const char* const lineSeparator[] = {"\n\t", "<nl>\n", "\n\n"};
const char* const lineClosing[] = {"\n\n", "</center><nl>\n<nl>\n", "</center>\n\n"};

int Index(PrintOutput output)
{
    return static_cast<int>(output);
}

bool Put(FILE* out, const StringC& text)
{
    return text.length == 0 || std::fwrite(text.data, 1, text.length, out) == text.length;
}

// The common name of a part's kind in a part line.
StringC CommonName(const MsgPartC* part)
{
    if (part->encoding == ENC_BINARY)
        return "Binary";
    switch (part->kind) {
    case CT_IMAGE_GIF:
        return "GIF Image";
    case CT_IMAGE_JPEG:
        return "JPEG Image";
    case CT_VIDEO_MPEG:
        return "MPEG Video";
    case CT_AUDIO_BASIC:
        return "U-LAW Audio";
    default:
        return part->typeText.data ? StringC(part->typeText) : StringC("");
    }
}

// The type name of an external part; printable set for the kinds a
// print command takes as they are.
StringC ExternalName(const MsgPartC* part, bool& printable)
{
    switch (part->kind) {
    case CT_TEXT_PLAIN:
        printable = true;
        return "Text";
    case CT_TEXT_ENRICHED:
        printable = true;
        return "EnrichedText";
    case CT_TEXT_RICHTEXT:
        printable = true;
        return "RichText";
    case CT_MESSAGE_RFC822:
        printable = true;
        return "Mail Message";
    case CT_APPLICATION_POSTSCRIPT:
        printable = true;
        return "PostScript";
    default:
        return CommonName(part);
    }
}

}  // namespace

bool PrintWinC::WriteHeaderBlock(FILE* out, MsgC* message, PrintOutput output)
{
    MsgHeaders choice = HeaderChoice();
    if (choice == noHeaders)
        return true;
    bool all = choice == MsgHeaders::All;
    // Values read as the reading window shows them: encoded words decoded,
    // plain text lines (continuations kept) as they stand.
    bool plain = output == PrintOutput::Plain;
    StringC text;
    for (HeaderC* header = message->Headers(); header; header = header->next) {
        if (header->key.Equals(CharSpanC("Status"), 0, false))
            continue;
        if (!all && !StoreSettings().IsDisplayed(header->key))
            continue;
        if (text.length)
            text += "\n";
        if (plain) {
            header->AppendShown(text);
        } else {
            text += header->key;
            text += ": ";
            header->GetValueText(text);
        }
    }
    if (!text.length)
        return true;
    // A plain block ends in an empty line, as a written header block does.
    text += plain ? "\n\n" : "\n";
    EscapeFor(text, output);
    return Put(out, text);
}

bool PrintWinC::RenderParts(FILE* out, MsgPartC* part, bool siblings, PrintOutput output)
{
    bool ok = true;
    for (; part && ok && !cancelled; part = siblings ? part->next : nullptr) {
        Trace(1, "Checking %s", part->typeText.data ? part->typeText.data : "");
        if (part->kind == CT_MULTIPART_ALTERNATIVE)
            ok = RenderParts(out, part->BestAlternative(true), false, output);
        else if (part->group == GROUP_MULTIPART)
            ok = RenderParts(out, part->child, true, output);
        else if (part->accessType == ACCESS_INLINE && part->group == GROUP_TEXT)
            ok = RenderText(out, part, output);
        else
            ok = PartLine(out, part, output);
    }
    return ok && !cancelled;
}

bool PrintWinC::RenderText(FILE* out, MsgPartC* part, PrintOutput output)
{
    StringC data;
    if (!part->GetData(data))
        return false;
    StringC text;
    part->AppendTextAsUtf8(data, text);
    bool plain = part->kind == CT_TEXT_PLAIN;
    if (plain && output == PrintOutput::Richtext) {
        // Ends in the document's own line break.
        RichtextEscape(text);
        while (text.length && text.data[text.length - 1] == '\n')
            text.CutTail(1);
        if (text.length < 4 || std::memcmp(text.data + text.length - 4, "<nl>", 4) != 0)
            text += "<nl>\n";
        return Put(out, text);
    }
    // Text of a kind other than the rich ones carries none of the
    // document's markup: escaped, its "<" stays text and cannot drive the
    // formatter.
    if (plain || (part->kind != CT_TEXT_ENRICHED && part->kind != CT_TEXT_RICHTEXT))
        EscapeFor(text, output);
    // A last line without its newline would run into the next part; an
    // empty plain part still ends a line of an enriched document.
    bool open = text.length ? text.data[text.length - 1] != '\n'
                            : plain && output == PrintOutput::Enriched;
    if (open)
        text += "\n";
    return Put(out, text);
}

bool PrintWinC::PartLine(FILE* out, MsgPartC* part, PrintOutput output)
{
    StringC name;
    part->GetFileName(name);
    MailcapC* entry = FindMailcapEntry(part);
    bool printable = entry && entry->print.length > 0;
    bool decision = true;
    StringC label;
    if (part->accessType != ACCESS_INLINE) {
        label = "(Attached " + ExternalName(part, printable) + " File: " + name + ")";
        if (printable)
            decision = part->NeedsFetch() ? AskFetchPart(part) : AskPrintPart(part, true);
    } else if (part->kind == CT_MESSAGE_RFC822 || part->kind == CT_APPLICATION_POSTSCRIPT) {
        bool message = part->kind == CT_MESSAGE_RFC822;
        if (message && part->EmbeddedMsg()) {
            name = "";
            part->EmbeddedMsg()->GetSubject(name);
        }
        label = StringC("(Included ") + (message ? "Mail Message" : "PostScript File") + ": " +
                name + ")";
        printable = true;
    } else {
        label = "(Included " + CommonName(part) + ": " + name + ")";
        if (printable)
            decision = AskPrintPart(part, false);
    }
    if (cancelled)
        return false;
    // The label holds names from the message: text, never markup.
    EscapeFor(label, output);
    StringC text(lineOpening[Index(output)]);
    text += label;
    text += lineSeparator[Index(output)];
    if (!printable) {
        text += "(Not printable)";
    } else if (decision) {
        text += "(Printed separately)";
        separateParts.push_back(part);
    } else {
        text += "(Not printed)";
    }
    text += lineClosing[Index(output)];
    return Put(out, text);
}
