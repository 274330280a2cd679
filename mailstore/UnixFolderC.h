// A folder file of messages each introduced by a separator line: "From ",
// the sender and the date (see FromLinePattern).  A message is its
// separator line, its header block and its body, followed by one empty
// line; body lines that look like separator lines are stored with ">" in
// front.  Only separator lines delimit messages: a "Content-Length" header
// does not.  The in-box is a folder of this kind.
#ifndef QRV_MAILSTORE_UNIXFOLDERC_H
#define QRV_MAILSTORE_UNIXFOLDERC_H

#include "mailstore/FileFolderC.h"
#include "mailstore/MsgC.h"

class UnixFolderC : public FileFolderC {
public:
    // A non-empty file whose first line is not a separator line is refused
    // (the folder stays unopened).
    UnixFolderC(const char* name, bool create);

    // Writes the message's separator line (made from its From address and
    // date when it comes from another format), its header block with a
    // status line and its body with separator lines escaped and an empty
    // line after it.
    bool WriteMsg(MsgC* message, FILE* out) override;
    bool WriteFileMsg(HeaderC* headers, const char* bodyFile, FILE* out) override;
    // The same, a message of this format that stands as it will be written
    // going out as a range of the folder file.
    bool WriteKeptMsg(MsgC* message, RangeWriterC& out) override;

protected:
    // A body ends at the end of the file, whatever its last line ends
    // with, or before the next separator line, after the one empty line.
    bool BodyEndsAt(MimeLineReaderC& in, off_t end, off_t fileSize, long bytes) override;
    // A separator line begins a message, whose header block follows it.
    MsgC* MsgStartingAt(MimeLineReaderC& in, int number) override;
    MsgC* MsgOfRecord(const IndexRecordC& record, int number) override;
    // The recorded separator line, blanks after it aside, at a line start.
    bool SeparatorEnds(const CharSpanC& before, bool atFileStart,
                       const CharSpanC& separator) const override;
    int MsgStorage() const override { return UNIX_MSG; }
    const char* ClassName() const override { return "UnixFolderC"; }
};

// "From ", the address of the message's first From address ("unknown"
// without one), a blank and the message's date in the system's ctime form,
// without a newline.
void MakeFromLine(MsgC* message, StringC& out);

#endif
