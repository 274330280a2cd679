/*
 * Loads the general settings from the application resources, keeps the paths in raw and expanded
 * form and writes the settings back. Construction reads the raw texts only; ExpandPaths must
 * follow before an expanded path is used, and it settles the folder directory first because the
 * save and archive names are expanded against it. After that each setter expands the text it
 * changes. One PutValues serves both the database and the file, while recent folders, window
 * geometry and the version go to the file through methods of their own.
 */
#include "prefs/GeneralPrefC.h"

#include "content/MailText.h"
#include "foundation/Trace.h"
#include "shell/VekAppC.h"
#include "mailstore/AppResources.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/ImapNames.h"
#include "mailstore/ImapServerC.h"
#include "mailstore/ShellExpand.h"
#include "mailstore/StoreSettingsC.h"
#include "prefs/AlertPrefC.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

// By SaveTypeT: the word written; any case of it is read.
static const char* const saveTypeWords[] = {"Folder",  "User",         "Address",
                                            "Pattern", "Pattern/User", "Pattern/Address"};
static const int saveTypeCount = sizeof saveTypeWords / sizeof saveTypeWords[0];

static const int defaultRecentFolderCount = 10;

// An unknown word saves to the save file.
static int SaveTypeOf(const StringC& word)
{
    // The index found is the SaveTypeT value: "pattern/user" matches the fifth word and gives 4,
    // SAVE_BY_PATTERN_USER.
    for (int type = 0; type < saveTypeCount; type++) {
        if (word.Equals(CharSpanC(saveTypeWords[type]), 0, false))
            return type;
    }
    return SAVE_BY_FOLDER;
}

// MAILCHECK when it holds a decimal number, 0 and negative ones included;
// else 60.
static int DefaultCheckInterval()
{
    const char* text = std::getenv("MAILCHECK");
    // Steps over one sign so that the test below sees the first digit. It also turns away leading
    // blanks, which strtol would skip.
    const char* digits = text ? text + (*text == '-' || *text == '+') : nullptr;
    if (!digits || !std::isdigit(static_cast<unsigned char>(*digits)))
        return 60;
    char* end = nullptr;
    // strtol reports overflow through errno and does not clear it on success, so an older error
    // must be wiped first.
    errno = 0;
    long seconds = std::strtol(text, &end, 10);
    // The number must fill the whole text and fit an int: "300" gives 300 and "-5" gives -5, but
    // "5m" stops at the m and gives 60.
    if (*end || errno == ERANGE || seconds < INT_MIN || seconds > INT_MAX)
        return 60;
    return static_cast<int>(seconds);
}

// The "." keeps a path built on the result, such as home plus "/Mail", from landing at the root
// when no home directory is known.
static StringC HomeDirectory()
{
    StringC home = StoreSettings().HomeDirectory();
    return home.length > 0 ? home : StringC(".");
}

// Order matters where one setting is the default of another: saveDirectory falls back to the
// folderDirectory just read. The base class registers the record before this body runs, so
// Current() can already return it, and code called from here that asked for a later setting would
// find it not yet read.
GeneralPrefC::GeneralPrefC()
{
    folderDirectory = GetAppStringResource("folderDirectory", (HomeDirectory() + "/Mail").data);
    saveDirectory = GetAppStringResource("saveDirectory", folderDirectory.data);
    saveFile = GetAppStringResource("saveFile", "+mbox");
    archiveFolder = GetAppStringResource("archiveFolder", "+mbox");
    automountRoot = GetAppStringResource("automountRoot", "/tmp_mnt");
    saveType = SaveTypeOf(GetAppStringResource("saveType", "folder"));
    deleteAfterSave = GetAppBooleanResource("deleteAfterSave", false);
    hideDeleted = GetAppBooleanResource("hideDeleted", false);
    printCommand = GetAppStringResource("printCommand", "pr | lp -s");
    checkInterval = GetAppIntResource("checkInterval", DefaultCheckInterval());
    bellVolume = GetAppIntResource("bellVolume", 0);
    scrollToNew = GetAppBooleanResource("scrollToNew", true);
    rememberWindows = GetAppBooleanResource("rememberWindows", false);
    markNewAsUnread = GetAppBooleanResource("markNewAsUnread", true);
    archiveOnSave = GetAppBooleanResource("archiveOnSave", false);
    recentFolderCount = GetAppIntResource("recentFolderCount", defaultRecentFolderCount);
    // TrimRecentFolders casts the count to unsigned: -1 would become a huge limit that trims
    // nothing, and 0 would empty the list. So the count is settled before the list is read and
    // cut.
    if (recentFolderCount < 1)
        recentFolderCount = defaultRecentFolderCount;
    ExtractList(GetAppStringResource("recentFolders", ""), recentFolders);
    TrimRecentFolders();
    usingImap = GetAppBooleanResource("usingImap", false);
    // The built-in answers: the installed settings may ask this record.
    imapServer = GetAppStringResource("imapServer",
                                      StoreSettings().StoreSettingsC::ImapServer().data);
    usingPop = GetAppBooleanResource("usingPop", false);
    popServer = GetAppStringResource("popServer", StoreSettings().StoreSettingsC::PopServer().data);
    popclientCommand = GetAppStringResource(
        "popclientCommand", StoreSettings().StoreSettingsC::PopClientCommand().data);
    pwFieldFirst = GetAppBooleanResource("pwFieldFirst",
                                          StoreSettings().StoreSettingsC::PasswordFieldFirst());
    recentFoldersTime = std::time(nullptr);
}

