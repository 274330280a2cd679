#include "mailstore/PositionedReaderC.h"

#include "foundation/Trace.h"
#include "mailstore/FileFolderC.h"
#include "mailstore/FileFolderMsgC.h"

#include <string>

// A body scan ends a body at the first separator line: one inside it was
// made since.
bool PositionedReaderC::BodyFreeOfSeparators(FileFolderMsgC& message)
{
    if (!message.BodyKnown() || message.StorageType() != folder.MsgStorage())
        return true;
    long bytes = message.BodyBytes();
    if (bytes <= 0)
        return true;
    std::string own;
    const char* at = folder.FileBytes(message.BodyOffset(), bytes, own);
    return at && !message.HoldsSeparator(CharSpanC(at, static_cast<unsigned>(bytes)));
}

bool PositionedReaderC::Check(FileFolderMsgC& message, Reach reach, const CharSpanC* bodyText)
{
    if (folder.readPass || folder.scanRun || !folder.OpenFile())
        return true;
    uint64_t state = bytesCheck.StateOf(fileno(folder.Stream()));
    // The bytes read ahead are the file's only while it stays as it is.
    if (state == 0 || state != checkedBytesState) {
        checkedBytes.Forget();
        checkedBytesState = state;
    }
    FileFolderMsgC::BytesCheckedT& checked = message.bytesChecked;
    // A message made without its start's sample (not by a scan) takes it
    // now, as its index record would.
    CharSpanC separator;
    uint64_t sample;
    if (!message.StartAsRead(separator, sample))
        message.HeaderSample();
    bool ok = (state != 0 && checked.start == state) ||
              folder.StartsAsRead(&message, checkedBytes, true);
    if (ok)
        checked.start = state;
    if (ok && reach == Reach::WithBody && !(state != 0 && checked.body == state)) {
        ok = bodyText ? message.StorageType() != folder.MsgStorage() ||
                            !message.HoldsSeparator(*bodyText)
                      : BodyFreeOfSeparators(message);
        if (ok)
            checked.body = state;
    }
    folder.CloseFile();
    if (!ok) {
        Trace(1, "Message %lld of %s no longer stands where it was read",
              static_cast<long long>(message.Number()), folder.name.data);
        moved = true;
    }
    return ok;
}
