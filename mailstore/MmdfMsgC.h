// A message of an MMDF folder file: its header block starts after the
// opening separator line and its body ends at the closing one.
#ifndef QRV_MAILSTORE_MMDFMSGC_H
#define QRV_MAILSTORE_MMDFMSGC_H

#include "mailstore/FileFolderMsgC.h"

// The separator line, newline included.
extern const char MMDF_SEPARATOR[];
constexpr unsigned MMDF_SEPARATOR_LENGTH = 5;

class MmdfMsgC : public FileFolderMsgC {
public:
    // in as for UnixMsgC.
    MmdfMsgC(FileFolderC* folder, int number, long headerOffset, MimeLineReaderC* in = nullptr);
    // The message the folder's index record describes.
    MmdfMsgC(FileFolderC* folder, int number, const IndexRecordC& record);

    PartLineTestFn SeparatorFn() override;
    // The two separator lines.
    int FramingBytes() override;

protected:
    int SeparatorLead() const override;
};

// The line is exactly the separator line, newline included.
bool IsMmdfSeparator(MsgPartOwnerC* message, const CharSpanC& line, bool previousBlank);

#endif
