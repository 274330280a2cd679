// Reading a part: its text, its data decoded into a file, and the message
// it embeds.
#include "content/MsgPartC.h"

#include "content/Base64Coder.h"
#include "content/MailcapC.h"
#include "content/MimeCodes.h"
#include "content/MsgPartOwnerC.h"
#include "content/MsgPartSupport.h"
#include "content/PartHandlersC.h"
#include "content/QpCoder.h"
#include "content/UuencodeCoder.h"
#include "foundation/FromLinePattern.h"
#include "foundation/MessageReporterC.h"
#include "foundation/TempFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <unistd.h>

using MsgPartSupport::ShowError;
using MsgPartSupport::ShowFileError;

namespace {

// Encodings whose data goes through a decoded file. BinHex is among them although DecodeRange and
// DecodeText pass its text on unchanged; other encodings are read straight from the body.
bool IsEncodedForDecode(int encoding)
{
    return encoding == ENC_BASE64 || encoding == ENC_BINHEX || encoding == ENC_QUOTED_PRINTABLE ||
           encoding == ENC_UUENCODE;
}

}  // namespace

// ----------------------------------------------------------------- reading

// The byte range of the selected pieces.  False for a selection whose
// sizes are not known yet.
bool MsgPartC::SelectRange(bool wantHeaders, bool wantExt, bool wantBody, bool forCopy,
                           long& offset, long& length) const
{
    if (wantHeaders && wantBody) {
        offset = headerOffset;
        length = totalBytes;
    } else if (wantHeaders && wantExt) {
        offset = headerOffset;
        // Adds up the pieces with the gap between them: 300 header bytes, a separator of 1 and 40
        // external bytes make 341.
        length = extHeaderBytes + headerBytes + headerSeparator;
    } else if (wantExt && wantBody) {
        offset = extHeaderOffset;
        // For reading, the gap is the separator as recorded; for copying it is counted as one
        // byte. With 40 external bytes and a body of 100, a copy covers 141.
        length = extHeaderBytes + (forCopy ? 1 : separator) + bodyBytes;
    } else if (wantHeaders) {
        offset = headerOffset;
        length = headerBytes;
    } else if (wantExt) {
        offset = extHeaderOffset;
        length = extHeaderBytes;
    } else if (wantBody) {
        offset = bodyOffset;
        length = bodyBytes;
    } else {
        offset = headerOffset;
        length = 0;
    }
    return offset >= 0 && length >= 0;
}

// Appends the selected pieces to out. The flags are adjusted as in Copy, so that both choose the
// same pieces for the same request.
bool MsgPartC::GetText(StringC& out, FILE* fp, bool wantHeaders, bool wantExt, bool wantBody,
                       bool unescape)
{
    if (wantHeaders && wantBody)
        wantExt = true;
    else if (accessType == ACCESS_INLINE)
        wantExt = false;
    if (!wantBody)
        unescape = false;
    if (!messageFile.length) {
        if (msg && msg->IsImap())
            return msg->GetPartTextHeld(this, out, wantHeaders, wantExt, wantBody);
        return false;
    }
    long offset, length;
    if (!SelectRange(wantHeaders, wantExt, wantBody, false, offset, length))
        return false;
    return ReadRange(out, fp, offset, length, unescape);
}

// Appends the range to out. A stream given in fp is moved and left open; without one, the message
// file is opened for this read and closed again.
bool MsgPartC::ReadRange(StringC& out, FILE* fp, long offset, long length, bool unescape)
{
    if (length < 0)
        return false;
    FILE* opened = nullptr;
    if (!fp) {
        if (!OpenMessageFile(opened))
            return false;
        fp = opened;
    }
    bool ok = true;
    if (fseeko(fp, offset, SEEK_SET) != 0) {
        ShowFileError("Could not read file: ", messageFile, errno);
        ok = false;
    } else {
        // Text already in out belongs to the caller, so unescaping begins where the new text
        // starts: with 10 bytes there before, at index 10.
        unsigned start = out.length;
        // AppendFile gets its count as an int, so a range above 2147483647 bytes is refused before
        // the cast could change its value.
        ok = length <= 0x7fffffffL && out.AppendFile(fp, static_cast<int>(length));
        if (ok && unescape)
            UnescapeFromLines(out, start);
    }
    if (opened)
        fclose(opened);
    return ok;
}

