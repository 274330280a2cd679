// How a safe replacement of a file's content (ReplaceFile.h) went: the
// stage it reached, the error that stopped it, and where a complete copy
// of the new content was kept for the user when the target could not take
// it.
#ifndef QRV_MAILSTORE_REPLACERESULT_H
#define QRV_MAILSTORE_REPLACERESULT_H

#include "foundation/StringC.h"

enum class ReplaceStage {
    Done,            // replaced
    Resolve,         // the symbolic link leads nowhere; nothing written
    CreateSaveFile,  // no save file could be made anywhere
    NoSpace,         // no place has room for the content
    Write,           // the writer or a flush or sync failed; target untouched
    Rename,          // the save file could not be renamed over the target
    SyncDirectory,   // replaced, but the directory could not be synced
    CopyBack,        // copying back over the target failed part-way
    Changed          // the target was not as its caller read it; untouched
};

struct ReplaceResultT {
    bool ok = false;
    ReplaceStage stage = ReplaceStage::Done;
    int error = 0;            // the system's error number of the failure
    bool replaced = false;    // the target holds the new content
    bool copiedBack = false;  // the content went through a temporary file
    StringC target;           // the file replaced (the link's target)
    StringC copyName;         // on failure: a complete copy of the new content,
                              // kept for the user; empty when there is none

    // The replacement failed at stage with error (0: EIO), the copy kept
    // named copyName.
    ReplaceResultT& Fail(ReplaceStage stage, int error, const StringC& copyName = StringC());
};

#endif
