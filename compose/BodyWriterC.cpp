/*
 * Writes a message body to a file and collects the header lines that describe it. WriteBody first
 * builds the comment block and signatures, because the choice of message form reads them, then
 * settles the form and hands the open file to the plain or the MIME writer. The MIME side nests:
 * WriteMimeBody may open an alternative, and WriteMainPart picks a single part or a container. A
 * list pointer passed down that chain says where header lines go: into the list, or into the file
 * when it is null.
 */
#include "compose/BodyWriterC.h"

#include "compose/ComposeErrors.h"
#include "compose/HeaderLines.h"
#include "compose/OutgoingText.h"
#include "compose/ParamText.h"
#include "compose/ProgramVersion.h"
#include "compose/SendPartC.h"
#include "compose/SendSettingsC.h"
#include "compose/SignatureReaderC.h"
#include "content/MailIdentityC.h"
#include "content/MailText.h"
#include "content/QpCoder.h"
#include "content/UniqueId.h"
#include "foundation/MessageReporterC.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

// Appends newlines until the text ends with end, so end must consist of newlines alone or the loop
// would not stop. The length test comes first because text.length - 1 would wrap around on an
// empty text; with "\n" as end, an empty text becomes one newline.
void EndWith(StringC& text, const char* end)
{
    unsigned n = CharSpanC(end).length;
    while (text.length < n || !text.EndsWith(end, n, text.length - 1, true))
        text += '\n';
}

bool Put(FILE* out, const CharSpanC& text)
{
    return !text.length || CharSpanC(text).WriteFile(out);
}

// How a text part travels: 8-bit text as the settings say, and a text
// with a line that no transport must carry (RFC 5322, 2.1.1: 998 octets
// at most) quoted-printable, which breaks it softly.
enum class PartEncoding { SevenBit, EightBit, QuotedPrintable };

// The long-line test comes first, since 7-bit text needs breaking too: an ASCII line of 1200
// characters goes quoted-printable even where the settings allow 8-bit bodies.
PartEncoding EncodingFor(const CharSpanC& text)
{
    if (HasLongLine(text))
        return PartEncoding::QuotedPrintable;
    if (!text.length || !Has8Bit(text))
        return PartEncoding::SevenBit;
    return TheSendSettings().BodyEncoding8Bit() ? PartEncoding::EightBit
                                                : PartEncoding::QuotedPrintable;
}

const char* EncodingLine(PartEncoding encoding)
{
    switch (encoding) {
    case PartEncoding::EightBit:
        return "Content-Transfer-Encoding: 8bit\n";
    case PartEncoding::QuotedPrintable:
        return "Content-Transfer-Encoding: quoted-printable\n";
    case PartEncoding::SevenBit:
        break;
    }
    return "";
}

bool PutEncoded(FILE* out, const StringC& text, PartEncoding encoding)
{
    return encoding == PartEncoding::QuotedPrintable ? QpEncodeTextToFile(text, "", out)
                                                     : Put(out, text);
}

// "; charset=" and the quoted label, or nothing for unlabelled text.
StringC CharsetParam(const OutgoingTextC& text)
{
    if (!text.charset.length)
        return StringC();
    return "; charset=\"" + text.charset + "\"";
}

// A recipient outside the user's mail domain gets the external signature.
bool IsExternal(const StringC& address, const StringC& domain)
{
    const char* at = address.FindLast('@', address.length ? address.length - 1 : 0);
    if (!at)
        return false;
    CharSpanC site(at + 1, static_cast<unsigned>(address.data + address.length - at - 1));
    if (site.length == domain.length && site.Equals(domain, 0, false))
        return false;
    // A subdomain counts as internal, but the match must begin after a dot. With domain site.test,
    // mail.site.test has a dot at index 14 - 9 - 1 = 4 and is internal, while mysite.test has a y
    // at index 11 - 9 - 1 = 1 and is external.
    return !(site.length > domain.length && site.data[site.length - domain.length - 1] == '.' &&
             site.EndsWith(domain, site.length - 1, false));
}

// The text the installed reader gives for the file.  A missing file with an
// empty fallback text adds nothing without a word from the reader, so trouble
// says it for the status line, unless something was said before.
StringC SignatureText(const StringC& file, StringC& trouble)
{
    StringC text = TheSignatureReader().ReadSigFile(file);
    struct stat status;
    if (!text.length && file.length && !trouble.length && stat(file.data, &status) != 0)
        trouble = "no signature was added: " + file + ": " + SystemErrorText(errno);
    return text;
}

}  // namespace