// A local-file body names a path that came with the message, so its file counts as data only once
// the user has confirmed it. Any other data file counts as soon as it is set.
bool MsgPartC::HasFetchedData() const
{
    return dataFile.length && (accessType != ACCESS_LOCAL_FILE || userConfirmed);
}

// Appends the part's data file to out; on failure shows action, the file,
// the part's label and the system's error text, and returns false.
bool MsgPartC::AppendDataFile(StringC& out, const char* action)
{
    if (out.AppendFile(dataFile.data))
        return true;
    // Saved at once, because GetLabel may build an enclosed message and change errno on the way.
    int error = errno;
    StringC label;
    GetLabel(label);
    StringC text(action);
    text += dataFile;
    text += "\nfor part \"";
    text += label;
    text += "\"\n";
    text += SystemErrorText(error);
    ShowError(text);
    return false;
}

// Appends the usable data: from the fetched file for an external body, from the decoded file for
// an encoded one, and otherwise from the stored body text.
bool MsgPartC::GetData(StringC& out, FILE* fp)
{
    if (accessType != ACCESS_INLINE) {
        if (!HasFetchedData())
            return GetText(out, fp, PartPieces::Body);
        return AppendDataFile(out, "Could not read file: ");
    }
    if (IsEncodedForDecode(encoding)) {
        // An earlier decoding is reused. When decoding fails, the body is given in its encoded
        // form rather than not at all.
        if (!dataFile.length && !Decode(fp))
            return GetText(out, fp, PartPieces::Body);
        return AppendDataFile(out, "Could not read decoded body file: ");
    }
    // From lines are restored only on this path, for an inline body without one of the encodings
    // above, and only when the message's check says that it holds escaped ones.
    return GetText(out, fp, PartPieces::Body,
                   msg && msg->CheckSafeFroms() ? StoredFroms::Unescape : StoredFroms::Keep);
}

// Fills dataFile with the decoded body. True also means that there was nothing to do, so for an
// unencoded part dataFile may still be empty afterwards.
bool MsgPartC::Decode(FILE* fp)
{
    if (!IsEncodedForDecode(encoding) || dataFile.length)
        return true;
    StringC path;
    FILE* output = OpenTempFile(path, "dec.");
    if (!output) {
        ShowFileError("Could not write file: ", TempDirectory() + "/dec.", errno);
        return false;
    }
    // Set before decoding starts, because the decoders and the error reports below use this name.
    // On failure ForgetDataFile drops it again, so a half-written file is not taken for decoded
    // data by a later call.
    dataFile = path;
    deleteDataFile = true;
    bool textMode = PartHandlers().Handling(this).text;

    bool ok = messageFile.length ? DecodeRange(fp, output, textMode) : DecodeText(fp, output, textMode);
    // Buffered output may fail only at the close. It is reported only when decoding went well, so
    // that one failure does not bring two messages.
    if (fclose(output) != 0 && ok) {
        ShowFileError("Could not write file: ", dataFile, errno);
        ok = false;
    }
    if (!ok)
        ForgetDataFile();
    return ok;
}

