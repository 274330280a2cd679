// The two folder settings that the path, file and name helpers need: the
// mode of new folder files and whether local folders are in use.  The
// folder preferences are these settings; they stand above the helpers,
// which reach them through this base alone.
#ifndef QRV_MAILSTORE_FOLDERBASICSC_H
#define QRV_MAILSTORE_FOLDERBASICSC_H

#include <sys/types.h>

class FolderBasicsC {
public:
    // Whether any local folder format (MH, Unix, MMDF) is in use.
    virtual bool UsingLocal() const = 0;

    mode_t folderFileMode = 0600;  // of new folder and index files

protected:
    ~FolderBasicsC() = default;
};

// The folder preferences' settings (defined beside FolderPrefs()).
FolderBasicsC& FolderBasics();

#endif
