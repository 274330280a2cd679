/*
 * Reads the folder settings from the application's resources, answers for the record in force, and
 * writes the settings back to the resource database or the resource file. The constructor turns
 * resource text into flags, codes and words, and the writers turn them back into text under the
 * same resource names. The setters change the record and, for view and order, the folder box;
 * storing needs a separate call of a writer. A new setting therefore needs a line in the
 * constructor, in WriteDatabase and in UpdateFolderSettings.
 */
#include "mailstore/FolderPrefC.h"

#include "content/MailText.h"
#include "mailstore/AppResources.h"
#include "mailstore/FolderBoxHostC.h"
#include "mailstore/FolderType.h"
#include "mailstore/ImapNames.h"
#include "mailstore/ShellExpand.h"
#include "mailstore/StoreAppHostC.h"
#include "mailstore/StoreSettingsC.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static FolderPrefC* currentRecord = nullptr;

// The same record seen through its base class; MakeFile takes folderFileMode from here.
FolderBasicsC& FolderBasics()
{
    return FolderPrefs();
}

FolderPrefC& FolderPrefs()
{
    if (!currentRecord) {
        // Made once, and only when the application made no record.
        static FolderPrefC builtIn;
        // The constructor sets currentRecord, so later calls take the return below.
        return builtIn;
    }
    return *currentRecord;
}

// A named type counts only when its format is in use; otherwise the first in use of IMAP, Unix and
// MH is taken, and MMDF last. For example, "mh" with usingMh false, no IMAP and usingUnix true
// gives FOLDER_UNIX.
static int DefaultType(const StringC& text, bool usingImap, const FolderPrefC& record)
{
    if (usingImap && text.Equals(CharSpanC("imap"), 0, false))
        return FOLDER_IMAP;
    if (record.usingMh && text.Equals(CharSpanC("mh"), 0, false))
        return FOLDER_MH;
    if (record.usingMmdf && text.Equals(CharSpanC("mmdf"), 0, false))
        return FOLDER_MMDF;
    if (record.usingUnix && text.Equals(CharSpanC("unix"), 0, false))
        return FOLDER_UNIX;
    if (usingImap)
        return FOLDER_IMAP;
    if (record.usingUnix)
        return FOLDER_UNIX;
    return record.usingMh ? FOLDER_MH : FOLDER_MMDF;
}

// Null for a code outside the four types, which makes both writers leave the stored
// defaultFolderType as it is.
static const char* TypeName(int type)
{
    switch (type) {
    case FOLDER_MH:
        return "MH";
    case FOLDER_UNIX:
        return "Unix";
    case FOLDER_MMDF:
        return "MMDF";
    case FOLDER_IMAP:
        return "IMAP";
    default:
        return nullptr;
    }
}

// When read back, only the prefixes "small" and "name" are tested, so any other text gives the
// large view.
static const char* ViewName(int view)
{
    switch (view) {
    case FOLDER_VIEW_SMALL:
        return "Small_Icon";
    case FOLDER_VIEW_NAMES:
        return "Name";
    default:
        return "Large_Icon";
    }
}

FolderPrefC::FolderPrefC() : previousRecord(currentRecord)
{
    // Set before anything else, so that a call of FolderPrefs during construction finds this
    // record instead of starting the built-in one.
    currentRecord = this;
    initialFolders = GetAppStringResource("initialFolders", "");
    sortFolders = GetAppBooleanResource("sortFolders", true);
    rememberFolders = GetAppBooleanResource("rememberFolders", false);
    showFolderStatus = GetAppBooleanResource("showFolderStatus", false);
    bool showMh = GetAppBooleanResource("showMHFolders", true);
    bool showUnix = GetAppBooleanResource("showUnixFolders", true);
    // The show resources are only defaults for the using ones: with showUnixFolders false and
    // usingMmdf not set, usingMmdf is false.
    usingMh = GetAppBooleanResource("usingMh", showMh);
    usingUnix = GetAppBooleanResource("usingUnix", showUnix);
    usingMmdf = GetAppBooleanResource("usingMmdf", showUnix);
    // Must follow the three using flags, which DefaultType reads from this unfinished record.
    defaultFolderType = DefaultType(GetAppStringResource("defaultFolderType", ""),
                                    StoreSettings().UsingImap(), *this);

    StringC view = GetAppStringResource("folderViewType", "Large");
    if (view.StartsWith(CharSpanC("small"), 0, false))
        viewType = FOLDER_VIEW_SMALL;
    else if (view.StartsWith(CharSpanC("name"), 0, false))
        viewType = FOLDER_VIEW_NAMES;
    else
        viewType = FOLDER_VIEW_LARGE;

    StringC mask = GetAppStringResource("folderFileMask", "0600");
    unsigned mode = 0;
    // At most four octal digits are read: "0600" gives 384 decimal. Text that does not start with
    // an octal number gives 0600.
    folderFileMode = mask.data && std::sscanf(mask.data, "%4o", &mode) == 1 ? mode : 0600;

    initialFolderWords.AllowDuplicates(true);
    ExtractList(initialFolders, initialFolderWords, FolderSeparators);
    const XpmDataT* large = FolderBoxHost().FolderPictures(false);
    const XpmDataT* small = FolderBoxHost().FolderPictures(true);
    // Entries 0 to 3 are the in-box's and 4 to 7 the other folders', as FolderC::UpdateIcon
    // numbers them.
    for (unsigned i = 0; i < 8; i++) {
        largePictures[i] = large ? large[i] : nullptr;
        smallPictures[i] = viewType == FOLDER_VIEW_NAMES || !small ? nullptr : small[i];
    }
}