// The body range of the message file decoded into output.
bool MsgPartC::DecodeRange(FILE* fp, FILE* output, bool textMode)
{
    // An empty body decodes to an empty file and succeeds; a negative size is not known yet and
    // fails.
    if (bodyBytes <= 0)
        return bodyBytes == 0;
    if (encoding == ENC_BASE64)
        return Base64DecodeFile(messageFile.data, dataFile.data, textMode, fp, output, bodyOffset,
                                bodyBytes);
    if (encoding == ENC_QUOTED_PRINTABLE)
        return QpDecodeFile(messageFile.data, dataFile.data, fp, output, bodyOffset, bodyBytes);
    if (encoding == ENC_UUENCODE) {
        StringC flaw;
        bool ok = false;
        // A false answer means the data was not uuencoded and output is empty again, so control
        // falls through to the plain copy.
        if (UudecodeEnded(UudecodeFile(messageFile.data, dataFile.data, fp, output, bodyOffset,
                                       bodyBytes, &flaw),
                          flaw, output, ok))
            return ok;
    }
    // BinHex bodies, and uuencoded ones that are not, are handed on as
    // they stand.
    return CopyRange(dataFile.data, output, fp, bodyOffset, bodyBytes, FromLines::Copy,
                     StoredFroms::Keep, FinalNewline::Omit);
}

// The body text (a server's, or one held in memory) decoded into output.
bool MsgPartC::DecodeText(FILE* fp, FILE* output, bool textMode)
{
    StringC text;
    // Reserving is only to save regrowth; a size that is unknown or zero skips it.
    if (bodyBytes > 0)
        text.Reserve(static_cast<unsigned>(bodyBytes), false);
    if (!GetText(text, fp, PartPieces::Body))
        return false;
    if (encoding == ENC_BASE64)
        return Base64DecodeTextToFile(text, dataFile.data, textMode, output);
    if (encoding == ENC_QUOTED_PRINTABLE)
        return QpDecodeTextToFile(text, dataFile.data, output);
    if (encoding == ENC_UUENCODE) {
        StringC flaw;
        bool ok = false;
        // Falls through as in DecodeRange, and the text already fetched is written as it stands.
        if (UudecodeEnded(UudecodeTextToFile(text, dataFile.data, output, &flaw), flaw, output, ok))
            return ok;
    }
    if (!CharSpanC(text).WriteFile(output)) {
        ShowFileError("Could not write file: ", dataFile, errno);
        return false;
    }
    return true;
}

// After a uudecoding: true when the part's data is done, ok then saying
// how it went (a failure is already reported).  False for a part labelled
// uuencoded whose data is not: the user is told, and its data file starts
// again empty, for the text as it stands.
bool MsgPartC::UudecodeEnded(bool decoded, const StringC& flaw, FILE* output, bool& ok)
{
    ok = decoded;
    // A failure without a flaw text came from reading or writing, not from the data, so there is
    // no point in trying the plain text.
    if (decoded || !flaw.length)
        return true;
    StringC label;
    GetLabel(label);
    StringC text = "Part " + partNumber + " (\"" + label +
                   "\") is labelled as uuencoded, but its data could not be decoded:\n" + flaw +
                   ".\nIt is shown as it stands.";
    ReportMessage(text.data, WARNING_MESSAGE);
    // The flush must come before the truncation, or decoded bytes still buffered would reach the
    // file afterwards. If either step fails, returning true with ok false ends the decoding.
    if (fflush(output) != 0 || ftruncate(fileno(output), 0) != 0) {
        ShowFileError("Could not write file: ", dataFile, errno);
        return true;
    }
    // Truncating does not move the write position; without this the plain text would start at the
    // old offset, after a gap of zero bytes.
    rewind(output);
    return false;
}

// Writes text into a new temporary file named with the prefix, in the
// form the entry asks for when one is given; path receives its name.
// False after an error report, with no file left.
static bool WriteTempData(const CharSpanC& text, const MailcapC* entry, const char* prefix,
                          StringC& path)
{
    int fd = entry ? entry->MakeTempFile(prefix, path) : MakeTempFile(path, prefix);
    FILE* output = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (!output) {
        // Kept before close and unlink can overwrite errno. A valid descriptor here means that
        // fdopen failed, so the file exists and must be removed.
        int error = errno;
        if (fd >= 0) {
            close(fd);
            unlink(path.data);
        }
        ShowFileError("Could not write file: ", TempDirectory() + "/" + prefix, error);
        path = "";
        return false;
    }
    bool ok = text.WriteFile(output);
    // Taken before the close, so the first failure is the one reported; the close supplies its own
    // error only when the writing went well.
    int error = errno;
    if (fclose(output) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok)
        return true;
    ShowFileError("Could not write file: ", path, error);
    unlink(path.data);
    path = "";
    return false;
}

