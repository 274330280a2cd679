// A folder file in which every message stands between two separator lines
// of four Ctrl-A characters; bodies are stored as they are.
#ifndef QRV_MAILSTORE_MMDFFOLDERC_H
#define QRV_MAILSTORE_MMDFFOLDERC_H

#include "mailstore/FileFolderC.h"
#include "mailstore/MsgC.h"

class MmdfFolderC : public FileFolderC {
public:
    // A non-empty file whose first line is not the separator line is
    // refused (the folder stays unopened).
    MmdfFolderC(const char* name, bool create);

    bool WriteMsg(MsgC* message, FILE* out) override;
    bool WriteFileMsg(HeaderC* headers, const char* bodyFile, FILE* out) override;

protected:
    // A body ends before the closing separator line, or the end of the file.
    bool BodyEndsAt(MimeLineReaderC& in, off_t end, off_t fileSize, long bytes) override;
    // Separator lines are passed over; any other line begins a message, so
    // text between a closing and an opening separator line becomes a
    // message of its own.
    MsgC* MsgStartingAt(MimeLineReaderC& in, int number) override;
    MsgC* MsgOfRecord(const IndexRecordC& record, int number) override;
    // The separator line of four Ctrl-A, at a line start.
    bool SeparatorEnds(const CharSpanC& before, bool atFileStart,
                       const CharSpanC& separator) const override;
    // Up to and including the closing separator line.
    void SkipFraming(MimeLineReaderC& in) override;
    int MsgStorage() const override { return MMDF_MSG; }
    const char* ClassName() const override { return "MmdfFolderC"; }
};

#endif
