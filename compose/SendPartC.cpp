/*
 * Turns something to attach, such as a file, an external reference, a message or a body part, into
 * a temporary file of MIME headers, a blank line and a body, and holds it as the current part.
 * Most Set methods hand a writer to Build, which creates the file, runs the writer, reads the
 * headers back and replaces the held part only when all of that worked; a failure leaves the
 * earlier part in place. SetPartFile instead adopts a file that already has this form. WritePart,
 * Label and the summary methods then work from the held part.
 */
#include "compose/SendPartC.h"

#include "compose/HeaderLines.h"
#include "compose/OutgoingText.h"
#include "compose/ParamText.h"
#include "content/Base64Coder.h"
#include "content/BinhexCoder.h"
#include "content/HeaderC.h"
#include "content/MailText.h"
#include "content/MimeCodes.h"
#include "content/MsgPartC.h"
#include "content/QpCoder.h"
#include "content/UniqueId.h"
#include "content/UuencodeCoder.h"
#include "foundation/FileUtils.h"
#include "foundation/MessageReporterC.h"
#include "foundation/TempFile.h"
#include "mailstore/MsgC.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void ReportWriteError(const StringC& name, int err)
{
    StringC text("Could not write file: \"");
    text += name;
    text += "\".\n";
    text += SystemErrorText(err);
    ReportMessage(text.data, ERROR_MESSAGE);
}

bool WriteText(const StringC& text, MsgPartC& part, FILE* fp)
{
    // The flush makes a full disk show up here, while errno still tells the cause.
    if (CharSpanC(text).WriteFile(fp) && fflush(fp) == 0)
        return true;
    ReportWriteError(part.messageFile, errno);
    return false;
}

void EndWithBlankLine(StringC& text)
{
    // Adds only what is missing: a text that ends in one newline gets one more. The text must hold
    // something already, as length - 1 is used.
    while (!text.EndsWith("\n\n", 2, text.length - 1, true))
        text += '\n';
}

void EndLine(StringC& text)
{
    if (!text.length || text.data[text.length - 1] != '\n')
        text += '\n';
}

void AddParam(StringC& text, const char* name, const CharSpanC& value)
{
    // The parameter goes on a continuation line of the header still being written, so it must be
    // added before EndLine closes that header.
    text += ";\n\t";
    text += ParamAssignment(name, value, TokenValue::Quoted);
}

// A header carries no raw 8-bit byte: a description outside ASCII goes
// as RFC 2047 encoded words, whatever the header encoding of the message.
void AddDescription(StringC& text, const CharSpanC& description)
{
    StringC line = OneLineDescription(description);
    if (!line.length)
        return;
    line = "Content-Description: " + line + "\n";
    if (Has8Bit(line))
        EncodeHeaderLine(line);
    text += line;
}

void AddFileName(StringC& text, const CharSpanC& name)
{
    text += ";\n\t";
    text += ParamAssignment("filename", name, TokenValue::Bare);
}

// The outer header of a message/external-body part, up to its blank line.
void AddExternalHeader(StringC& text, const PartDescriptionC& d)
{
    text += "Content-Type: message/external-body;\n\taccess-type=\"";
    text += AccessTypeName(d.accessType);
    text += "\"";
    switch (d.accessType) {
    case ACCESS_LOCAL_FILE:
        AddParam(text, "name", d.fileName);
        break;
    case ACCESS_ANON_FTP:
    case ACCESS_FTP:
    // The braces are needed because mode is initialised inside this case, and C++ does not let a
    // jump to a later label pass over that.
    case ACCESS_TFTP: {
        AddParam(text, "name", d.fileName);
        AddParam(text, "site", d.site);
        if (d.directory.length)
            AddParam(text, "directory", d.directory);
        // The description keeps the TFTP and FTP transfer modes apart; an empty one writes no
        // parameter.
        const StringC& mode = d.accessType == ACCESS_TFTP ? d.tftpMode : d.ftpMode;
        if (mode.length)
            AddParam(text, "mode", mode);
        break;
    }
    case ACCESS_MAIL_SERVER:
        AddParam(text, "server", d.mailServer);
        if (d.mailSubject.length)
            AddParam(text, "subject", d.mailSubject);
        break;
    }
    if (d.expiration.length)
        AddParam(text, "expiration", d.expiration);
    if (d.size.length)
        AddParam(text, "size", d.size);
    if (d.readWrite)
        text += ";\n\tpermission=\"read-write\"";
    EndLine(text);
    AddDescription(text, d.description);
    // The blank line closes the outer header, so that the part's own header follows as the content
    // of the external-body part.
    EndWithBlankLine(text);
}

