// Writing a message to a file, and its offsets after a save.
#include "mailstore/MsgC.h"

#include "content/HeaderC.h"
#include "foundation/FileUtils.h"
#include "foundation/MessageReporterC.h"

#include <cerrno>
#include <sys/stat.h>

// ---- Writing.

bool MsgC::Write(FILE* out, bool withHeaders, bool allHeaders, bool statusLine, bool addBlank,
                 bool escapeFroms, bool withBody)
{
    if (withHeaders && !WriteHeaders(out, allHeaders, statusLine))
        return false;
    return !withBody || WriteBody(out, addBlank, escapeFroms);
}

// Opens fileName for appending, showing the failure.
static FILE* OpenForAppend(const char* fileName)
{
    FILE* fp = OpenRegularStream(fileName, "a");
    if (!fp) {
        StringC text = StringC("Could not open file: ") + fileName + ".\n" + SystemErrorText(errno);
        ReportMessage(text.data, ERROR_MESSAGE);
    }
    return fp;
}

bool MsgC::AppendToFile(const char* fileName, bool withHeaders, bool allHeaders, bool statusLine,
                        bool addBlank, bool escapeFroms)
{
    FILE* fp = OpenForAppend(fileName);
    if (!fp)
        return false;
    bool ok = Write(fp, withHeaders, allHeaders, statusLine, addBlank, escapeFroms);
    return std::fclose(fp) == 0 && ok;
}

bool MsgC::AppendHeadersToFile(const char* fileName, bool allHeaders, bool statusLine)
{
    FILE* fp = OpenForAppend(fileName);
    if (!fp)
        return false;
    bool ok = WriteHeaders(fp, allHeaders, statusLine);
    return std::fclose(fp) == 0 && ok;
}

bool MsgC::AppendBodyToFile(const char* fileName, bool addBlank, bool escapeFroms)
{
    if (!bodyKnown)
        ScanBody();
    FILE* fp = OpenForAppend(fileName);
    if (!fp)
        return false;
    bool ok = WriteBody(fp, addBlank, escapeFroms);
    return std::fclose(fp) == 0 && ok;
}

bool MsgC::CopyBody(FILE* in, FILE* out, bool addBlank, bool escapeFroms)
{
    if (!bodyKnown)
        ScanBody();
    // A body the file no longer holds whole (another program cut the file
    // short) is no copy of the message: the copy would stop where the file
    // does.
    struct stat input;
    if (in && fstat(fileno(in), &input) == 0 && S_ISREG(input.st_mode) &&
        input.st_size < static_cast<off_t>(body->bodyOffset) + body->bodyBytes) {
        errno = EIO;
        return false;
    }
    long start = std::ftell(out);
    bool inFromFile = type == UNIX_MSG;
    bool escape = escapeFroms && !inFromFile &&
                  (!IsSet(MSG_FROMS_CHECKED) || IsSet(MSG_OPEN_FROMS));
    bool unescape = !escapeFroms && inFromFile &&
                    (!IsSet(MSG_FROMS_CHECKED) || IsSet(MSG_SAFE_FROMS));
    // An external body's own header block goes with it.
    PartPieces pieces = body->IsExternalBody() ? PartPieces::ExternalHeaders | PartPieces::Body
                                               : PartPieces::Body;
    bool ok = body->Copy(nullptr, out, in, pieces, escape ? FromLines::Escape : FromLines::Copy,
                         unescape ? StoredFroms::Unescape : StoredFroms::Keep, FinalNewline::Add);
    if (ok && addBlank && body->bodyLines > 0)
        ok = std::fputc('\n', out) != EOF;
    writtenBodyOffset = start;
    return std::fflush(out) == 0 && ok;
}

long MsgC::SavedSize()
{
    long size = 0;
    if (headersDropped) {
        // The stored block, its status line included: the size a save
        // checks the free space for need not be exact, only not too small,
        // and reading every block for it would double the save's work.
        size = HeaderBytes();
    } else {
        for (HeaderC* header = body->headers; header; header = header->next) {
            if (!header->key.Equals(CharSpanC("Status"), 0, false))
                size += header->raw.length + 1;
        }
    }
    if (!IsSet(MSG_NEW))
        size += (IsSet(MSG_READ) ? 10 : 9) + 1;
    return size + 1 + BodyBytes() + FramingBytes();
}

// A part let go is not built for the move: the file it would be read from
// is the new one, where the old offsets no longer hold.
void MsgC::UpdateOffsets()
{
    long headerDelta = writtenHeaderOffset - HeaderOffset();
    // A body is written from where it is stored: an external body with
    // its own header block.
    long bodyDelta = writtenBodyOffset - StoredBodyOffset();
    if (headerDelta == 0 && bodyDelta == 0)
        return;
    if (MsgPartC* root = body.IfHeld()) {
        root->MoveOffsets(headerDelta, bodyDelta);
        return;
    }
    // As MsgPartC::MoveOffsets: a block written with a status line where
    // it had none grows by that line.
    long between = extent.bodyOffset - extent.headerOffset - extent.headerBytes;
    extent.headerOffset += headerDelta;
    extent.bodyOffset += bodyDelta;
    long room = extent.bodyOffset - extent.headerOffset - between;
    if (extent.headerBytes < room) {
        extent.headerLines++;
        extent.headerBytes = room;
    }
}