FolderPrefC::~FolderPrefC()
{
    // Only the record in force hands over to the one before it; destroying another record leaves
    // currentRecord alone.
    if (currentRecord == this)
        currentRecord = previousRecord;
}

// ---- Writing back.

bool FolderPrefC::WriteDatabase()
{
    StoreString("initialFolders", initialFolders);
    StoreBool("sortFolders", sortFolders);
    StoreBool("rememberFolders", rememberFolders);
    StoreBool("showFolderStatus", showFolderStatus);
    StoreBool("usingMh", usingMh);
    StoreBool("usingUnix", usingUnix);
    StoreBool("usingMmdf", usingMmdf);
    // This setting belongs to StoreSettings, not to this record, but is stored along with it.
    StoreBool("confirmFolderType", StoreSettings().ConfirmFolderType());
    if (const char* type = TypeName(defaultFolderType))
        StoreString("defaultFolderType", type);
    StoreString("folderViewType", ViewName(viewType));
    return true;
}

void FolderPrefC::UpdateFolderSettings(StringListC& lines)
{
    UpdateString(lines, "initialFolders", initialFolders);
    UpdateBool(lines, "sortFolders", sortFolders);
    UpdateBool(lines, "rememberFolders", rememberFolders);
    UpdateBool(lines, "showFolderStatus", showFolderStatus);
    UpdateBool(lines, "usingMh", usingMh);
    UpdateBool(lines, "usingUnix", usingUnix);
    UpdateBool(lines, "usingMmdf", usingMmdf);
    UpdateBool(lines, "confirmFolderType", StoreSettings().ConfirmFolderType());
    if (const char* type = TypeName(defaultFolderType))
        UpdateString(lines, "defaultFolderType", type);
    UpdateString(lines, "folderViewType", ViewName(viewType));
}

bool FolderPrefC::WriteFile()
{
    StringListC lines;
    // The settings are changed within the lines already in the file, so a failed read must stop
    // here, or the write would lose the other lines.
    if (!ReadResFile(lines))
        return false;
    UpdateFolderSettings(lines);
    return WriteResFile(lines);
}

bool FolderPrefC::WriteInitialFolders()
{
    StringListC lines;
    if (!ReadResFile(lines))
        return false;
    UpdateString(lines, "initialFolders", initialFolders);
    return WriteResFile(lines);
}

// ---- Settings with effects.

void FolderPrefC::ExpandInitialFolders()
{
    // Only the words change; initialFolders keeps the unexpanded text, and that is what the
    // writers store.
    ShellExpandList(initialFolderWords);
}

void FolderPrefC::SetInitialFolders(const StringC& text)
{
    if (text.Compare(initialFolders) == 0)
        return;
    initialFolders = text;
    initialFolderWords.RemoveAll();
    ExtractList(initialFolders, initialFolderWords, FolderSeparators);
    ShellExpandList(initialFolderWords);
}

void FolderPrefC::SetViewType(int type)
{
    if (type == viewType)
        return;
    viewType = type;
    // Refreshes are held back until the pictures, the icons and the view all agree.
    FolderBoxHost().DeferFolderBoxRefresh(true);
    // The large pictures never change after construction, so a switch to the large view leaves
    // pictures and icons alone. The small and names views both use box view 1 and differ in that
    // the names view has null small pictures.
    if (type != FOLDER_VIEW_LARGE) {
        const XpmDataT* small = FolderBoxHost().FolderPictures(true);
        for (unsigned i = 0; i < 8; i++)
            smallPictures[i] = type == FOLDER_VIEW_SMALL && small ? small[i] : nullptr;
        UpdateFolderIcons();
    }
    FolderBoxHost().SetFolderBoxView(type == FOLDER_VIEW_LARGE ? 0 : 1);
    FolderBoxHost().DeferFolderBoxRefresh(false);
}

void FolderPrefC::SetSortFolders(bool sort)
{
    if (sort == sortFolders)
        return;
    sortFolders = sort;
    FolderBoxHost().ResetFolderBox(sortFolders);
}

void FolderPrefC::Edit(Widget parent)
{
    StoreAppHost().BusyCursor(true);
    StoreAppHost().EditFolderPrefs(parent);
    StoreAppHost().BusyCursor(false);
}