// A text file carried as it is names its set: the description's us-ascii
// is only the dialog's default, and a label must not belie the bytes.
PartDescriptionC Labelled(const PartDescriptionC& d)
{
    PartDescriptionC labelled = d;
    // Base64 and quoted-printable still count as carried, since decoding them gives back the
    // file's own bytes. A pre-encoded file does not, because its bytes are those of the encoding
    // and say nothing of the set beneath.
    bool carried = d.accessType == ACCESS_INLINE && !d.preEncoded && d.encoding != ENC_UUENCODE &&
                   d.encoding != ENC_BINHEX;
    if (carried && d.type.StartsWith("text/", 5, 0, false) &&
        (!d.charset.length || d.charset.Equals("us-ascii", 0, false)))
        labelled.charset = StoredFileCharset(d.fileName.data);
    return labelled;
}

bool DeclaresEncoding(int encoding)
{
    // Uuencode and binhex are not standard MIME transfer encodings, so no
    // Content-Transfer-Encoding line names them.
    return encoding == ENC_8BIT || encoding == ENC_BASE64 || encoding == ENC_QUOTED_PRINTABLE;
}

// The header of the part itself (the inner header of an external part).
void AddPartHeader(StringC& text, const PartDescriptionC& d)
{
    text += "Content-Type: ";
    // Uuencoded data travels as lines of text without an encoding label, so the part is typed as
    // plain text and the file's real type is not written.
    text += d.encoding == ENC_UUENCODE ? StringC("text/plain") : OneLine(d.type);
    // us-ascii is what MIME assumes for plain text when no set is named, so it is left out.
    if (d.charset.length && !d.charset.Equals("us-ascii", 0, false))
        AddParam(text, "charset", d.charset);
    if (d.octetType.length)
        AddParam(text, "type", d.octetType);
    if (d.octetPadding.length)
        AddParam(text, "padding", d.octetPadding);
    StringC other = JoinOtherParams(d.otherParams);
    if (other.length) {
        text += "; ";
        text += other;
    }
    EndLine(text);
    AddDescription(text, d.description);
    // MIME requires an id in the inner header of an external-body part.
    if (d.accessType != ACCESS_INLINE) {
        StringC id;
        MakeUniqueId(id);
        text += "Content-Id: <";
        text += id;
        text += ">\n";
    }
    text += "Content-Disposition: attachment";
    if (d.outputFileName.length)
        AddFileName(text, d.outputFileName);
    text += '\n';
    // The label describes the bytes that follow in this file. An external reference has its data
    // elsewhere and gets none.
    if (d.accessType == ACCESS_INLINE && DeclaresEncoding(d.encoding)) {
        text += "Content-Transfer-Encoding: ";
        text += EncodingName(d.encoding);
        text += '\n';
    }
    EndWithBlankLine(text);
}

void ReportEncodeError(const StringC& name, int err)
{
    StringC text("Could not encode file: ");
    text += name;
    text += "\n";
    text += SystemErrorText(err);
    ReportMessage(text.data, ERROR_MESSAGE);
}

bool Holds8Bit(FILE* fp)
{
    int c;
    // Reading starts at the current position and leaves the stream moved, so callers seek before
    // and after. getc gives bytes as 0 to 255, so 128 and up are the 8-bit ones.
    while ((c = getc(fp)) != EOF)
        if (c >= 128)
            return true;
    return false;
}

}  // namespace

bool IsAttachableFile(const char* name)
{
    struct stat st;
    // stat follows symbolic links, so a link to a regular file passes, while a directory, a device
    // or a FIFO is refused before anything tries to read it.
    if (stat(name, &st) != 0) {
        ReportFileError("Could not open file: ", name, "\n", errno);
        return false;
    }
    if (S_ISREG(st.st_mode))
        return true;
    StringC text(name);
    text += " is not a regular file and cannot be attached.";
    ReportMessage(text.data, ERROR_MESSAGE);
    return false;
}

