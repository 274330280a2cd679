// The check against another program's rewrite of a single-file folder: a
// message still stands where it was read when the separator line ends where
// its header block began, the block's first bytes have the sample taken
// then and the block's empty line stands where it did.  A new-mail check
// looks at the last message and a fixed sample of the others; every use of
// a message's bytes checks it further (PositionedReaderC), and a save
// checks every message it keeps there.
#include "mailstore/FileFolderC.h"

#include "foundation/Trace.h"
#include "foundation/MimeLineReaderC.h"
#include "mailstore/FileFolderMsgC.h"
#include "mailstore/IndexRecordC.h"
#include "mailstore/MsgC.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unistd.h>

// A file that only grew may have been rewritten in its middle all the same
// (a status line added to one message, as much cut from another; two
// messages of one size and separator line swapped): what lies before the
// recorded header block must be the message's separator line, and the
// block's first bytes must have the recorded sample.
bool FileFolderC::RecordStartsMessage(const IndexRecordC& record)
{
    return BeginsAt(recordBytes, record.read.separator, record.headerOffset, record.headerBytes,
                    record.headerSample, -1, true);
}

// Whether the last length bytes before a body (1 to 3; as many as the
// block and its empty line hold when fewer) end with the block's empty
// line, "\n" or "\r\n", after the newline of the block's last line.
static bool EndsWithEmptyLine(const char* bytes, long length)
{
    if (bytes[length - 1] != '\n')
        return false;
    long lineStart = length - 1;
    if (lineStart > 0 && bytes[lineStart - 1] == '\r')
        --lineStart;
    // At 0 the empty line is all the bytes there are: the block is empty.
    return lineStart == 0 || bytes[lineStart - 1] == '\n';
}

// A block end close to the block's start is read with it: one read for
// most messages.
bool FileFolderC::BeginsAt(RecordBytesC& bytes, const CharSpanC& separator, long headerOffset,
                           long headerBytes, uint64_t sample, long blockEnd, bool readAhead)
{
    static constexpr long closeBy = 4096;
    const long window = separator.length + 64;
    const long from = headerOffset > window ? headerOffset - window : 0;
    const long before = headerOffset - from;
    if (!folderStream)
        return false;
    int fd = fileno(folderStream);
    long length = before + IndexRecordC::SampleLength(headerBytes);
    const bool endWithStart = blockEnd > headerOffset && blockEnd - from <= length + closeBy;
    if (endWithStart && blockEnd - from > length)
        length = blockEnd - from;
    const char* at = bytes.At(fd, from, length, readAhead);
    if (!at || !SeparatorEnds(CharSpanC(at, static_cast<unsigned>(before)), from == 0, separator) ||
        IndexRecordC::HeaderSample(at + before, headerBytes) != sample)
        return false;
    if (blockEnd <= headerOffset)
        return true;
    const long span = std::min(3L, blockEnd - headerOffset);
    const char* end = endWithStart ? at + (blockEnd - span - from)
                                   : bytes.At(fd, blockEnd - span, span, readAhead);
    return end && EndsWithEmptyLine(end, span);
}

bool FileFolderC::StartsAsRead(MsgC* message, RecordBytesC& bytes, bool readAhead)
{
    FileFolderMsgC* own = FileFolderMsgC::Of(message);
    if (!own || message->StorageType() != MsgStorage())
        return true;
    CharSpanC separator;
    uint64_t sample;
    long headerOffset = message->HeaderOffset();
    // A block without its empty line runs up to the body: nothing to check.
    // An external body's own header block stands after the empty line.
    long stored = message->StoredBodyOffset();
    long blockEnd = stored == headerOffset + message->HeaderBytes() + 1 ? stored : -1;
    return own->StartAsRead(separator, sample) &&
           BeginsAt(bytes, separator, headerOffset, message->HeaderBytes(), sample, blockEnd,
                    readAhead);
}

bool FileFolderC::BodyEndsAsRead(MsgC* message)
{
    struct stat status;
    if (fstat(fileno(Stream()), &status) != 0)
        return false;
    MimeLineReaderC in(Stream());
    long bytes = message->BodyBytes();
    return BodyEndsAt(in, message->BodyOffset() + bytes, status.st_size, bytes);
}

// The sample's messages lie far apart: each is read alone.
bool FileFolderC::ListedAsRead(MsgC* last, bool bodyMayGoOn, Growth growth)
{
    static constexpr unsigned sampled = 16;
    const unsigned size = msgList->Size();
    bool listed = true;
    if (growth == Growth::Replaced) {
        for (unsigned i = 0; listed && i < size; ++i)
            listed = StartsAsRead((*msgList)[i], recordBytes, true);
    } else {
        for (unsigned k = 0; listed && k < sampled && k < size; ++k)
            listed = StartsAsRead((*msgList)[static_cast<unsigned long>(size) * k / sampled],
                                  recordBytes, false);
    }
    recordBytes.Forget();
    return listed && StartsAsRead(last, recordBytes, false) &&
           (bodyMayGoOn || BodyEndsAsRead(last));
}