// The references are kept, not copied, so all four objects must outlive the writer.
BodyWriterC::BodyWriterC(const CompositionC& composition, BodyDocumentC& body, SendHostC& host,
                         const StringListC& recipients)
    : composition(composition), body(body), host(host), recipients(recipients)
{
}

// Both blocks are emptied before the kind is tested, so a second call carries nothing over. The
// enriched block doubles its line ends because text/enriched shows a single newline as a space,
// and the subject is made one line to keep the labelled layout.
void BodyWriterC::MakeCommentBlock(bool saving)
{
    plainBlock.Clear();
    enrichedBlock.Clear();
    if (composition.kind != SendKind::Comment || saving)
        return;
    StringC abstract = OneLine(composition.subject);
    StringC plain("Product: ");
    plain += programName;
    plain += "\nComponent: Mail\nVersion: ";
    plain += programVersion;
    plain += "\nCategory: " + composition.category + "\nSeverity: " + composition.severity;
    plain += "\nAbstract: " + abstract + "\nDescription:\n\n";
    plainBlock = plain;
    StringC rich("Product:\t");
    rich += programName;
    rich += "\n\nComponent:\tMail\n\nVersion:\t";
    rich += programVersion;
    rich += "\n\nCategory:\t" + composition.category + "\n\nSeverity:\t" + composition.severity;
    rich += "\n\nAbstract:\t<fixed>" + abstract;
    rich += "</fixed>\n\n\n<underline>Description</underline>\n\n\n";
    enrichedBlock = rich;
}

// One external recipient is enough to select the external files, and an empty list selects the
// internal ones. A comment gets its signature whatever addSignature and saving say.
void BodyWriterC::MakeSignature(bool saving)
{
    plainSignature.Clear();
    enrichedSignature.Clear();
    signatureTrouble.Clear();
    bool comment = composition.kind == SendKind::Comment;
    if (!comment && (saving || composition.kind == SendKind::PartEdit || !composition.addSignature))
        return;
    const SendSettingsC& settings = TheSendSettings();
    const StringC& domain = TheMailIdentity().domain;
    bool external = false;
    for (unsigned i = 0; i < recipients.count && !external; ++i)
        external = IsExternal(*recipients[i], domain);
    StringC plain = SignatureText(
        external ? settings.signatureFile : settings.internalSignatureFile, signatureTrouble);
    if (plain.length) {
        // The leading newline makes a blank line after the body text, which already ends its last
        // line: "Hi\n" followed by "\n--\n" gives Hi, an empty line and the dashes.
        plainSignature = settings.addSignaturePrefix ? "\n--\n" : "\n";
        plainSignature += plain;
    }
    if (settings.signatureType.Equals("plain", 0, false) && settings.signatureType.length == 5)
        return;
    StringC rich = SignatureText(external ? settings.enrichedSignatureFile
                                          : settings.internalEnrichedSignatureFile,
                                 signatureTrouble);
    if (rich.length) {
        enrichedSignature = settings.addSignaturePrefix ? "\n\n--\n\n" : "\n\n";
        enrichedSignature += rich;
    }
}

// Tries the cases in order of precedence. A comment, a raw message edit, a save and a part edit
// return without a question; the rest starts from the window's options and asks. eightBit is set
// before the first return because WriteBody hands it to WritePlainBody whichever case applied.
bool BodyWriterC::ChooseForms(MessageForm& form, TextForm& textForm, bool& eightBit, bool saving)
{
    const SendSettingsC& settings = TheSendSettings();
    bool enrichedDecides = enrichedSignature.length &&
                           settings.signatureType.Equals("enriched", 0, false) &&
                           settings.signatureType.length == 8;
    // The plain form holds the text of included parts as well.
    eightBit = Has8Bit(body.GetString(TextForm::Plain, WrapColumn(TextForm::Plain))) ||
               Has8Bit(plainBlock) || Has8Bit(plainSignature);
    if (composition.kind == SendKind::Comment) {
        form = MessageForm::Mime;
        textForm = TextForm::Enriched;
        return true;
    }
    if (composition.editsMessage && composition.raw) {
        form = MessageForm::Plain;
        textForm = TextForm::Plain;
        return true;
    }
    if (saving || composition.kind == SendKind::PartEdit) {
        bool rich = body.HasGraphics() || body.HasMarkup() || body.Has8BitText();
        form = rich ? MessageForm::Mime : MessageForm::Plain;
        textForm = rich ? TextForm::Enriched : TextForm::Plain;
        return true;
    }
    form = !composition.mime             ? MessageForm::Plain
           : composition.mimeAlternative ? MessageForm::Alternative
                                         : MessageForm::Mime;
    textForm = composition.textPlain ? TextForm::Plain : TextForm::Enriched;
    // The order of the questions matters because an answer changes the next test: Extra here makes
    // the form MIME, which rules out the 8-bit question below but can lead to the one about plain
    // text.
    if (form == MessageForm::Plain && settings.confirmSendPlain &&
        (!body.IsPlainText() || body.HasGraphics() || enrichedDecides)) {
        Answer a = host.AskPlain();
        if (a == Answer::Cancel)
            return false;
        if (a == Answer::Extra)
            form = MessageForm::Mime;
    }
    if (form != MessageForm::Plain && textForm == TextForm::Plain && settings.confirmSendPlain &&
        (!body.IsPlainText() || enrichedDecides)) {
        Answer a = host.AskPlainText();
        if (a == Answer::Cancel)
            return false;
        if (a == Answer::Extra)
            textForm = TextForm::Enriched;
    }
    if (form == MessageForm::Plain && eightBit && settings.confirm8BitPlain &&
        !settings.BodyEncoding8Bit()) {
        Answer a = host.Ask8Bit();
        if (a == Answer::Cancel)
            return false;
        if (a == Answer::Extra)
            form = MessageForm::Mime;
    }
    return true;
}