GeneralPrefC::~GeneralPrefC()
{
    DeleteCallbacks(recentFolderCallbacks);
}

const char* GeneralPrefC::VersionNumber()
{
    return "1.3.3";
}

// ---- Writing back.

void GeneralPrefC::PutValues()
{
    // The raw paths are put, so "+mbox" goes to the file as it was entered. The recent folders are
    // left out here; WriteRecentFolders puts them.
    PutString("folderDirectory", folderDirectory);
    PutString("saveFile", saveFile);
    PutString("saveDirectory", saveDirectory);
    // saveType is a public int used as an index, so a value outside 0 to 5 is written as "Folder"
    // instead of reading past the table.
    bool known = saveType >= 0 && saveType < saveTypeCount;
    PutString("saveType", saveTypeWords[known ? saveType : SAVE_BY_FOLDER]);
    PutString("automountRoot", automountRoot);
    PutBool("deleteAfterSave", deleteAfterSave);
    PutBool("hideDeleted", hideDeleted);
    PutString("printCommand", printCommand);
    PutInt("checkInterval", checkInterval);
    PutInt("bellVolume", bellVolume);
    PutBool("scrollToNew", scrollToNew);
    PutBool("rememberWindows", rememberWindows);
    PutBool("markNewAsUnread", markNewAsUnread);
    PutBool("archiveOnSave", archiveOnSave);
    PutString("archiveFolder", archiveFolder);
    // This value and the next are held outside the record, by the application object and the alert
    // preferences. With no application object, quick help counts as shown.
    PutBool("showQuickHelp", vekApp ? vekApp->quickHelpShown : true);
    PutBool("alertIfNewMail", AlertPrefs().enabled);
    PutInt("recentFolderCount", recentFolderCount);
    PutBool("usingImap", usingImap);
    PutString("imapServer", imapServer);
    PutBool("usingPop", usingPop);
    PutString("popServer", popServer);
    PutString("popclientCommand", popclientCommand);
}

bool GeneralPrefC::WriteDatabase()
{
    return PutToDatabase([this] { PutValues(); });
}

bool GeneralPrefC::WriteFile()
{
    return PutToFile([this] { PutValues(); });
}

bool GeneralPrefC::WriteRecentFolders()
{
    return PutToFile([this] { PutList("recentFolders", recentFolders); });
}

bool GeneralPrefC::WriteVersion()
{
    return PutToFile([this] { PutString("versionNumber", VersionNumber()); });
}

bool GeneralPrefC::WriteGeometry(const WindowGeometryC& geometry)
{
    // The lambda holds geometry by reference, so it has to run before this method returns. A row
    // count of 0 or an absent window puts nothing, so its zeros are not stored as a real size or
    // position.
    return PutToFile([&] {
        PutInt("mainShell.x", geometry.mainX);
        PutInt("mainShell.y", geometry.mainY);
        PutInt("mainShell.mainWindow*folderBox*scrollForm.width", geometry.folderWidth);
        PutInt("mainShell.mainWindow*folderBox*scrollForm.height", geometry.folderHeight);
        if (geometry.visibleRows > 0)
            PutInt("mainShell.mainWindow*msgBox*visibleItemCount", geometry.visibleRows);
        if (geometry.hasSendWin) {
            PutInt("sendWin.x", geometry.sendX);
            PutInt("sendWin.y", geometry.sendY);
        }
        if (geometry.hasReadWin) {
            PutInt("readWin.x", geometry.readX);
            PutInt("readWin.y", geometry.readY);
        }
    });
}

// ---- Paths.

// Without its last "/", unless that is all of it.
static void DropTrailingSlash(StringC& path)
{
    if (path.length >= 2 && path.data[path.length - 1] == '/')
        path = StringC(path.Span(0, path.length - 1));
}

