// The folder factory and registry of the folder preferences, and the
// detection of a folder's type: the one place that knows every folder
// class.
#include "mailstore/FolderPrefC.h"

#include "foundation/FileUtils.h"
#include "foundation/FromLinePattern.h"
#include "mailstore/FolderTypeAskerC.h"
#include "mailstore/ImapFolderC.h"
#include "mailstore/ImapNames.h"
#include "mailstore/MhFolderC.h"
#include "mailstore/MmdfFolderC.h"
#include "mailstore/StoreAppHostC.h"
#include "mailstore/StoreSettingsC.h"
#include "mailstore/UnixFolderC.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- Type detection.

// The first line of a file, without its line feed, as far as the first
// kilobyte holds it; false when the file cannot be read or is empty.
static bool ReadFirstLine(const char* name, StringC& line)
{
    int fd = OpenRegularFile(name, O_RDONLY);
    if (fd < 0)
        return false;
    char buffer[1024];
    ssize_t got;
    do {
        got = read(fd, buffer, sizeof buffer);
    } while (got < 0 && errno == EINTR);
    close(fd);
    if (got <= 0)
        return false;
    unsigned end = 0;
    while (end < static_cast<unsigned>(got) && buffer[end] != '\n')
        end++;
    line.Set(buffer, end);
    return true;
}

int FolderPrefC::FolderType(const StringC& name, bool ask)
{
    if (IsImapName(name))
        return FOLDER_IMAP;
    struct stat status;
    if (stat(name.data ? name.data : "", &status) != 0) {
        if (!ask || errno != ENOENT)
            return FOLDER_UNKNOWN;
        int type = AskFolderType(name);
        errno = 0;
        return type;
    }
    if (S_ISDIR(status.st_mode))
        return usingMh ? FOLDER_MH : FOLDER_UNKNOWN;
    // A pipe or a device is no folder, and opening one may never return.
    if (!S_ISREG(status.st_mode)) {
        errno = 0;
        return FOLDER_UNKNOWN;
    }
    StringC line;
    if (!ReadFirstLine(name.data, line))
        return defaultFolderType;
    if (line.Equals(CharSpanC("\1\1\1\1")))
        return FOLDER_MMDF;
    if (IsFromLine(line))
        return FOLDER_UNIX;
    errno = 0;
    return FOLDER_UNKNOWN;
}

int FolderPrefC::AskFolderType(const StringC& name)
{
    bool usingImap = StoreSettings().UsingImap();
    int choices = usingMh + usingUnix + usingMmdf + usingImap;
    if (!StoreSettings().ConfirmFolderType() || choices < 2)
        return defaultFolderType;
    StringC shown(name);
    StoreSettings().AbbreviateFolderName(shown);
    return FolderTypeAsker().AskFolderType(shown.data, usingUnix, usingMh, usingMmdf, usingImap,
                                           defaultFolderType);
}

// ---- The factory and the registry.

static bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

FolderC* FolderPrefC::FindRegistered(const StringC& name) const
{
    const FolderListC* lists[] = {&openFolders, &knownFolders};
    for (const FolderListC* list : lists) {
        for (unsigned i = 0; i < list->Size(); i++) {
            if ((*list)[i]->name.Compare(name) == 0)
                return (*list)[i];
        }
    }
    // Another spelling of a local folder's path, or a link to it, is the
    // same folder: a second object would save over the first one's changes.
    struct stat status;
    if (IsImapName(name) || stat(name.data, &status) != 0)
        return nullptr;
    for (const FolderListC* list : lists) {
        for (unsigned i = 0; i < list->Size(); i++) {
            FolderC* folder = (*list)[i];
            struct stat known;
            if (!folder->IsImap() && stat(folder->name.data, &known) == 0 &&
                SameFile(status, known))
                return folder;
        }
    }
    return nullptr;
}

FolderC* FolderPrefC::GetFolder(StringC name, bool create)
{
    failureShown = false;
    if (name.length == 0) {
        errno = ENOENT;
        return nullptr;
    }
    StoreSettings().ExpandFolderName(name);

    if (FolderC* inBox = StoreAppHost().InBox()) {
        StringC spool = StoreSettings().MailSpoolPath();
        if (name.Compare(spool) == 0)
            return inBox;
        struct stat status, spoolStatus;
        if (!IsImapName(name) && spool.length > 0 && stat(name.data, &status) == 0 &&
            stat(spool.data, &spoolStatus) == 0 && SameFile(status, spoolStatus))
            return inBox;
    }
    if (FolderC* registered = FindRegistered(name))
        return registered;

    errno = 0;
    FolderC* folder = nullptr;
    switch (FolderType(name, create)) {
    case FOLDER_MH:
        folder = new MhFolderC(name.data, create);
        break;
    case FOLDER_UNIX:
        folder = new UnixFolderC(name.data, create);
        break;
    case FOLDER_MMDF:
        folder = new MmdfFolderC(name.data, create);
        break;
    case FOLDER_IMAP:
        folder = new ImapFolderC(name.data, create);
        break;
    default:
        return nullptr;
    }
    if (folder->opened) {
        knownFolders.Append(folder);
        return folder;
    }
    // A server's refusal is no system error; errno holds what the last
    // socket call left.
    int error = folder->IsImap() ? 0 : errno;
    failureShown = folder->IsImap() && static_cast<ImapFolderC*>(folder)->ConnectRefused();
    delete folder;
    errno = error;
    return nullptr;
}

void FolderPrefC::FolderOpened(FolderC* folder)
{
    knownFolders.Remove(folder);
    openFolders.Append(folder);
    if (rememberFolders && !initialFolderWords.Includes(folder->name)) {
        initialFolderWords.Append(folder->name);
        initialFolders += '\t';
        initialFolders += folder->label;
    }
}

// Removes the first word of text equal to word, with the one separator
// before it unless it is the first word; false when no word is equal.
static bool RemoveWord(StringC& text, const StringC& word)
{
    bool first = true;
    unsigned pos = 0;
    for (CharSpanC next = text.NextWord(pos, FolderPrefC::FolderSeparators); next.length > 0;
         next = text.NextWord(pos, FolderPrefC::FolderSeparators)) {
        unsigned start = static_cast<unsigned>(next.data - text.data);
        if (next.Compare(word) == 0) {
            unsigned from = first ? start : start - 1;
            text(from, start + next.length - from) = "";
            return true;
        }
        first = false;
        pos = start + next.length;
    }
    return false;
}

void FolderPrefC::FolderClosed(FolderC* folder)
{
    knownFolders.Remove(folder);
    openFolders.Remove(folder);
    if (rememberFolders)
        ForgetInitialFolder(folder);
}

void FolderPrefC::UpdateFolderIcons()
{
    if (FolderC* inBox = StoreAppHost().InBox())
        inBox->UpdateIcon();
    for (unsigned i = 0; i < openFolders.Size(); i++)
        openFolders[i]->UpdateIcon();
}

void FolderPrefC::ForgetInitialFolder(FolderC* folder)
{
    initialFolderWords.Remove(folder->name);
    if (RemoveWord(initialFolders, folder->label) || RemoveWord(initialFolders, folder->name))
        return;
    StringC text;
    for (unsigned i = 0; i < initialFolderWords.Size(); i++) {
        StringC word(*initialFolderWords[i]);
        StoreSettings().AbbreviateFolderName(word);
        if (i > 0)
            text += '\t';
        text += word;
    }
    initialFolders = text;
}