// The format "Part %a" with the number 3 gives "Part 3"; a format without "%a" comes back as it
// was.
StringC PlaceholderText(const CharSpanC& format, int number)
{
    StringC out(format);
    StringC digits;
    digits += number;
    out.ReplaceAll("%a", digits);
    return out;
}

// An in-line part has one header. An external one has two, the outer telling how to fetch the data
// and the inner telling what the data is, and their order matters because the outer one encloses
// the other.
StringC DescribedPartHeader(const PartDescriptionC& description)
{
    StringC text;
    if (description.accessType != ACCESS_INLINE)
        AddExternalHeader(text, description);
    AddPartHeader(text, description);
    return text;
}

SendPartC::SendPartC() = default;
SendPartC::~SendPartC() = default;

// clientData is only stored and handed back to fn, so it must stay valid for as long as an
// encoding can report through it.
void SendPartC::SetStatusFn(StatusFn fn, void* clientData)
{
    statusFn = fn;
    statusData = clientData;
}

bool SendPartC::CreatePartFile(MsgPartC& newPart, FILE*& fp)
{
    StringC path;
    fp = OpenTempFile(path, "part.");
    if (!fp) {
        StringC text("Could not create file: \"");
        text += TempDirectory() + "/part.";
        text += "\"\n.";
        text += SystemErrorText(errno);
        ReportMessage(text.data, ERROR_MESSAGE);
        return false;
    }
    newPart.messageFile = path;
    // Set as soon as the file exists, so that after a later failure Build need only let go of the
    // part and no temporary file has to be tracked separately.
    newPart.deleteMessageFile = true;
    return true;
}

void SendPartC::ComputeSizes(MsgPartC& p, long fileSize)
{
    p.totalBytes = fileSize;
    // The 1 stands for the blank line after the headers: 1000 bytes with 100 of headers leave 899.
    // With an outer header of 50 bytes another 51 come off, leaving 848. A file that stops right
    // after its headers would come out negative, hence the floor at 0.
    long body = fileSize - p.headerBytes - 1;
    if (p.accessType != ACCESS_INLINE && p.extHeaderBytes >= 0)
        body -= p.extHeaderBytes + 1;
    p.bodyBytes = body < 0 ? 0 : body;
}

bool SendPartC::ReadBack(MsgPartC& newPart, FILE* fp)
{
    struct stat st;
    // The flush must precede fstat, or the size would lack the bytes still in the buffer. The
    // rewind lets ScanHeaders read from the top.
    if (fflush(fp) != 0 || fseeko(fp, 0, SEEK_SET) != 0 || fstat(fileno(fp), &st) != 0) {
        ReportWriteError(newPart.messageFile, errno);
        return false;
    }
    if (!newPart.ScanHeaders(fp))
        return false;
    ComputeSizes(newPart, st.st_size);
    return true;
}

// Runs one writer on a new part and its open stream. The part stays in a local owner until the
// end, so a failure on the way cannot disturb the one held now.
template <class Writer>
bool SendPartC::Build(Writer write)
{
    auto newPart = std::make_unique<MsgPartC>();
    FILE* fp = nullptr;
    if (!CreatePartFile(*newPart, fp))
        return false;
    bool ok = write(*newPart, fp) && ReadBack(*newPart, fp);
    // The stream is closed whether or not the writer succeeded, but a failing close is reported
    // only if nothing failed before it, so one cause does not give two messages.
    if (fclose(fp) != 0 && ok) {
        ReportWriteError(newPart->messageFile, errno);
        ok = false;
    }
    if (ok)
        part = std::move(newPart);
    return ok;
}

bool SendPartC::SetFromDescription(const PartDescriptionC& description)
{
    return Build([&](MsgPartC& p, FILE* fp) { return WriteDescribedPart(description, p, fp); });
}

bool SendPartC::SetFromFile(const char* type, const char* dataFile, const char* fileName)
{
    return Build(
        [&](MsgPartC& p, FILE* fp) { return WriteFilePart(type, dataFile, fileName, p, fp); });
}

bool SendPartC::SetFromMessage(MsgC* message)
{
    return Build([&](MsgPartC& p, FILE* fp) { return WriteMessagePart(message, p, fp); });
}

bool SendPartC::SetFromBodyPart(MsgPartC* bodyPart)
{
    return Build([&](MsgPartC& p, FILE* fp) { return WriteBodyPart(bodyPart, p, fp); });
}

