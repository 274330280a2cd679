#include "mailstore/RecordedMessages.h"

#include "content/MsgListC.h"
#include "mailstore/IndexLine.h"
#include "mailstore/IndexRecordC.h"
#include "mailstore/IndexStampC.h"
#include "mailstore/IndexedFolderC.h"
#include "mailstore/MsgC.h"

#include <sys/stat.h>

// The records whose length foretells the rest.
static constexpr unsigned recordsMeasured = 256;

// The list and its membership index grow once to the number of records
// the file's size foretells at the length of the first ones, instead of
// doubling (and rehashing) a dozen times on the way to a large folder's
// size.  A guess that falls short only leaves the doubling to go on.
static void ReserveForRecords(MsgListC& messages, long measured, long offset, long fileSize)
{
    if (measured <= 0 || fileSize <= offset)
        return;
    double perRecord = static_cast<double>(measured) / recordsMeasured;
    double expected = messages.Size() + (fileSize - offset) / perRecord;
    if (expected > 1e9)
        return;
    messages.Reserve(static_cast<unsigned>(expected * 1.0625));
}

// Each message lies after the one before, its body after its header block;
// only a hash over the status word lets it say a message is deleted.
static bool RecordServes(const IndexRecordC& record, long scanFrom)
{
    return record.countsProven && !record.older && !record.Has(IndexRecordC::FOREIGN) &&
           record.headerOffset >= scanFrom && record.headerBytes >= 0 &&
           record.headerOffset + record.headerBytes <= record.bodyOffset;
}

RecordedMessagesC TakeRecordedMessages(IndexedFolderC& folder, int fd, long firstEntry,
                                       StampFit fit, off_t stampedSize)
{
    // A file that fits its stamp whole was not written since the records
    // were: what they say of it holds without reading it.  One that grew
    // may have been rewritten in its middle too, so each record is held
    // against the bytes it names.
    const RecordCheck check = fit == StampFit::Same ? RecordCheck::Stamp : RecordCheck::Storage;
    MsgListC& messages = folder.Messages();
    RecordedMessagesC taken;
    taken.end = firstEntry;
    IndexRecordC record;
    MsgC* last = nullptr;
    struct stat fileNow;
    const long fileSize = fstat(fd, &fileNow) == 0 ? fileNow.st_size : 0;
    unsigned count = 0;
    // Read whole, front to back: in large blocks.
    IndexLinesC lines(fd, firstEntry);
    CharSpanC line;
    while (lines.Next(line)) {
        taken.ok = record.Parse(line, IndexRecordC::Reading::InPlace) &&
                   RecordServes(record, taken.scanFrom);
        if (!taken.ok || record.End() > stampedSize)
            break;
        MsgC* message = folder.MsgFromRecord(record, static_cast<int>(messages.Size()) + 1, check);
        if (!message) {
            taken.ok = false;
            break;
        }
        message->SetIndexOffset(taken.end);
        messages.AppendNew(message);
        last = message;
        taken.scanFrom = record.End();
        taken.end = lines.Position();
        if (++count == recordsMeasured)
            ReserveForRecords(messages, taken.end - firstEntry, taken.end, fileSize);
    }
    // Where every message begins is proven, by the stamp or by the check
    // of each record; where the last one ends, the start of what follows
    // it, is checked too: a scan of new mail goes on from there.
    if (taken.ok && last && !folder.IndexCountsFit(last, last->BodyBytes(), last->BodyLines()))
        taken.ok = false;
    return taken;
}