bool BodyWriterC::WriteBody(const char* bodyFile, StringListC& headers, StringListC& bodyHeaders,
                            MessageForm& form, bool saving)
{
    MakeCommentBlock(saving);
    MakeSignature(saving);
    TextForm textForm;
    bool eightBit;
    if (!ChooseForms(form, textForm, eightBit, saving))
        return false;
    // These can override a plain form the user has just confirmed. Both act on a plain form alone,
    // so once the first has switched to MIME the second is silent and the user sees one notice at
    // most. A raw message edit is exempt because its bytes go out as they are.
    if (!saving && !(composition.editsMessage && composition.raw)) {
        MimeForLongLines(form);
        MimeForAttachments(form);
    }
    FILE* out = fopen(bodyFile, "a");
    if (!out) {
        ReportComposeFileError("Could not open file ", bodyFile, errno, true);
        return false;
    }
    bool ok = form == MessageForm::Plain ? WritePlainBody(out, headers, bodyHeaders, eightBit)
                                         : WriteMimeBody(out, headers, bodyHeaders, form, textForm);
    // errno is saved at once because fclose may change it. The result of fclose counts too, since
    // buffered bytes may fail to be written only then; EIO stands in where a failure left errno
    // zero.
    int err = errno;
    if (fclose(out) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok)
        ReportComposeFileError("Could not write file ", bodyFile, err ? err : EIO, true);
    return ok;
}

// A plain message cannot carry a line past 998 octets: it goes as MIME,
// which sends that line quoted-printable, and the user is told so.
void BodyWriterC::MimeForLongLines(MessageForm& form)
{
    if (form != MessageForm::Plain)
        return;
    // The text is measured as WritePlainBody will write it, with the same wrap column, so a long
    // paragraph that wrapping breaks does not force MIME.
    StringC text = body.GetString(TextForm::Plain, WrapColumn(TextForm::Plain));
    if (!HasLongLine(plainBlock) && !HasLongLine(text) && !HasLongLine(plainSignature))
        return;
    form = MessageForm::Mime;
    ReportMessage("A line of the message is longer than 998 characters,\n"
                  "so the message is sent as MIME with that line quoted-printable.",
                  INFORMATION_MESSAGE);
}

// A plain message gives an attachment only as a line naming it: one
// whose content that loses (a binary file, an external reference) goes as
// MIME, and the user is told so.
void BodyWriterC::MimeForAttachments(MessageForm& form)
{
    if (form != MessageForm::Plain || !body.HasGraphics())
        return;
    bool lost = false;
    BodyPieceC piece;
    // The walk position lives in the body, so a walk has to start with a reset. This one may stop
    // halfway, and WritePieces resets again before it writes.
    body.ResetPieces();
    while (!lost && body.NextPiece(TextForm::Plain, 0, piece))
        lost = piece.part && !piece.part->CarriedByPlainText();
    if (!lost)
        return;
    form = MessageForm::Mime;
    ReportMessage("The message holds an attachment that plain text cannot carry,\n"
                  "so the message is sent as MIME.",
                  INFORMATION_MESSAGE);
}

int BodyWriterC::WrapColumn(TextForm textForm) const
{
    if (!composition.wrap)
        return 0;
    return textForm == TextForm::Enriched ? 72 : body.ColumnCount();
}