bool SendPartC::SetPartFile(const char* fileName, bool deleteFile)
{
    auto newPart = std::make_unique<MsgPartC>();
    newPart->messageFile = fileName;
    newPart->deleteMessageFile = deleteFile;
    FILE* fp = OpenRegularStream(fileName, "r");
    if (!fp) {
        ReportFileError("Could not open file: ", fileName, "\n", errno);
        // The file was the caller's before this call. Clearing the flag on failure, here and
        // below, keeps it from being removed with a part that never took it over.
        newPart->deleteMessageFile = false;
        return false;
    }
    bool ok = ReadBack(*newPart, fp);
    fclose(fp);
    if (!ok) {
        newPart->deleteMessageFile = false;
        return false;
    }
    part = std::move(newPart);
    return true;
}

bool SendPartC::WriteDescribedPart(const PartDescriptionC& d, MsgPartC& p, FILE* fp)
{
    bool inMessage = d.accessType == ACCESS_INLINE;
    // Checked before a header is written. A null name becomes "", which stat refuses, so the user
    // gets an error message instead of a null pointer reaching stat.
    if (inMessage && !IsAttachableFile(d.fileName.data ? d.fileName.data : ""))
        return false;
    if (!WriteText(DescribedPartHeader(Labelled(d)), p, fp))
        return false;
    return WriteDescribedBody(d, p, fp);
}

bool SendPartC::WriteDescribedBody(const PartDescriptionC& d, MsgPartC& p, FILE* fp)
{
    // The body for a mail server is the request text to send to it. The other external references
    // end with their headers.
    if (d.accessType == ACCESS_MAIL_SERVER)
        return WriteText(d.mailBody, p, fp);
    if (d.accessType != ACCESS_INLINE)
        return true;
    const char* source = d.fileName.data;
    bool encoded = d.encoding == ENC_BASE64 || d.encoding == ENC_QUOTED_PRINTABLE ||
                   d.encoding == ENC_UUENCODE || d.encoding == ENC_BINHEX;
    // A pre-encoded file is copied as it stands even though an encoding is named: the header
    // already describes its bytes, and encoding again would wrap them twice.
    if (!encoded || d.preEncoded)
        return CopyFile(source, p.messageFile.data, FinalNewline::Omit, FromLines::Copy, nullptr,
                        fp);
    if (statusFn)
        statusFn((StringC("Encoding file ") + d.fileName).data, statusData);
    // Cleared so that an old value is not taken for the cause. If a coder then fails without
    // setting errno, EIO is reported in its place.
    errno = 0;
    bool ok;
    switch (d.encoding) {
    case ENC_BASE64:
        ok = Base64EncodeFile(source, p.messageFile.data, d.type.StartsWith("text/", 5, 0, false),
                              nullptr, fp, 0, 0);
        break;
    case ENC_QUOTED_PRINTABLE:
        ok = QpEncodeFile(source, p.messageFile.data, nullptr, fp, 0, 0);
        break;
    case ENC_UUENCODE:
        ok = UuencodeFile(source, p.messageFile.data, fp);
        if (!ok)
            ReportEncodeError(d.fileName, errno ? errno : EIO);
        break;
    default:
        ok = BinhexEncodeFile(source, p.messageFile.data, fp);
        if (!ok)
            ReportEncodeError(d.fileName, errno ? errno : EIO);
        break;
    }
    if (ok) {
        // The user's file: never deleted with the part.
        p.dataFile = d.fileName;
        p.deleteDataFile = false;
    }
    return ok;
}

