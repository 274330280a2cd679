/*
 * Gives folder-file messages their MMDF form: the constructors mark the storage type and take the
 * headers from a reader or an index record, while the overrides hand out the separator's test,
 * framing size and first byte.
 */
#include "mailstore/MmdfMsgC.h"

#include "mailstore/IndexRecordC.h"

const char MMDF_SEPARATOR[] = "\1\1\1\1\n";

bool IsMmdfSeparator(MsgPartOwnerC*, const CharSpanC& line, bool)
{
    // Equal length matters: a longer line that merely begins with the separator stays body text.
    return line.length == MMDF_SEPARATOR_LENGTH &&
           line.StartsWith(MMDF_SEPARATOR, MMDF_SEPARATOR_LENGTH, 0, true);
}

MmdfMsgC::MmdfMsgC(FileFolderC* folder, int messageNumber, long headerOffset, MimeLineReaderC* in)
    : FileFolderMsgC(folder, messageNumber, headerOffset)
{
    type = MMDF_MSG;
    ReadHeaders(in);
}

MmdfMsgC::MmdfMsgC(FileFolderC* folder, int messageNumber, const IndexRecordC& record)
    : FileFolderMsgC(folder, messageNumber, record)
{
    type = MMDF_MSG;
    TakeRecord(record);
}

PartLineTestFn MmdfMsgC::SeparatorFn()
{
    return IsMmdfSeparator;
}

int MmdfMsgC::FramingBytes()
{
    return 2 * MMDF_SEPARATOR_LENGTH;
}

int MmdfMsgC::SeparatorLead() const
{
    return MMDF_SEPARATOR[0];
}