bool BodyWriterC::PutHeader(const StringC& line, StringListC* list, FILE* out)
{
    if (list)
        return AddHeaderLine(line, *list, false);
    StringC guarded(line);
    GuardHeaderLine(guarded);
    return Put(out, guarded);
}

// The edited message's own header lines: in the header list, or in the
// file when an attached message is written as MIME.
bool BodyWriterC::WriteEditedHeaders(FILE* out, StringListC& headers, bool toFile)
{
    bool raw = composition.raw;
    for (const StringC& line : SplitHeaderText(composition.partHeaderText)) {
        // The body is written afresh with its own Content- lines, which the old ones could
        // contradict; MIME-Version is dropped as well and added once at the end. A raw edit keeps
        // its lines as they are and gets no MIME-Version added.
        if (!raw &&
            (line.StartsWith("Content-", 8, 0, false) || HeaderLineIs(line, "Mime-Version")))
            continue;
        if (!PutHeader(line, toFile ? nullptr : &headers, out))
            return false;
    }
    return raw || PutHeader("MIME-Version: 1.0\n", toFile ? nullptr : &headers, out);
}

bool BodyWriterC::WritePlainBody(FILE* out, StringListC& headers, StringListC& bodyHeaders,
                                 bool eightBit)
{
    if (Editing() && !WriteEditedHeaders(out, headers, false))
        return false;
    StringC text = body.GetString(TextForm::Plain, WrapColumn(TextForm::Plain));
    EndWith(text, "\n");
    // A raw edit writes the message's own bytes, whatever set they are in.
    StringC all = plainBlock + text + plainSignature;
    OutgoingTextC outgoing = OutgoingText(all);
    if (!Put(out, composition.raw ? all : outgoing.bytes))
        return false;
    // Plain 7-bit text needs no description, and a raw edit brings its own header lines. For other
    // 8-bit text the charset label must match the bytes just written, so it comes from the same
    // conversion.
    if (composition.raw || !eightBit)
        return true;
    return AddHeaderLine("Content-Type: text/plain" + CharsetParam(outgoing), bodyHeaders, false) &&
           AddHeaderLine("Content-Transfer-Encoding: 8bit", bodyHeaders, false);
}

bool BodyWriterC::WriteTextPart(FILE* out, TextForm textForm, const StringC& text,
                                StringListC* list)
{
    OutgoingTextC outgoing = OutgoingText(text);
    StringC type("Content-Type: text/");
    type += textForm == TextForm::Enriched ? "enriched" : "plain";
    type += CharsetParam(outgoing);
    type += "\n";
    // The encoding is judged on the converted bytes, since those are what travels.
    PartEncoding encoding = EncodingFor(outgoing.bytes);
    StringC encodingLine(EncodingLine(encoding));
    // In the file a blank line has to end the part's headers; with a list the file gets the text
    // alone.
    if (list) {
        if (!AddHeaderLine(type, *list, false))
            return false;
        if (encodingLine.length && !AddHeaderLine(encodingLine, *list, false))
            return false;
    } else if (!Put(out, type) || !Put(out, encodingLine) || !Put(out, "\n")) {
        return false;
    }
    return PutEncoded(out, outgoing.bytes, encoding);
}

bool BodyWriterC::WritePieces(FILE* out, const StringC& boundary, TextForm textForm)
{
    // The leading newline belongs to the boundary, not to the part before it, so a part's own last
    // line end survives.
    StringC separator = "\n--" + boundary + "\n";
    BodyPieceC piece;
    body.ResetPieces();
    while (body.NextPiece(textForm, WrapColumn(textForm), piece)) {
        if (piece.part) {
            if (!Put(out, separator) || !piece.part->WritePart(out, nullptr))
                return false;
        } else if (piece.text.length) {
            if (!Put(out, separator) || !WriteTextPart(out, textForm, piece.text, nullptr))
                return false;
        }
    }
    return true;
}

bool BodyWriterC::HasSignature() const
{
    bool plainType = TheSendSettings().signatureType.Equals("plain", 0, false) &&
                     TheSendSettings().signatureType.length == 5;
    return plainType ? plainSignature.length != 0 : enrichedSignature.length != 0;
}