bool SendPartC::WriteFilePart(const char* type, const char* dataFile, const char* fileName,
                              MsgPartC& p, FILE* fp)
{
    // A null or empty dataFile is allowed and makes a part of headers alone, with no check here
    // and no copy at the end.
    if (dataFile && *dataFile && !IsAttachableFile(dataFile))
        return false;
    if (dataFile)
        p.dataFile = dataFile;
    StringC text("Content-Type: ");
    text += OneLine(type ? type : "application/octet-stream");
    if (text.Find("multipart/")) {
        StringC boundary;
        MakeBoundary(boundary);
        text += ";\n boundary=";
        text += QuotedParamValue(boundary);
    }
    // A text file goes out byte for byte: its label says which set they
    // are in and, for 8-bit bytes, that they are not 7-bit.
    StringC data;
    // AppendFile stands last in the chain, so the file is read into memory only for a text type
    // with a file name. If reading fails, the part just goes without the charset and 8bit labels,
    // and the copy below still decides success.
    bool textFile = type && CharSpanC(type).StartsWith("text/", 5, 0, false) && dataFile &&
                    *dataFile && data.AppendFile(dataFile);
    StringC charset = textFile ? StoredTextCharset(data) : StringC();
    if (charset.length)
        AddParam(text, "charset", charset);
    text += '\n';
    if (textFile && Has8Bit(data))
        text += "Content-Transfer-Encoding: 8bit\n";
    if (fileName && *fileName) {
        text += "Content-Disposition: attachment";
        AddFileName(text, fileName);
        text += '\n';
    }
    EndWithBlankLine(text);
    if (!WriteText(text, p, fp))
        return false;
    if (!dataFile || !*dataFile)
        return true;
    return CopyFile(dataFile, p.messageFile.data, FinalNewline::Omit, FromLines::Copy, nullptr, fp);
}

bool SendPartC::WriteMessagePart(MsgC* message, MsgPartC& p, FILE* fp)
{
    // The message goes through an unnamed file first: whether it holds
    // 8-bit bytes decides the header written before it.
    StringC path;
    FILE* copy = OpenTempFile(path, "msg.");
    if (!copy) {
        ReportWriteError(TempDirectory() + "/msg.", errno);
        return false;
    }
    // The name is removed at once, while the open stream keeps the data readable, so no later
    // return can leave the file behind. From here on the data is reached through copy, not through
    // the path.
    unlink(path.data);
    bool ok = message->Write(copy, true, true, false, false, false) && fflush(copy) == 0;
    if (!ok)
        ReportWriteError(path, errno);
    // The scan is skipped after a failed write, and ok then stops the steps below as well.
    bool eightBit = ok && fseeko(copy, 0, SEEK_SET) == 0 && Holds8Bit(copy);
    StringC text("Content-Type: message/rfc822\n");
    if (eightBit)
        text += "Content-Transfer-Encoding: 8bit\n";
    text += '\n';
    // Holds8Bit left the stream further on, so it is rewound before the message is copied behind
    // its header.
    ok = ok && WriteText(text, p, fp) && fseeko(copy, 0, SEEK_SET) == 0 &&
         CopyFile(path.data, p.messageFile.data, FinalNewline::Omit, FromLines::Copy, copy, fp);
    fclose(copy);
    if (ok)
        if (HeaderC* subject = message->Header("Subject"))
            p.SetSubjectHeader(subject->raw);
    return ok;
}

bool SendPartC::WriteBodyPart(MsgPartC* bodyPart, MsgPartC& p, FILE* fp)
{
    return bodyPart->WriteTyped(p.messageFile.data, fp);
}

// With a headers list, the part's Content- lines go into that list and output gets no header text
// from here. Without one, output receives those lines and a blank line first. Header lines of
// other names are left out either way, and the call fails when no part is held.
bool SendPartC::WritePart(FILE* output, StringListC* headers) const
{
    if (!part)
        return false;
    for (HeaderC* h = part->headers; h; h = h->next) {
        if (!h->raw.StartsWith("Content-", 8, 0, false))
            continue;
        if (headers) {
            if (!AddHeaderLine(h->raw, *headers, false))
                return false;
        } else if (!CharSpanC(h->raw).WriteFile(output) || fputc('\n', output) == EOF) {
            return false;
        }
    }
    if (!headers && fputc('\n', output) == EOF)
        return false;
    return part->Copy(nullptr, output, nullptr, false, true, true, false, false, false);
}

