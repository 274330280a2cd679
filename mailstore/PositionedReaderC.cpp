#include "mailstore/PositionedReaderC.h"

#include "content/MsgPartC.h"
#include "foundation/MessageReporterC.h"
#include "foundation/MimeLineReaderC.h"
#include "foundation/Trace.h"
#include "mailstore/FileFolderC.h"
#include "mailstore/FileFolderMsgC.h"
#include "mailstore/IndexRecordC.h"

#include <algorithm>
#include <unistd.h>

// Moves fp to offset for a read.  The C library's seek makes a system call
// even where it stays within the stream's buffer; a search reads message
// after message, moving forward over no more than a separator line, and
// reads over such a gap instead.  A stream at its end seeks, which lets it
// read what the file has grown by since.
static bool PlaceForRead(FILE* fp, long offset)
{
    static constexpr long shortGap = 4096;
    off_t here = std::feof(fp) ? -1 : ftello(fp);
    if (here == offset)
        return true;
    if (here < 0 || offset < here || offset - here > shortGap)
        return fseeko(fp, offset, SEEK_SET) == 0;
    char gap[shortGap];
    size_t bytes = static_cast<size_t>(offset - here);
    return std::fread(gap, 1, bytes, fp) == bytes;
}

uint64_t PositionedReaderC::State()
{
    uint64_t state = bytesCheck.StateOf(fileno(folder.Stream()));
    // The bytes read ahead are the file's only while it stays as it is.
    if (state == 0 || state != checkedBytesState) {
        checkedBytes.Forget();
        checkedBytesState = state;
    }
    return state;
}

RecordBytesC& PositionedReaderC::CheckBytes()
{
    return folder.readPass ? folder.recordBytes : checkedBytes;
}

FILE* PositionedReaderC::Place(FileFolderMsgC& message, Reach reach, long offset)
{
    if (!folder.OpenFile())
        return nullptr;
    FILE* fp = folder.Stream();
    if (!Check(message, reach, nullptr) || (offset >= 0 && !PlaceForRead(fp, offset))) {
        folder.CloseFile();
        return nullptr;
    }
    return fp;
}

void PositionedReaderC::Release()
{
    folder.CloseFile();
}

const char* PositionedReaderC::Bytes(long from, long length, std::string& own)
{
    return folder.FileBytes(from, length, own);
}

bool PositionedReaderC::Stands(FileFolderMsgC& message, Reach reach)
{
    if (!folder.OpenFile())
        return false;
    bool stands = Check(message, reach, nullptr);
    folder.CloseFile();
    return stands;
}

bool PositionedReaderC::BodyStands(FileFolderMsgC& message, const CharSpanC& bodyText)
{
    if (!folder.OpenFile())
        return false;
    bool stands = Check(message, Reach::WithBody, &bodyText);
    folder.CloseFile();
    return stands;
}

uint64_t PositionedReaderC::SampleNow(FileFolderMsgC& message)
{
    long headerOffset = message.HeaderOffset();
    long headerBytes = message.HeaderBytes();
    if (headerBytes < 0 || !folder.OpenFile())
        return 0;
    State();
    long stored = message.StoredBodyOffset();
    long blockEnd = stored == headerOffset + headerBytes + 1 ? stored : -1;
    // The sample the bytes give now holds by itself: what is checked is
    // what lies around them.
    uint64_t sample = 0;
    long length = IndexRecordC::SampleLength(headerBytes);
    if (const char* start = CheckBytes().At(fileno(folder.Stream()), headerOffset, length))
        sample = IndexRecordC::HeaderSample(start, headerBytes);
    if (sample != 0 && !folder.BeginsAt(CheckBytes(), message.SeparatorLine(), headerOffset,
                                        headerBytes, sample, blockEnd, true))
        sample = 0;
    folder.CloseFile();
    return sample;
}

// The block's lines, read again by the rule the first read followed, must
// run to where the block ended then.  Only a pass over the messages in file
// order reads ahead here: a use reads what it checks.
bool PositionedReaderC::BlockEndsIn(FileFolderMsgC& message, const CharSpanC& lines)
{
    MimeLineReaderC in(lines);
    MsgPartC block;
    block.msg = &message;
    block.headerOffset = 0;
    auto keepNone = [](const CharSpanC&) { return false; };
    return block.ScanHeaders(in, message.SeparatorFn(), keepNone) &&
           block.headerBytes == message.HeaderBytes();
}

bool PositionedReaderC::BlockEndsAsRead(FileFolderMsgC& message)
{
    long headerBytes = message.HeaderBytes();
    if (!message.HeaderBlockEnded() || headerBytes <= 0)
        return true;
    const char* at = CheckBytes().At(fileno(folder.Stream()), message.HeaderOffset(),
                                     headerBytes + 1, folder.readPass);
    return at && BlockEndsIn(message, CharSpanC(at, static_cast<unsigned>(headerBytes + 1)));
}

