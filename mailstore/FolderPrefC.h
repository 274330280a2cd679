// The folder preferences: which local folder formats are in use, the
// format of new folders, the folders opened at start-up and whether that
// list follows the user's opening and closing, how the main window's folder
// box shows folders, and the file mode of new folder files.  The record
// also holds the folder registry (the open and the known folders) and the
// folder factory, the one way to reach a folder by name.
//
// One record exists: the application makes it among its preference records
// and keeps it for the run.  Headless programs and tests that make none get
// a built-in one with every setting at its default.
#ifndef QRV_MAILSTORE_FOLDERPREFC_H
#define QRV_MAILSTORE_FOLDERPREFC_H

#include "foundation/StringC.h"
#include "foundation/StringListC.h"
#include "mailstore/FolderListC.h"
#include "foundation/XpmDataT.h"
#include "mailstore/FolderBasicsC.h"
#include "mailstore/PrefC.h"

#include <sys/types.h>

typedef struct _WidgetRec* Widget;

class FolderC;

// The folder box's views.
enum FolderViewT { FOLDER_VIEW_LARGE = 0, FOLDER_VIEW_SMALL = 1, FOLDER_VIEW_NAMES = 2 };

class FolderPrefC : public PrefC, public FolderBasicsC {
public:
    // Reads the settings from the application's resources; the record
    // becomes the one FolderPrefs answers with until it is destroyed.
    FolderPrefC();
    ~FolderPrefC() override;

    bool WriteDatabase() override;
    bool WriteFile() override;
    // Writes only the initialFolders line into the resource file.
    bool WriteInitialFolders();

    // Shell expansion of the initial folder words; the application calls it
    // right after making the record.
    void ExpandInitialFolders();
    // A changed text is stored, split into words and expanded.
    void SetInitialFolders(const StringC& text);
    // Switches the folder box's view and the small pictures.
    void SetViewType(int type);
    // Name order of the folder box on or off; the box is refilled.
    void SetSortFolders(bool sort);
    // The folder preferences dialog, made on first use.
    void Edit(Widget parent);

    // ---- The factory and the registry.
    // The folder of that name: the in-box, an open or known folder, or a
    // new folder of the detected (or, with create, the chosen) format.  Null
    // when there is none, with errno the system's error or 0.
    FolderC* GetFolder(StringC name, bool create);
    // After a GetFolder that gave null: whether the user has been shown why
    // already (an IMAP server's refusal), so nothing more is to be said.
    bool FailureShown() const { return failureShown; }
    // The format of the named folder (a FolderTypeT); 0 when it is unknown
    // or, unless ask is set, missing.  A missing name with ask set gets the
    // folder-type question or the default type.
    int FolderType(const StringC& name, bool ask);
    // The folder-type question "folderTypeWin" about the named folder, its
    // default type offered first, or the default type when there is
    // nothing to choose or no confirmation wanted; 0 for Cancel.
    int AskFolderType(const StringC& name);
    // The folder moves from the known to the open list.
    void FolderOpened(FolderC* folder);
    // The folder leaves both lists; the caller deletes it.
    void FolderClosed(FolderC* folder);

    // What separates the words of the initial folders text.
    static constexpr const char* FolderSeparators = " \t\n,";

    // ---- Accessors.
    bool UsingLocal() const override { return usingMh || usingUnix || usingMmdf; }
    bool SortFolders() const { return sortFolders; }
    int ViewType() const { return viewType; }
    const StringC& InitialFolders() const { return initialFolders; }
    const StringListC& InitialFolderWords() const { return initialFolderWords; }
    FolderListC& OpenFolders() { return openFolders; }
    FolderListC& KnownFolders() { return knownFolders; }
    // The icon pictures for entry i, from the pictures the folder view
    // supplies (FolderBoxHostC::FolderPictures); the small one is null in
    // the names view.
    XpmDataT LargePicture(unsigned i) const { return largePictures[i & 7]; }
    XpmDataT SmallPicture(unsigned i) const { return smallPictures[i & 7]; }

    bool rememberFolders;
    bool usingMh;
    bool usingUnix;
    bool usingMmdf;
    int defaultFolderType;  // 1 MH, 2 Unix, 3 MMDF, 4 IMAP
    bool showFolderStatus;

private:
    void UpdateFolderSettings(StringListC& lines);
    FolderC* FindRegistered(const StringC& name) const;
    void ForgetInitialFolder(FolderC* folder);
    // The in-box's and every open folder's icon shows the pictures anew.
    void UpdateFolderIcons();

    FolderListC openFolders;
    FolderListC knownFolders;
    bool failureShown = false;
    int viewType;
    bool sortFolders;
    StringC initialFolders;
    StringListC initialFolderWords;
    XpmDataT largePictures[8];
    XpmDataT smallPictures[8];
    FolderPrefC* previousRecord;
};

// The application's folder preferences, else the built-in record.
FolderPrefC& FolderPrefs();

#endif