namespace {

// An unknown kind goes by its type text, and a kind without a name gives "", never null, so the
// result can be appended directly. It may point into p and must not be used after p is gone.
const char* KindName(const MsgPartC& p)
{
    switch (p.kind) {
    case CT_TEXT_PLAIN:
        return "Text";
    case CT_TEXT_RICHTEXT:
        return "RichText";
    case CT_MESSAGE_RFC822:
        return "Mail Message";
    case CT_APPLICATION_OCTET_STREAM:
        return "Binary";
    case CT_APPLICATION_POSTSCRIPT:
        return "PostScript";
    case CT_IMAGE_GIF:
        return "GIF Image";
    case CT_IMAGE_JPEG:
        return "JPEG Image";
    case CT_AUDIO_BASIC:
        return "U-LAW Audio";
    case CT_VIDEO_MPEG:
        return "MPEG Video";
    case CT_UNKNOWN:
        return p.typeText.data ? p.typeText.data : "";
    default:
        return "";
    }
}

// Whether a leaf part's plain text form is its content rather than a
// line that names it.
bool SummaryIsContent(const MsgPartC& p)
{
    // A mail server part counts because its request text is all the content it has here.
    return p.accessType == ACCESS_MAIL_SERVER ||
           (p.accessType == ACCESS_INLINE &&
            (p.group == GROUP_TEXT || p.kind == CT_MESSAGE_RFC822 || p.encoding == ENC_UUENCODE));
}

// An external reference gives no more than its request text.
bool CarriedAsText(MsgPartC& p)
{
    if (p.group != GROUP_MULTIPART)
        return p.accessType == ACCESS_INLINE && SummaryIsContent(p);
    // The children are looked at only after Scan. A multipart that cannot be scanned counts as not
    // carried, and one without children counts as carried.
    if (!p.Scan())
        return false;
    for (MsgPartC* c = p.child; c; c = c->next)
        if (!CarriedAsText(*c))
            return false;
    return true;
}

// Appends the plain text form of a part: a multipart is flattened into its leaves in order, and
// each leaf gives its text or a short note naming it. The first failure ends the walk, and out
// keeps what was added until then.
bool Summarise(MsgPartC& p, StringC& out)
{
    if (p.group == GROUP_MULTIPART) {
        if (!p.Scan())
            return false;
        for (MsgPartC* c = p.child; c; c = c->next)
            if (!Summarise(*c, out))
                return false;
        return true;
    }
    bool inMessage = p.accessType == ACCESS_INLINE;
    // An in-line text reads as its reader sees it, decoded and in UTF-8
    // like the text around it, so a plain body carries it readably.
    if (inMessage && p.group == GROUP_TEXT && p.encoding != ENC_UUENCODE) {
        StringC stored;
        if (!p.GetText(stored, nullptr, false, false, true))
            return false;
        p.AppendStoredAsUtf8(stored, out);
        return true;
    }
    // In-line messages, uuencoded parts and mail server requests arrive here, and their text is
    // not converted to UTF-8 as above.
    if (SummaryIsContent(p))
        return p.GetText(out, nullptr, false, false, true);
    // An in-line GIF described as "cat" gives "(Included GIF Image File: cat)". Without a
    // description the data file's name serves, and without either the File part is left out.
    out += "\n\n(";
    out += inMessage ? "Included " : "Attached ";
    out += KindName(p);
    StringC file;
    p.Description(file);
    if (!file.length)
        file = p.dataFile;
    if (file.length) {
        out += " File: ";
        out += OneLine(file);
    }
    out += ")\n";
    return true;
}

}  // namespace

StringC SendPartC::Label() const
{
    StringC label;
    if (!part)
        return label;
    // The sources are tried from the most telling to the least: the carried message's subject, the
    // description, the data file's name and last the type text. Each is asked only while the label
    // is still empty.
    if (part->embeddedSubject)
        part->embeddedSubject->GetValueText(label);
    if (!label.length)
        part->Description(label);
    if (!label.length)
        label = part->dataFile;
    if (!label.length)
        label = part->typeText;
    // An external part says how it is reached, so a local file described as "notes" reads "notes
    // (local access)".
    if (part->accessType != ACCESS_INLINE) {
        label += " (";
        label += part->accessType == ACCESS_LOCAL_FILE ? CharSpanC("local")
                                                       : AccessTypeName(part->accessType);
        label += " access)";
    }
    return label;
}

// Adds to out without clearing it, and adds nothing when no part is held.
void SendPartC::PartSummary(StringC& out) const
{
    if (part)
        Summarise(*part, out);
}

// True means that PartSummary gives the content of each leaf rather than a note naming it, so a
// plain text body can stand in for the attachment. Without a part the answer is false.
bool SendPartC::CarriedByPlainText() const
{
    return part && CarriedAsText(*part);
}