bool PositionedReaderC::BlockFound(FileFolderMsgC& message, bool asRead)
{
    if (message.StorageType() != folder.MsgStorage())
        return true;
    if (asRead)
        message.bytesChecked.block = checkedBytesState;
    else
        NoteMoved(message);
    return asRead;
}

bool PositionedReaderC::BlockRead(FileFolderMsgC& message, const CharSpanC& block)
{
    if (message.StorageType() != folder.MsgStorage() ||
        (checkedBytesState != 0 && message.bytesChecked.block == checkedBytesState))
        return true;
    return BlockFound(message, !message.HeaderBlockEnded() || BlockEndsIn(message, block));
}

// The format's own test of a body's end, over the bytes around it: the
// body's last byte and what follows it, up to a separator line of the
// longest kind the scans read.
bool PositionedReaderC::BodyEndsAsRead(FileFolderMsgC& message)
{
    if (!message.BodyKnown())
        return true;
    long bytes = message.StoredBodyBytes();
    long end = message.StoredBodyOffset() + bytes;
    off_t fileSize = bytesCheck.Size();
    if (bytes < 0 || end > fileSize)
        return false;
    if (end == fileSize)
        return true;
    static constexpr long following = 1 + 2 + 1024;
    long from = bytes > 0 ? end - 1 : end;
    long length = std::min<long>(fileSize - from, end - from + following);
    const char* at = CheckBytes().At(fileno(folder.Stream()), from, length, folder.readPass);
    if (!at)
        return false;
    MimeLineReaderC in(CharSpanC(at, static_cast<unsigned>(length)));
    if (folder.BodyEndsAt(in, end - from, fileSize - from, bytes))
        return true;
    // A last line without its newline was given one by the append that
    // followed it.
    long last = end - from - 1;
    return bytes > 0 && last + 1 < length && at[last] != '\n' && at[last + 1] == '\n' &&
           folder.BodyEndsAt(in, end - from + 1, fileSize - from, bytes + 1);
}

// A body scan ends a body at the first separator line: one inside it was
// made since.
bool PositionedReaderC::BodyFreeOfSeparators(FileFolderMsgC& message, const CharSpanC* bodyText)
{
    if (bodyText)
        return !message.HoldsSeparator(*bodyText);
    if (!message.BodyKnown())
        return true;
    long bytes = message.StoredBodyBytes();
    if (bytes <= 0)
        return true;
    std::string own;
    const char* at = folder.FileBytes(message.StoredBodyOffset(), bytes, own);
    return at && !message.HoldsSeparator(CharSpanC(at, static_cast<unsigned>(bytes)));
}

bool PositionedReaderC::Check(FileFolderMsgC& message, Reach reach, const CharSpanC* bodyText)
{
    // Only a message of the folder's own storage stands in its file.
    if (message.StorageType() != folder.MsgStorage())
        return true;
    uint64_t state = State();
    FileFolderMsgC::BytesCheckedT& checked = message.bytesChecked;
    const bool known = state != 0;
    const bool needBlock = reach != Reach::Start;
    const bool needBody = reach == Reach::WithBody;
    bool started = known && checked.start == state;
    bool blockDone = !needBlock || (known && checked.block == state);
    bool bodyDone = !needBody || (known && checked.body == state);
    if (started && blockDone && bodyDone)
        return true;
    // A message made without its start's sample (not by a scan) takes it
    // now, as its index record would.
    if (!message.SampleTaken())
        message.HeaderSample();
    bool ok = started || folder.StartsAsRead(&message, CheckBytes(), true);
    if (ok)
        checked.start = state;
    if (ok && !blockDone) {
        ok = BlockEndsAsRead(message);
        if (ok)
            checked.block = state;
    }
    if (ok && !bodyDone) {
        ok = BodyEndsAsRead(message) && BodyFreeOfSeparators(message, bodyText);
        if (ok)
            checked.body = state;
    }
    if (!ok)
        NoteMoved(message);
    return ok;
}

// A scan or a save that finds a message moved reads the folder again
// itself and says so; any other use is refused here, with the warning.
void PositionedReaderC::NoteMoved(FileFolderMsgC& message)
{
    Trace(1, "Message %lld of %s no longer stands where it was read",
          static_cast<long long>(message.Number()), folder.name.data);
    bool first = !moved;
    moved = true;
    if (first && !folder.IsBusy()) {
        told = true;
        StringC text = "Mail folder " + folder.name +
                       " appears to be different than I think it should be.\n" +
                       "I will now re-read it.";
        ReportMessage(text.data, WARNING_MESSAGE);
    }
}
