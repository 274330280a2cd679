// The general mail and folder settings: where the folders live and where
// saved messages go, the print command, the mail check interval, the bell,
// IMAP and POP, the recently used folders and a few display switches.  It
// is the first record the application makes.
//
// Paths are kept twice: the raw text, which the resource file holds and
// the dialog shows, and the expanded form the rest of the program uses
// (empty until ExpandPaths).  Each setter recomputes the expanded form only
// when the raw text changes.
#ifndef QRV_PREFS_GENERALPREFC_H
#define QRV_PREFS_GENERALPREFC_H

#include "foundation/CallbackListC.h"
#include "foundation/StringC.h"
#include "foundation/StringListC.h"
#include "mailstore/PrefC.h"
#include "prefs/CurrentPrefC.h"
#include "prefs/PrefDialogHostC.h"

#include <ctime>

// How the default save folder of a message is chosen.
enum SaveTypeT {
    SAVE_BY_FOLDER = 0,
    SAVE_BY_USER,
    SAVE_BY_ADDRESS,
    SAVE_BY_PATTERN,
    SAVE_BY_PATTERN_USER,
    SAVE_BY_PATTERN_ADDRESS
};

// The window positions and sizes written at exit; the application fills
// them from its windows.
struct WindowGeometryC {
    short mainX = 0, mainY = 0;
    unsigned short folderWidth = 0, folderHeight = 0;  // the folder box's scrolled area
    int visibleRows = 0;                               // of the message list; 0: not written
    bool hasSendWin = false;                           // the first composition window
    short sendX = 0, sendY = 0;
    bool hasReadWin = false;  // the first reading window
    short readX = 0, readY = 0;
};

class GeneralPrefC : public PrefC, public CurrentPrefC<GeneralPrefC> {
public:
    // Reads every setting; the expanded paths stay empty.
    GeneralPrefC();
    ~GeneralPrefC() override;

    bool WriteDatabase() override;
    bool WriteFile() override;
    // Rewrite only their own lines of the resource file; false when it
    // could not be written.
    bool WriteRecentFolders();
    bool WriteGeometry(const WindowGeometryC& geometry);
    bool WriteVersion();
    // The program's version as versionNumber stores it.
    static const char* VersionNumber();
    // The general preferences dialog over parent.
    void Edit(Widget parent);

    // Computes the expanded paths; called once the folder preferences
    // exist, since whether a name is an IMAP name depends on them.
    void ExpandPaths();
    // A changed text is stored and expanded.  The caller tells the windows
    // of a new folder directory (their folder labels and menus).
    void SetFolderDirectory(const StringC& text);
    void SetSaveFile(const StringC& text);
    void SetSaveDirectory(const StringC& text);
    void SetAutomountRoot(const StringC& text);
    void SetArchiveFolder(const StringC& text);

    // Puts the name, abbreviated, at the head of the recent folders and
    // trims the list to recentFolderCount; nothing happens when it is first
    // already.  The callbacks get the record as call data.
    void AddRecentFolder(StringC name);
    void AddRecentFolderCallback(CallbackFn fn, void* clientData);
    void RemoveRecentFolderCallback(CallbackFn fn, void* clientData);

    const StringC& FolderDirectory() const { return folderDirectory; }
    const StringC& SaveFile() const { return saveFile; }
    const StringC& SaveDirectory() const { return saveDirectory; }
    const StringC& AutomountRoot() const { return automountRoot; }
    const StringC& ArchiveFolder() const { return archiveFolder; }
    const StringC& ExpandedFolderDirectory() const { return expandedFolderDirectory; }
    const StringC& ExpandedSaveFile() const { return expandedSaveFile; }
    const StringC& ExpandedSaveDirectory() const { return expandedSaveDirectory; }
    const StringC& ExpandedAutomountRoot() const { return expandedAutomountRoot; }
    const StringC& ExpandedArchiveFolder() const { return expandedArchiveFolder; }
    const StringListC& RecentFolders() const { return recentFolders; }
    time_t RecentFoldersTime() const { return recentFoldersTime; }

    int saveType;  // a SaveTypeT
    bool deleteAfterSave;
    bool hideDeleted;
    StringC printCommand;
    int checkInterval;  // seconds; below 1 no check
    int bellVolume;     // percent, -100 to 100
    bool scrollToNew;
    bool rememberWindows;
    bool markNewAsUnread;
    bool archiveOnSave;
    bool usingImap;
    StringC imapServer;
    bool usingPop;
    bool pwFieldFirst;  // read only, never written
    StringC popServer;
    StringC popclientCommand;
    int recentFolderCount;

private:
    void PutValues();
    void TrimRecentFolders();
    StringC ExpandedFolder(const StringC& raw) const;

    StringC folderDirectory;
    StringC saveFile;
    StringC saveDirectory;
    StringC automountRoot;
    StringC archiveFolder;
    StringC expandedFolderDirectory;
    StringC expandedSaveFile;
    StringC expandedSaveDirectory;
    StringC expandedAutomountRoot;
    StringC expandedArchiveFolder;
    StringListC recentFolders;  // newest first, no duplicates
    time_t recentFoldersTime;
    CallbackListC recentFolderCallbacks;
};

// The application's record, else the built-in one.
inline GeneralPrefC& GeneralPrefs()
{
    return GeneralPrefC::Current();
}

#endif
