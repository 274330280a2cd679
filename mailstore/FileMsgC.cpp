/*
 * Reads a message out of a range of a file through stdio streams used in two ways. Construction
 * records the range in the part tree and reads the header block, whose counts later body scans
 * build on. OpenHeld and CloseHeld count the users of one shared stream, while OpenOnce borrows
 * that stream if it is open and otherwise opens one for a single use. A successful open needs its
 * matching close; a failed one needs none.
 */
#include "mailstore/FileMsgC.h"

#include "foundation/CountedStream.h"
#include "foundation/FileUtils.h"
#include "foundation/MessageReporterC.h"
#include "foundation/ProcessSwitches.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileMsgC::FileMsgC(const char* name, long offset, long messageLength, bool deleteIt,
                   MsgOwnerC* owningFolder)
    : MsgC(owningFolder), fileName(name), deleteFile(deleteIt), length(messageLength)
{
    InstallEmbeddedMaker();
    type = FILE_MSG;
    body->messageFile = fileName;
    body->headerOffset = offset;
    if (length >= 0)
        body->totalBytes = length;
    ReadHeaders(length);
}

FileMsgC::~FileMsgC()
{
    // Closes whatever the count says, so that the stream is gone before its file is unlinked.
    CloseHeld(HeldClose::Now);
    if (deleteFile && fileName.length > 0)
        unlink(fileName.data);
}

MsgPartOwnerC* FileMsgC::MakeEmbedded(const StringC& file, long offset, long messageLength)
{
    return new FileMsgC(file.data, offset, messageLength, MsgFile::Keep);
}

void FileMsgC::InstallEmbeddedMaker()
{
    if (!EmbeddedMsgMaker())
        SetEmbeddedMsgMaker(MakeEmbedded);
}

void FileMsgC::ReadHeaders(long messageLength)
{
    if (!OpenHeld())
        return;
    ScanHeaders(heldStream);
    if (messageLength >= 0) {
        // The separator counts as neither header nor body: length 1000 with 300 header bytes and a
        // separator of 1 leaves 699. Headers of 300 bytes against a length of 200 would give -101,
        // which becomes 0, and the total is then 301.
        long bodyBytes = messageLength - body->headerBytes - body->headerSeparator;
        body->bodyBytes = bodyBytes < 0 ? 0 : bodyBytes;
        body->totalBytes = body->headerBytes + body->headerSeparator + body->bodyBytes;
        if (body->extHeaders)
            body->totalBytes += body->extHeaderBytes + 1;
    }
    CloseHeld();
}

// A failure is shown to the user here, so callers only pass it on.
FILE* FileMsgC::Open()
{
    if (Debug2()) {
        std::printf("Opening message file %s\n", fileName.data);
        std::fflush(stdout);
    }
    FILE* fp = OpenRegularStream(fileName.data, "r");
    if (!fp) {
        StringC text = "Could not open file: " + fileName + "\n" + SystemErrorText(errno);
        ReportMessage(text.data, ERROR_MESSAGE);
    }
    return fp;
}

FILE* FileMsgC::OpenOnce()
{
    return heldStream ? heldStream : Open();
}

void FileMsgC::CloseOnce(FILE* fp)
{
    // A borrowed stream was never counted, so closing it here would pull it from under its counted
    // users.
    if (!fp || fp == heldStream)
        return;
    if (Debug2()) {
        std::printf("Closing message file %s\n", fileName.data);
        std::fflush(stdout);
    }
    std::fclose(fp);
}

bool FileMsgC::OpenHeld()
{
    // The caller is counted before the open; failure resets the count to 0.
    ++fileOpenCount;
    if (heldStream)
        return true;
    heldStream = Open();
    if (!heldStream)
        fileOpenCount = 0;
    return heldStream != nullptr;
}

void FileMsgC::CloseHeld(bool force)
{
    CloseCounted(heldStream, fileOpenCount, force, "Closing message file ", fileName);
}

void FileMsgC::SetFile(const char* name, bool deleteIt)
{
    // The old stream must go first, or OpenHeld would go on handing out the old file under the new
    // name.
    CloseHeld(HeldClose::Now);
    if (deleteFile && fileName.length > 0)
        unlink(fileName.data);
    fileName = name;
    deleteFile = deleteIt;
    // The part tree reads the message's bytes from the same file.
    body->messageFile = fileName;
}

bool FileMsgC::ScanBody()
{
    if (!OpenHeld())
        return false;
    // The extent this storage knows: the given length, else the rest of
    // the file after the header block.
    long extent = -1;
    if (length >= 0) {
        extent = body->bodyBytes;
    } else {
        // Without a given length the extent follows the file's present size: 5000 bytes with the
        // body at 1200 give 3800, and a body starting past the end gives 0. If fstat fails or the
        // offset is negative, the extent stays -1.
        struct stat status;
        if (fstat(fileno(heldStream), &status) == 0 && body->bodyOffset >= 0)
            extent = status.st_size > body->bodyOffset ? status.st_size - body->bodyOffset : 0;
    }
    bool ok = MsgC::ScanBody(heldStream, extent);
    CloseHeld();
    return ok;
}

bool FileMsgC::GetPartText(MsgPartC* part, StringC& out, bool headers, bool externalHeaders,
                           bool bodyText)
{
    FILE* fp = OpenOnce();
    if (!fp)
        return false;
    bool ok = part->GetText(out, fp, headers, externalHeaders, bodyText);
    CloseOnce(fp);
    return ok;
}

bool FileMsgC::GetPartTextHeld(MsgPartC* part, StringC& out, bool headers, bool externalHeaders,
                               bool bodyText)
{
    // Counting this use lets nested reads of the message share the stream until the last user
    // closes it.
    if (!OpenHeld())
        return false;
    bool ok = part->GetText(out, heldStream, headers, externalHeaders, bodyText);
    CloseHeld();
    return ok;
}

bool FileMsgC::GetPartData(MsgPartC* part, StringC& out)
{
    FILE* fp = OpenOnce();
    if (!fp)
        return false;
    bool ok = part->GetData(out, fp);
    CloseOnce(fp);
    return ok;
}

bool FileMsgC::GetPartDataHeld(MsgPartC* part, StringC& out)
{
    if (!OpenHeld())
        return false;
    bool ok = part->GetData(out, heldStream);
    CloseHeld();
    return ok;
}

bool FileMsgC::GetHeaderBlock(StringC& out)
{
    FILE* fp = OpenOnce();
    if (!fp)
        return false;
    bool ok = GetHeaderText(fp, out);
    CloseOnce(fp);
    return ok;
}

bool FileMsgC::GetHeaderBlockHeld(StringC& out)
{
    if (!OpenHeld())
        return false;
    bool ok = GetHeaderText(heldStream, out);
    CloseHeld();
    return ok;
}

bool FileMsgC::WriteBody(FILE* out, bool addBlank, bool escapeFroms)
{
    if (!OpenHeld())
        return false;
    bool ok = CopyBody(heldStream, out, addBlank, escapeFroms);
    CloseHeld();
    return ok;
}