// ExpandFolderName changes its argument, so it gets a copy and the raw text survives. Its base is
// expandedFolderDirectory, which must therefore be up to date before the call.
StringC GeneralPrefC::ExpandedFolder(const StringC& raw) const
{
    StringC name(raw);
    StoreSettings().ExpandFolderName(name, expandedFolderDirectory.data);
    return name;
}

void GeneralPrefC::ExpandPaths()
{
    expandedFolderDirectory = folderDirectory;
    ShellExpand(expandedFolderDirectory, true);
    // Tested after shell expansion, so a text that only then begins with "/" is left alone. With
    // /home/u as home, "Mail" becomes /home/u/Mail; an IMAP name is no path under home and stays
    // as it is.
    if (!expandedFolderDirectory.StartsWith('/') && !IsImapName(expandedFolderDirectory))
        expandedFolderDirectory = HomeDirectory() + "/" + expandedFolderDirectory;
    DropTrailingSlash(expandedFolderDirectory);
    Trace(1, "Folder directory is: %s", expandedFolderDirectory.data);
    expandedSaveFile = ExpandedFolder(saveFile);
    expandedSaveDirectory = ExpandedFolder(saveDirectory);
    expandedArchiveFolder = ExpandedFolder(archiveFolder);
    expandedAutomountRoot = automountRoot;
    ShellExpand(expandedAutomountRoot, true);
}

void GeneralPrefC::SetFolderDirectory(const StringC& text)
{
    if (text.Compare(folderDirectory) == 0)
        return;
    folderDirectory = text;
    expandedFolderDirectory = text;
    bool imap = IsImapName(text);
    // Opens the connection the folders there will use.
    if (imap)
        FindImapServer(ImapServerName(text));
    ShellExpand(expandedFolderDirectory, true);
    bool local = FolderPrefs().UsingLocal();
    if (!expandedFolderDirectory.StartsWith('/') && (!imap || !local))
        expandedFolderDirectory = HomeDirectory() + "/" + expandedFolderDirectory;
    DropTrailingSlash(expandedFolderDirectory);
    Trace(1, "New folder directory is: %s", expandedFolderDirectory.data);
}

// Expands against the folder directory as it stands now, so ExpandPaths has to come first. The
// setters of the save directory and the archive folder work the same way.
void GeneralPrefC::SetSaveFile(const StringC& text)
{
    if (text.Compare(saveFile) == 0)
        return;
    saveFile = text;
    expandedSaveFile = ExpandedFolder(text);
}

void GeneralPrefC::SetSaveDirectory(const StringC& text)
{
    if (text.Compare(saveDirectory) == 0)
        return;
    saveDirectory = text;
    expandedSaveDirectory = ExpandedFolder(text);
}

void GeneralPrefC::SetArchiveFolder(const StringC& text)
{
    if (text.Compare(archiveFolder) == 0)
        return;
    archiveFolder = text;
    expandedArchiveFolder = ExpandedFolder(text);
}

// Shell expansion is enough here: unlike the save and archive names, this path is not resolved
// against the folder directory.
void GeneralPrefC::SetAutomountRoot(const StringC& text)
{
    if (text.Compare(automountRoot) == 0)
        return;
    automountRoot = text;
    expandedAutomountRoot = text;
    ShellExpand(expandedAutomountRoot, true);
}

// ---- Recent folders.

void GeneralPrefC::TrimRecentFolders()
{
    // The oldest names are at the end: with a count of 10 and 12 names, the last two go.
    while (recentFolders.Size() > static_cast<unsigned>(recentFolderCount))
        recentFolders.RemoveLast();
}

void GeneralPrefC::AddRecentFolder(StringC name)
{
    // The list holds abbreviated names, so the name is shortened before the search; a search by
    // the long form could miss the entry and add the folder twice.
    StoreSettings().AbbreviateFolderName(name);
    int index = recentFolders.IndexOf(name);
    if (index == 0)
        return;
    // A known name is moved, not added: with a, b, c in the list, c is found at 2, removed and put
    // first, giving c, a, b.
    if (index > 0)
        recentFolders.Remove(static_cast<unsigned>(index));
    recentFolders.Insert(name, 0);
    TrimRecentFolders();
    // Set before the callbacks run, so that they see the finished list together with its new time.
    recentFoldersTime = std::time(nullptr);
    CallCallbacks(recentFolderCallbacks, this);
}

void GeneralPrefC::AddRecentFolderCallback(CallbackFn fn, void* clientData)
{
    AddCallback(recentFolderCallbacks, fn, clientData);
}

void GeneralPrefC::RemoveRecentFolderCallback(CallbackFn fn, void* clientData)
{
    RemoveCallback(recentFolderCallbacks, fn, clientData);
}

void GeneralPrefC::Edit(Widget parent)
{
    EditPrefDialog(PrefDialog::General, parent);
}
