// What the folder index asks of a single-file folder: whether a record's
// counts fit the file, the stamp that says the records describe all of it,
// and the messages made from records.
#include "mailstore/FileFolderC.h"

#include "foundation/FileUtils.h"
#include "foundation/MimeLineReaderC.h"
#include "mailstore/IndexRecordC.h"
#include "mailstore/IndexStampC.h"
#include "mailstore/MsgC.h"
#include "mailstore/ScanRunC.h"

#include <fcntl.h>
#include <unistd.h>

bool FileFolderC::IndexCountsFit(MsgC* message, long bytes, long)
{
    if (!OpenFile())
        return true;
    FILE* fp = Stream();
    // A scan takes the file's size once, not once per message.
    off_t size = scanRun ? scanRun->fileSize : -1;
    MimeLineReaderC* scanReader = scanRun ? scanRun->reader : nullptr;
    struct stat status;
    if (size < 0)
        size = fstat(fileno(fp), &status) == 0 ? status.st_size : -1;
    off_t end = message->BodyOffset() + bytes;
    bool fits = bytes >= 0 && size >= 0 && end <= size;
    // Through the scan's reader, whose block likely holds the place.
    if (fits && scanReader) {
        fits = BodyEndsAt(*scanReader, end, size, bytes);
    } else if (fits) {
        MimeLineReaderC in(fp);
        fits = BodyEndsAt(in, end, size, bytes);
    }
    CloseFile();
    return fits;
}

// The file must be the one last seen, and read to its end since: the
// records then describe all of it.
bool FileFolderC::StampStorage(IndexStampC& stamp)
{
    struct stat now;
    if (!scanned || readState.Incomplete() || changedWhileAsleep || reader.Moved() || !regularFile ||
        stat(name.data, &now) != 0 || !readState.Unchanged(now))
        return false;
    int fd = OpenRegularFile(name.data, O_RDONLY);
    bool taken = fd >= 0 && stamp.Take(fd, now);
    if (fd >= 0)
        close(fd);
    return taken;
}

StampFit FileFolderC::FitsStamp(const IndexStampC& stamp)
{
    return folderStream ? stamp.Fit(fileno(folderStream)) : StampFit::Stale;
}

MsgC* FileFolderC::MsgFromRecord(const IndexRecordC& record, int number, RecordCheck check)
{
    if ((record.status & MSG_PARTIAL) ||
        (check == RecordCheck::Storage && !RecordStartsMessage(record)))
        return nullptr;
    return MsgOfRecord(record, number);
}
