// Whether a single-file folder's message still stands in the folder file
// where it was read, asked before its bytes are used: decided once per
// state of the file (MsgBytesCheckC), with the bytes its checks read ahead
// kept for that state.  A message found moved is remembered: the next
// new-mail check, or save, reads the folder again.
#ifndef QRV_MAILSTORE_POSITIONEDREADERC_H
#define QRV_MAILSTORE_POSITIONEDREADERC_H

#include "foundation/CharSpanC.h"
#include "mailstore/MsgBytesCheckC.h"
#include "mailstore/RecordBytesC.h"

#include <cstdint>

class FileFolderC;
class FileFolderMsgC;

class PositionedReaderC {
public:
    explicit PositionedReaderC(FileFolderC& folder) : folder(folder) {}
    PositionedReaderC(const PositionedReaderC&) = delete;
    PositionedReaderC& operator=(const PositionedReaderC&) = delete;

    // What of the message is to be used: its start (the separator line,
    // the sample of its header block and the empty line that ends it), or
    // also a body that holds no separator line.
    enum class Reach { Start, WithBody };
    // Whether the message's bytes are those that were read; bodyText, when
    // given, is the body's stored text the caller holds.
    bool Check(FileFolderMsgC& message, Reach reach, const CharSpanC* bodyText = nullptr);

    // Whether a message was found moved since the folder was last read.
    bool Moved() const { return moved; }
    void ReadAfresh() { moved = false; }

private:
    bool BodyFreeOfSeparators(FileFolderMsgC& message);

    FileFolderC& folder;
    MsgBytesCheckC bytesCheck;
    RecordBytesC checkedBytes;
    uint64_t checkedBytesState = 0;
    bool moved = false;
};

#endif
