// The folder-type question: which format a new folder gets.  The mail store
// has no display: the application installs an asker that shows the dialog
// "folderTypeWin".  Until then, and in headless programs, the default type
// is the answer.
#ifndef QRV_MAILSTORE_FOLDERTYPEASKERC_H
#define QRV_MAILSTORE_FOLDERTYPEASKERC_H

#include "foundation/Installed.h"

class FolderTypeAskerC {
public:
    virtual ~FolderTypeAskerC() = default;

    // Which format the named folder gets: the formats in use are offered,
    // defaultType chosen when the question appears; the chosen type, or 0
    // for Cancel.
    virtual int AskFolderType(const char* folder, bool unixShown, bool mhShown, bool mmdfShown,
                              bool imapShown, int defaultType);
};

inline FolderTypeAskerC& FolderTypeAsker()
{
    return Installed<FolderTypeAskerC>::Get();
}
inline FolderTypeAskerC* SetFolderTypeAsker(FolderTypeAskerC* asker)
{
    return Installed<FolderTypeAskerC>::Set(asker);
}

#endif
