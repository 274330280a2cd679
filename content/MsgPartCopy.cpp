// Copying a part to a file, as stored or decoded.
#include "content/MsgPartC.h"

#include "content/MimeCodes.h"
#include "content/MsgPartOwnerC.h"
#include "content/MsgPartSupport.h"
#include "foundation/CopyBytes.h"
#include "foundation/FromLinePattern.h"
#include "foundation/MimeLineReaderC.h"

#include <cerrno>

using MsgPartSupport::ShowFileError;

namespace {

// Upper bound on the piece of in-memory text that WriteTyped passes to one write.
constexpr unsigned BLOCK_SIZE = 1023;

bool WriteAll(FILE* out, const char* data, size_t n)
{
    return fwrite(data, 1, n, out) == n;
}

}  // namespace

// ----------------------------------------------------------------- copying

bool MsgPartC::Copy(const char* outputName, FILE* output, FILE* input, bool wantHeaders,
                    bool wantExt, bool wantBody, bool escape, bool unescape, bool finalNewline)
{
    // Headers with body select the whole part in SelectRange, so the external header block comes
    // along whatever the caller asked. Otherwise an inline part drops that flag, and a request for
    // headers plus external headers becomes one for the headers alone.
    if (wantHeaders && wantBody)
        wantExt = true;
    else if (accessType == ACCESS_INLINE)
        wantExt = false;
    // From-line changes concern body text, so a copy without the body takes the plain block path
    // in CopyRange.
    if (!wantBody)
        escape = unescape = false;
    if (!messageFile.length) {
        if (!msg || !msg->IsImap())
            return false;
        StringC text;
        if (!msg->GetPartTextHeld(this, text, wantHeaders, wantExt, wantBody))
            return false;
        return CharSpanC(text).WriteFile(output);
    }
    long offset, length;
    // The true argument asks for the copying form of the range, which counts one byte between
    // external headers and body in place of the separator field.
    if (!SelectRange(wantHeaders, wantExt, wantBody, true, offset, length))
        return false;
    return CopyRange(outputName, output, input, offset, length, escape, unescape, finalNewline);
}

// Works line by line when From lines may have to change, and in blocks otherwise. A stream passed
// in as input is moved to offset and left open; one opened here is closed before returning.
bool MsgPartC::CopyRange(const char* outputName, FILE* output, FILE* input, long offset,
                         long length, bool escape, bool unescape, bool finalNewline)
{
    if (!messageFile.length || length < 0)
        return false;
    StringC outName(outputName ? outputName : "");
    FILE* opened = nullptr;
    if (!input) {
        if (!OpenMessageFile(opened))
            return false;
        input = opened;
    }
    bool ok = true;
    char last = '\n';
    long left = length;
    if (fseeko(input, offset, SEEK_SET) != 0) {
        ShowFileError("Could not read file: ", messageFile, errno);
        ok = false;
    } else if (escape || unescape) {
        MimeLineReaderC in(input);
        while (ok && left > 0) {
            unsigned n = in.Next(left);
            // No bytes while some are still due means a read error or a file shorter than the
            // range. The second sets no errno, so EIO is reported. Unlike the block copy below,
            // this path treats a short file as a failure.
            if (n == 0) {
                ShowFileError("Could not read file: ", messageFile, in.Failed() ? errno : EIO);
                ok = false;
                break;
            }
            // The count and the last byte are taken from the piece as stored, before a ">" is
            // added or cut, because length measures stored bytes.
            left -= n;
            CharSpanC line = in.Piece();
            last = line.data[n - 1];
            bool written = true;
            // Only a piece that starts a line may change; the rest of a long line passes as it is.
            // With unescape, ">From a" is written as "From a"; with escape, "From a" becomes
            // ">From a".
            if (in.LineStart() && escape && NeedsFromEscape(line))
                written = WriteAll(output, ">", 1);
            else if (in.LineStart() && unescape &&
                     IsEscapedFromLine(line, EscapedFrom::OneBeforeFromLine))
                line.CutHead(1);
            if (!written || !WriteAll(output, line.data, line.length)) {
                ShowFileError("Could not write file: ", outName, errno);
                ok = false;
            }
        }
    } else {
        // A range cut short by the end of the file is copied as far as it goes.
        CopyEnd end = CopyBytes(input, output, left, last);
        if (end == CopyEnd::ReadFailed)
            ShowFileError("Could not read file: ", messageFile, errno);
        else if (end == CopyEnd::WriteFailed)
            ShowFileError("Could not write file: ", outName, errno);
        ok = end == CopyEnd::Done || end == CopyEnd::ShortInput;
    }
    // A range ending in mid-line gets the newline: "hello" goes out as six bytes, "hello\n"
    // unchanged, and an empty range stays empty.
    if (ok && finalNewline && length >= 1 && last != '\n' && !WriteAll(output, "\n", 1))
        ok = false;
    // Flushing brings out write errors still held in the buffer, since the output stays open for
    // the caller.
    if (ok && fflush(output) != 0)
        ok = false;
    if (opened)
        fclose(opened);
    return ok;
}

// Writes the whole part. When the part had no type of its own, a Content-Type line with the
// assumed one goes first, so that it joins the header block that follows.
bool MsgPartC::WriteTyped(const char* outputName, FILE* output)
{
    StringC outName(outputName ? outputName : "");
    StringC text;
    FILE* input = nullptr;
    if (messageFile.length) {
        if (!OpenMessageFile(input))
            return false;
        // A negative total means the size is not known. That test comes first and sets no errno,
        // hence the EINVAL.
        if (totalBytes < 0 || fseeko(input, headerOffset, SEEK_SET) != 0) {
            ShowFileError("Could not read file: ", messageFile, totalBytes < 0 ? EINVAL : errno);
            fclose(input);
            return false;
        }
    } else if (!GetText(text, nullptr,
                        PartPieces::Headers | PartPieces::ExternalHeaders | PartPieces::Body)) {
        return false;
    }
    bool ok = true;
    if (noContentType) {
        StringC line("Content-Type: ");
        line += typeText;
        line += "\n";
        if (!WriteAll(output, line.data, line.length)) {
            ShowFileError("Could not write file: ", outName, errno);
            ok = false;
        }
    }
    if (input) {
        char last = '\n';
        // After a failed type line nothing more is copied; Done stands in so that no second error
        // is shown, and ok stays false. A short input counts as failure here.
        CopyEnd end = ok ? CopyBytes(input, output, totalBytes, last) : CopyEnd::Done;
        if (end == CopyEnd::ReadFailed || end == CopyEnd::ShortInput)
            ShowFileError("Could not read file: ", messageFile,
                          end == CopyEnd::ReadFailed ? errno : EIO);
        else if (end == CopyEnd::WriteFailed)
            ShowFileError("Could not write file: ", outName, errno);
        ok = ok && end == CopyEnd::Done;
        fclose(input);
    } else {
        for (unsigned at = 0; ok && at < text.length; at += BLOCK_SIZE) {
            // The last piece is whatever remains: 2500 bytes go out as 1023, 1023 and 454.
            unsigned n = text.length - at < BLOCK_SIZE ? text.length - at : BLOCK_SIZE;
            if (!WriteAll(output, text.data + at, n)) {
                ShowFileError("Could not write file: ", outName, errno);
                ok = false;
            }
        }
    }
    return ok;
}