// Writes the plain rendering as the first alternative, wrapped at 72 whatever the window says,
// with the signature joined into the same part. The boundary written last opens the second
// alternative; WriteMimeBody lets WriteMainPart fill it and then closes the multipart.
bool BodyWriterC::WriteAlternative(FILE* out, const StringC& boundary)
{
    StringC text = body.GetString(TextForm::Plain, 72);
    EndWith(text, "\n");
    text += plainSignature;
    OutgoingTextC outgoing = OutgoingText(text);
    PartEncoding encoding = EncodingFor(outgoing.bytes);
    StringC head;
    // A part without headers is plain US-ASCII text by default, so 7-bit text needs just the blank
    // line.
    if (encoding != PartEncoding::SevenBit) {
        head = "Content-Type: text/plain" + CharsetParam(outgoing) + "\n";
        head += EncodingLine(encoding);
    }
    head += "\n";
    if (!Put(out, TheSendSettings().altMimeString) || !Put(out, "\n--" + boundary + "\n") ||
        !Put(out, head))
        return false;
    if (!PutEncoded(out, outgoing.bytes, encoding))
        return false;
    return Put(out, "\n--" + boundary + "\n");
}

bool BodyWriterC::WriteContainer(FILE* out, StringListC* list, MessageForm form, TextForm textForm)
{
    StringC boundary;
    MakeBoundary(boundary);
    const char* subtype = composition.container == ContainerType::Digest        ? "digest"
                          : composition.container == ContainerType::Alternative ? "alternative"
                          : composition.container == ContainerType::Parallel    ? "parallel"
                                                                                : "mixed";
    StringC line = StringC("Content-Type: multipart/") + subtype +
                   ";\n boundary=" + QuotedParamValue(boundary) + "\n";
    if (!PutHeader(line, list, out))
        return false;
    // The preamble is written where the Content-Type line went to the list. Inside an alternative
    // that line is in the file, and the newline opening the next separator ends the header; a
    // preamble in between would be read as header text.
    if (form != MessageForm::Alternative && !Editing()) {
        StringC preamble = TheSendSettings().nonMimeString;
        if (preamble.length)
            EndWith(preamble, "\n");
        if (!Put(out, preamble))
            return false;
    }
    StringC separator = "\n--" + boundary + "\n";
    if (composition.kind == SendKind::Comment &&
        !Put(out, separator + "Content-Type: text/enriched\nContent-Description: Comment Info\n\n" +
                      enrichedBlock))
        return false;
    if (!WritePieces(out, boundary, textForm))
        return false;
    if (HasSignature()) {
        bool enriched = textForm == TextForm::Enriched && enrichedSignature.length;
        // The description line has no blank line after it, so the type and encoding lines from
        // WriteTextPart join the same header.
        if (!Put(out, separator + "Content-Description: Signature\n") ||
            !WriteTextPart(out, enriched ? TextForm::Enriched : TextForm::Plain,
                           enriched ? enrichedSignature : plainSignature, nullptr))
            return false;
    }
    return Put(out, "\n--" + boundary + "--\n");
}

// Avoids a multipart where one part will do: text by itself, or a body that is a single
// attachment, becomes the whole content, and its describing lines go where list says. Other bodies
// need a container to hold their pieces.
bool BodyWriterC::WriteMainPart(FILE* out, StringListC* list, MessageForm form, TextForm textForm)
{
    if (!body.HasGraphics() && composition.kind != SendKind::Comment && !HasSignature()) {
        StringC text = body.GetString(textForm, WrapColumn(textForm));
        EndWith(text, "\n");
        if (list)
            return WriteTextPart(out, textForm, text, list);
        return WriteTextPart(out, textForm, text, nullptr);
    }
    if (body.IsOnlyGraphic() && body.OnlyGraphic())
        return body.OnlyGraphic()->WritePart(out, list);
    return WriteContainer(out, list, form, textForm);
}

bool BodyWriterC::WriteMimeBody(FILE* out, StringListC& headers, StringListC& bodyHeaders,
                                MessageForm form, TextForm textForm)
{
    StringListC* list = &bodyHeaders;
    if (composition.editsMessagePart) {
        // The outer part is described as a message. The header and content of that inner message
        // belong in the file, so list becomes null from here on.
        if (!AddHeaderLine("Content-Type: message/rfc822", bodyHeaders, false))
            return false;
        list = nullptr;
    }
    if (Editing()) {
        if (!WriteEditedHeaders(out, headers, list == nullptr))
            return false;
    } else if (form == MessageForm::Alternative) {
        StringC boundary;
        MakeBoundary(boundary);
        StringC line = "Content-Type: multipart/alternative;\n boundary=" +
                       QuotedParamValue(boundary);
        if (!AddHeaderLine(line, bodyHeaders, false) || !WriteAlternative(out, boundary))
            return false;
        // The main part now sits inside the multipart, so its header lines must follow the
        // boundary in the file.
        list = nullptr;
        bool ok = WriteMainPart(out, list, form, textForm);
        return ok && Put(out, "\n--" + boundary + "--\n");
    }
    return WriteMainPart(out, list, form, textForm);
}
