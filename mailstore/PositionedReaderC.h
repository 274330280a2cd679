// The one way a single-file folder's messages reach their bytes: it opens
// the folder stream, makes sure the message still stands in the file where
// it was read and places the stream there.  What it checks is decided once
// per state of the file (MsgBytesCheckC): while the file stays as it was, a
// message checked costs one system call per use (the file's status).  A
// message found moved is not read: the user is told, and the next new-mail
// check, or save, reads the folder again.
//
// A message stands as read when the separator line still ends where its
// header block began, the block's first bytes have the sample taken then,
// the block's lines still end the block where it ended (a line that is no
// field would end it before) and, for a use of its body, the body holds no
// separator line and is still followed by the next separator line or the
// file's end.
#ifndef QRV_MAILSTORE_POSITIONEDREADERC_H
#define QRV_MAILSTORE_POSITIONEDREADERC_H

#include "foundation/CharSpanC.h"
#include "mailstore/MsgBytesCheckC.h"
#include "mailstore/RecordBytesC.h"

#include <cstdint>
#include <cstdio>
#include <string>

class FileFolderC;
class FileFolderMsgC;

class PositionedReaderC {
public:
    explicit PositionedReaderC(FileFolderC& folder) : folder(folder) {}
    PositionedReaderC(const PositionedReaderC&) = delete;
    PositionedReaderC& operator=(const PositionedReaderC&) = delete;

    // What of the message is used: the start of its header block (the
    // caller reads the block and hands what it read to BlockRead), the
    // whole block, or the block and the body.
    enum class Reach { Start, Block, WithBody };
    // The folder stream placed at offset (-1: where it stands) for a use
    // of the message's bytes, or null when the file cannot be opened or
    // the message no longer stands where it was read.  A stream given is
    // given back with Release.
    FILE* Place(FileFolderMsgC& message, Reach reach, long offset = -1);
    void Release();
    // length bytes of the file from from, of a message Place just gave
    // the stream for; valid until the next call.  Null when the file holds
    // fewer.
    const char* Bytes(long from, long length, std::string& own);
    // Whether the header block a use placed for its start read (its lines,
    // with or without the empty line after them) still ends where it did.
    bool BlockRead(FileFolderMsgC& message, const CharSpanC& block);
    // Notes what a use that read the block found: that it ends where it
    // did, or not (the message moved); gives back asRead.
    bool BlockFound(FileFolderMsgC& message, bool asRead);
    // Whether the message stands as read, without a use of its bytes.
    bool Stands(FileFolderMsgC& message, Reach reach);
    // Whether bodyText, the stored body of a message placed for its start
    // that the caller read itself, holds no separator line and is still
    // followed by the next one.
    bool BodyStands(FileFolderMsgC& message, const CharSpanC& bodyText);
    // The sample of the message's header block's first bytes
    // (IndexRecordC::HeaderSample) as the file holds them, once its
    // separator line and its block's end are found where they were; 0 when
    // they are not, or the bytes cannot be read.
    uint64_t SampleNow(FileFolderMsgC& message);

    // Whether a message was found moved since the folder was last read.
    bool Moved() const { return moved; }
    // Whether the user was told so as a use was refused.
    bool Told() const { return told; }
    void ReadAfresh() { moved = told = false; }

private:
    // The state of the file as now (0: unknown), the stream open.
    uint64_t State();
    bool Check(FileFolderMsgC& message, Reach reach, const CharSpanC* bodyText);
    bool BlockEndsAsRead(FileFolderMsgC& message);
    bool BlockEndsIn(FileFolderMsgC& message, const CharSpanC& block);
    bool BodyEndsAsRead(FileFolderMsgC& message);
    bool BodyFreeOfSeparators(FileFolderMsgC& message, const CharSpanC* bodyText);
    // The bytes the checks read: those of a pass over the messages in file
    // order while one runs, else the reader's own.
    RecordBytesC& CheckBytes();
    void NoteMoved(FileFolderMsgC& message);

    FileFolderC& folder;
    MsgBytesCheckC bytesCheck;
    RecordBytesC checkedBytes;
    uint64_t checkedBytesState = 0;
    bool moved = false;
    bool told = false;
};

#endif