// Makes sure that dataFile names a file with the part's data. An external body that has not been
// fetched fails here, since this method does not fetch.
bool MsgPartC::CreateDataFile()
{
    if (HasFetchedData())
        return true;
    if (accessType != ACCESS_INLINE)
        return false;
    StringC text;
    if (!GetData(text))
        return false;
    // For an encoded part GetData has already left the decoded file behind. If decoding failed,
    // dataFile is empty and text holds the encoded body, which is then written below.
    if (dataFile.length)
        return true;
    if (!WriteTempData(text, nullptr, "data.", dataFile))
        return false;
    deleteDataFile = true;
    return true;
}

// Gives the path of a data file in the form the mailcap entry asks for. Without such a form, file
// is the shared dataFile; otherwise a second copy is written under a fitting name and dataFile
// stays as it was.
bool MsgPartC::CreateDataFile(const MailcapC* entry, StringC& file)
{
    if (!CreateDataFile())
        return false;
    StringC before, after;
    if (!entry || !entry->NameForm(before, after)) {
        file = dataFile;
        return true;
    }
    StringC text;
    if (!GetData(text))
        return false;
    // One named copy is kept at a time, so a path handed out by an earlier call should not be
    // relied on after this.
    ForgetNamedDataFile();
    if (!WriteTempData(text, entry, "data.", namedDataFile))
        return false;
    file = namedDataFile;
    return true;
}

// Builds the enclosed message at the first call and returns the same object afterwards. Null means
// another kind of part, no maker installed, or text that could not be fetched or stored.
MsgPartOwnerC* MsgPartC::EmbeddedMsg()
{
    if (kind != CT_MESSAGE_RFC822)
        return nullptr;
    if (embeddedMsg)
        return embeddedMsg;
    EmbeddedMsgMakerT make = EmbeddedMsgMaker();
    if (!make)
        return nullptr;

    StringC file;
    long offset = 0, length = 0;
    // Data in a file of its own is the whole message, so the range starts at 0 and runs for the
    // file's size.
    if (HasFetchedData()) {
        file = dataFile;
        struct stat info;
        if (stat(dataFile.data, &info) == 0)
            length = info.st_size;
    } else if (messageFile.length) {
        // No copy is made here: the message is read in place. A body at offset 5000 with 1200
        // bytes covers bytes 5000 to 6199 of the message file.
        file = messageFile;
        offset = bodyOffset;
        length = bodyBytes;
    } else {
        // Without a message file the body has to be written out first, because the maker works on
        // a file range.
        StringC text;
        if (!GetText(text, nullptr, PartPieces::Body))
            return nullptr;
        StringC path;
        FILE* output = OpenTempFile(path, "msg.");
        if (!output) {
            ShowFileError("Could not write file: ", TempDirectory() + "/msg.", errno);
            return nullptr;
        }
        bool ok = CharSpanC(text).WriteFile(output);
        int error = errno;
        if (fclose(output) != 0 && ok) {
            ok = false;
            error = errno;
        }
        // The new file is adopted before ok is tested, so the failure branch can drop it through
        // ForgetDataFile after its name has been used in the report.
        ForgetDataFile();
        dataFile = path;
        deleteDataFile = true;
        if (!ok) {
            ShowFileError("Could not write file: ", dataFile, error);
            ForgetDataFile();
            return nullptr;
        }
        file = dataFile;
        length = text.length;
    }
    embeddedMsg = make(file, offset, length);
    // Asking for the body scans the new message now, so callers receive it with its part tree
    // ready.
    if (embeddedMsg)
        embeddedMsg->Body();
    return embeddedMsg;
}
