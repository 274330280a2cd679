// The status counts of a folder counted afresh over its messages, to hold
// against the counts the folder keeps.
#ifndef QRV_TESTS_SUPPORT_STATUSRECOUNT_H
#define QRV_TESTS_SUPPORT_STATUSRECOUNT_H

#include "mailstore/FolderC.h"
#include "mailstore/MsgC.h"
#include "mailstore/StatusCountsC.h"

#include <string>

inline StatusCountsC RecountedStatus(const FolderC& folder)
{
    StatusCountsC counts;
    for (unsigned i = 0; i < folder.MsgCount(); ++i)
        counts.Add(folder.MsgAt(i)->Status());
    return counts;
}

// "new 1 unread 0 saved 2 deleted 0 not-read 1", for failure messages.
inline std::string CountsText(const StatusCountsC& counts)
{
    static const char* const names[] = {"new", "unread", "saved", "deleted", "not-read"};
    std::string text;
    for (int kind = 0; kind < StatusCountsC::KINDS; ++kind)
        text += std::string(kind ? " " : "") + names[kind] + " " +
                std::to_string(counts.Of(static_cast<StatusCountsC::Kind>(kind)));
    return text;
}

#endif
