#include "mailstore/FolderC.h"

#include "content/HeaderC.h"
#include "content/MimeParamC.h"
#include "content/PartialMsgC.h"
#include "foundation/MessageReporterC.h"
#include "foundation/PartialMsgDictC.h"
#include "foundation/ProcessSwitches.h"
#include "foundation/RuleDictC.h"
#include "foundation/TempFile.h"
#include "foundation/Trace.h"
#include "mailstore/FileMsgC.h"
#include "foundation/FileUtils.h"
#include "mailstore/FolderPaths.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/ImapFolderC.h"
#include "mailstore/FolderBoxHostC.h"
#include "mailstore/MsgListHostC.h"
#include "mailstore/StoreAppHostC.h"
#include "mailstore/StoreSettingsC.h"
#include "mailstore/MsgC.h"
#include "content/ParseHeaderLines.h"
#include "mailstore/SortMgrC.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <unistd.h>

static PartialMsgDictC* partialMsgDict = nullptr;

PartialMsgDictC* PartialMsgDict()
{
    if (!partialMsgDict)
        partialMsgDict = new PartialMsgDictC;
    return partialMsgDict;
}


FolderC::FolderC(const char* folderName, int folderType, bool)
    : savedSelection(new VItemListC), shownItems(new VItemListC),
      deletedItems(new VItemListC), name(folderName), type(folderType), msgList(new MsgListC)
{
    PartialMsgDict();
    // A folder may hold very many messages: membership tests by identity
    // must not scan the lists.
    msgList->UseMembershipIndex(true);
    shownItems->UseMembershipIndex(true);
    deletedItems->UseMembershipIndex(true);
    savedSelection->UseMembershipIndex(true);

    StringC spool = StoreSettings().MailSpoolPath();
    inBox = name.length > 0 && name.Compare(spool) == 0;
    if (inBox) {
        label = "In-box";
    } else {
        label = name;
        StoreSettings().AbbreviateFolderName(label);
    }
    Trace(1, "Opening folder %s", label.data);
    if (type != FOLDER_IMAP)
        SetIndexFileName();

    if (RuleDictC* keys = StoreSettings().FolderSortKeys()) {
        for (unsigned i = 0; i < keys->Size(); ++i) {
            if ((*keys)[i]->key.Compare(name) == 0) {
                sortMgr = new SortMgrC((*keys)[i]->value.data ? (*keys)[i]->value.data : "");
                break;
            }
        }
    }
}

FolderC::~FolderC()
{
    ClearMsgs();
    CloseIndex(true);
    delete savedSelection;
    delete shownItems;
    delete deletedItems;
    delete msgList;
    if (icon)
        FolderBoxHost().DeleteFolderIcon(icon);
    delete sortMgr;
    if (removeStorage && indexFile.length > 0)
        unlink(indexFile.data);
}

// The in-box's index lies where the spool directory allows: in QRVIDX when
// set (as for every folder), beside the spool file when that directory is
// writable, else in the home directory (the usual case with a /var/mail
// that only the delivery agent writes).
void FolderC::SetIndexFileName()
{
    StringC path = name;
    struct stat linkStatus;
    if (lstat(name.data ? name.data : "", &linkStatus) == 0 && S_ISLNK(linkStatus.st_mode)) {
        path = ResolvePath(name);
        Trace(1, "Folder is a link to: %s", path.data);
    }
    StringC base;
    BaseName(path, base);
    StringC dir(DirName(path));
    StringC indexDir = StoreSettings().IndexDirectory();
    if (Debug1()) {
        Trace(1, "Dir  name is \"%s\"", dir.data);
        Trace(1, "Base name is \"%s\"", base.data);
    }

    StringC oldToc = dir + "/." + base + "-toc";
    if (access(oldToc.data, F_OK) == 0) {
        Trace(1, "Removing old toc file \"%s\"", oldToc.data);
        unlink(oldToc.data);
    }

    if (indexDir.length > 0) {
        dir = indexDir;
    } else if (inBox && access(dir.length > 0 ? dir.data : "/", W_OK) != 0 &&
               StoreSettings().HomeDirectory().length > 0) {
        dir = StoreSettings().HomeDirectory();
        static bool told = false;
        if (!told) {
            told = true;
            std::fprintf(stderr, "The in-box index file is kept in %s/.%s-idx\n", dir.data,
                         base.data);
        }
    }
    indexFile = dir + "/." + base + "-idx";
    Trace(1, "Index file name is \"%s\"", indexFile.data);
    stat(indexFile.data, &indexStatus);
}

bool FolderC::Lock(bool)
{
    return true;
}

time_t FolderC::ModTime()
{
    return 0;
}

void FolderC::Print(std::ostream& out) const
{
    static const char* const types[] = {" (Unknown)", " (MH)", " (Unix)", " (MMDF)", " (IMAP)"};
    out << "Folder: " << (name.data ? name.data : "")
        << (type >= 0 && type <= FOLDER_IMAP ? types[type] : types[0]);
    if (!writable)
        out << " read-only";
    out << '\n';
    for (unsigned i = 0; i < msgList->Size(); ++i) {
        (*msgList)[i]->Print(out);
        out << '\n';
    }
}

int FolderC::Compare(const FolderC& other) const
{
    return name.Compare(other.name);
}

// ---- Messages and counts.

MsgC* FolderC::FindMsg(int number) const
{
    for (unsigned i = 0; i < msgList->Size(); ++i) {
        if ((*msgList)[i]->Number() == number)
            return (*msgList)[i];
    }
    return nullptr;
}

MsgC* FolderC::LastNewMsg() const
{
    for (unsigned i = msgList->Size(); i > 0; --i) {
        MsgC* message = (*msgList)[i - 1];
        if (message->IsNew() && !message->IsDeleted())
            return message;
    }
    return nullptr;
}

static bool IsNewStatus(uint32_t s)
{
    return (s & MSG_NEW) && !(s & MSG_DELETED);
}

static bool IsUnreadStatus(uint32_t s)
{
    return !(s & (MSG_READ | MSG_DELETED));
}

static bool IsDeletedStatus(uint32_t s)
{
    return (s & MSG_DELETED) != 0;
}

static int CountMsgs(const MsgListC& list, bool (*test)(uint32_t))
{
    int n = 0;
    for (unsigned i = 0; i < list.Size(); ++i) {
        if (test(list[i]->Status()))
            ++n;
    }
    return n;
}

int FolderC::NewMsgCount() const
{
    return CountMsgs(*msgList, IsNewStatus);
}

int FolderC::UnreadMsgCount() const
{
    return CountMsgs(*msgList, [](uint32_t s) { return !(s & (MSG_DELETED | MSG_READ | MSG_NEW)); });
}

int FolderC::SavedMsgCount() const
{
    return CountMsgs(*msgList, [](uint32_t s) { return (s & MSG_SAVED) != 0; });
}

int FolderC::DeletedMsgCount() const
{
    return CountMsgs(*msgList, IsDeletedStatus);
}

void FolderC::ShowAddedMsg(MsgC* message)
{
    message->CreateItem();
    if (!message->Item())
        return;
    InsertInThread(message->Item());
    shownItems->Add(message->Item());
    MsgListHost().AddMsgItem(message->Item());
}

void FolderC::ForgetPartialPiece(MsgC* message)
{
    PartialMsgDictC* dict = PartialMsgDict();
    for (unsigned i = 0; i < dict->Size(); ++i) {
        PartialMsgC* set = *dict->ValueAt(i);
        for (unsigned n = 0; n < set->pieces.Size(); ++n) {
            if (set->pieces[n] == message)
                set->pieces.Replace(static_cast<MsgC*>(nullptr), n);
        }
    }
}

void FolderC::ReplaceMsg(MsgC* oldMsg, MsgC* newMsg)
{
    // A message that exists only here (a decrypted form) must be on the
    // server before the original may go.
    bool stored = !IsImap() || static_cast<ImapFolderC*>(this)->StoreLocalMsg(newMsg);
    int at = msgList->IndexOf(oldMsg);
    msgList->Insert(newMsg, at < 0 ? msgList->Size() : static_cast<unsigned>(at) + 1);
    // An insertion in the middle may change which message comes first in
    // its thread.
    ForgetThreads();
    if (active) {
        MsgListHost().DeferMsgBoxRefresh(true);
        ShowAddedMsg(newMsg);
    }
    if (stored)
        oldMsg->SetStatus(MSG_DELETED);
    if (active) {
        if (stored)
            MsgListHost().DeleteMsg(oldMsg);
        if (newMsg->Item())
            MsgListHost().ScrollToMsgItem(newMsg->Item());
        MsgListHost().DeferMsgBoxRefresh(false);
    } else if (stored) {
        MsgDeleted(oldMsg);
    }
    UpdateIndex();
}

// ---- Status tests.

bool FolderC::StatusScan(bool (*test)(uint32_t status))
{
    // Not while busy: a scan in progress reaches here through the icon
    // (a joined message/partial set deletes its pieces), and a nested scan
    // would free the messages the outer one works on.
    if (!scanned && !IsBusy() && FolderPrefs().showFolderStatus && indexFile.length > 0 &&
        !IndexIsCurrent()) {
        Lock(true);
        Scan();
        Lock(false);
    }
    if (!scanned) {
        if (indexFile.length == 0)
            return false;
        if (!StatusCacheIsCurrent())
            ReadStatusSummary();
        return summaryTime != 0 && test(statusSummary);
    }
    for (unsigned i = 0; i < msgList->Size(); ++i) {
        if (test((*msgList)[i]->Status()))
            return true;
    }
    return false;
}

bool FolderC::HasNewMsgs()
{
    return StatusScan(IsNewStatus);
}

bool FolderC::HasUnreadMsgs()
{
    return StatusScan(IsUnreadStatus);
}

bool FolderC::HasDeletedMsgs()
{
    if (shownItems->Size() > 0 || deletedItems->Size() > 0)
        return deletedItems->Size() > 0;
    return StatusScan(IsDeletedStatus);
}

bool FolderC::IsChanged()
{
    return changed || HasDeletedMsgs();
}

void FolderC::SetLabelTag(bool isChanged, bool newMail)
{
    const char* tag = isChanged ? (newMail ? "bold-italic" : "bold") : (newMail ? "italic" : "plain");
    FolderBoxHost().SetFolderIconLabelTag(icon, tag);
}

void FolderC::SetChanged(bool on)
{
    if (changed == on)
        return;
    changed = on;
    if (icon)
        SetLabelTag(IsChanged(), HasNewMsgs());
}

// ---- Showing the folder.

void FolderC::CreateIcon()
{
    if (icon)
        return;
    icon = FolderBoxHost().CreateFolderIcon(this, label);
    UpdateIcon();
}

void FolderC::UpdateIcon()
{
    if (!icon)
        return;
    FolderPrefC& prefs = FolderPrefs();
    bool showStatus = prefs.showFolderStatus;
    bool newMail = (inBox || showStatus) && HasNewMsgs();
    unsigned picture = (inBox ? 0 : 4) + (active ? 2 : 0) + (newMail ? 1 : 0);
    FolderBoxHost().SetFolderIconPixmaps(icon, prefs.LargePicture(picture),
                                         prefs.SmallPicture(picture));
    FolderBoxHost().SetFolderIconDropTarget(icon, !active && !inBox && writable);
    if (showStatus)
        SetLabelTag(IsChanged(), newMail);
}

void FolderC::Activate()
{
    if (active || !icon)
        return;
    StoreAppHost().Broadcast("");
    FolderBoxHost().ShowFolderIcon(icon);
    MsgListHost().DeferMsgBoxRefresh(true);
    MsgListHost().RemoveAllMsgItems();

    Lock(true);
    if (!scanned) {
        Scan();
    } else if (!(inBox && StoreSettings().UsingPop())) {
        if (IsImap() && !static_cast<ImapFolderC*>(this)->SelectChecked()) {
            MsgListHost().DeferMsgBoxRefresh(false);
            Lock(false);
            return;
        }
        NewMail();
    }
    Lock(false);

    if (!scanned) {
        MsgListHost().DeferMsgBoxRefresh(false);
        return;
    }
    active = true;
    UpdateIcon();
    CreateMsgItems();
    MsgListHost().SelectMsgItems(*savedSelection);
    MsgListHost().DeferMsgBoxRefresh(false);
    MsgListHost().StartRestoreScroll(this);
}

void FolderC::RestoreScroll()
{
    if (!icon)
        return;
    MsgC* newest = StoreSettings().ScrollToNew() ? LastNewMsg() : nullptr;
    if (newest && newest->Item())
        MsgListHost().ScrollToMsgItem(newest->Item());
    else
        MsgListHost().SetMsgBoxScrollPosition(scrollPosition);
}

void FolderC::Deactivate()
{
    if (!active || !icon)
        return;
    active = false;
    scrollPosition = MsgListHost().MsgBoxScrollPosition();
    savedSelection->RemoveAll();
    MsgListHost().SelectedMsgItems(*savedSelection);
    MsgListHost().DeferMsgBoxRefresh(true);
    MsgListHost().RemoveAllMsgItems();
    MsgListHost().DeferMsgBoxRefresh(false);
    UpdateIcon();
}

void FolderC::CreateMsgItems()
{
    bool progress = StoreAppHost().MainWindowShown() && shownItems->Size() == 0;
    unsigned count = msgList->Size();
    for (unsigned i = 0; i < count; ++i) {
        if (progress && i % 10 == 0) {
            StringC text = label + " - Creating message icons: " + StringC(std::to_string(i).c_str());
            StoreAppHost().MainWindowMessage(text.data);
        }
        MsgC* message = (*msgList)[i];
        if (message->Item())
            continue;
        message->CreateItem();
        if (!message->Item())
            continue;
        InsertInThread(message->Item());
        if (message->IsDeleted())
            deletedItems->Add(message->Item());
        else
            shownItems->Add(message->Item());
    }
    if (progress) {
        StringC text = label + " - Creating message icons: " + StringC(std::to_string(count).c_str());
        StoreAppHost().MainWindowMessage(text.data);
    }
    MsgListHost().DeferMsgBoxRefresh(true);
    MsgListHost().ShowMsgItems(*shownItems, *deletedItems);
    if (StoreSettings().ScrollToNew())
        MsgListHost().ScrollToUnread();
    MsgListHost().DeferMsgBoxRefresh(false);
    UpdateIcon();
    StoreAppHost().MainWindowMessage(" ");
}

void FolderC::UpdateMsgItems()
{
    if (!icon)
        return;
    for (VItemListC* rows : {shownItems, deletedItems}) {
        for (unsigned i = 0; i < rows->Size(); ++i)
            MsgListHost().LoadMsgItemFields((*rows)[i]);
    }
}

// ---- Threads.

static std::string ThreadMapKey(const char* key)
{
    std::string lower(key);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

void FolderC::ForgetThreads()
{
    threads.clear();
    threadsIndexed = 0;
    lastThreaded = nullptr;
}

// The chain of the message's key, after entering every message appended
// since the last call (the first message of a key wins).  A list that
// changed other than by appending is entered again from the start.
FolderC::ThreadChainC* FolderC::ThreadOf(MsgC* message)
{
    unsigned count = msgList->Size();
    if (threadsIndexed > count ||
        (threadsIndexed > 0 && (*msgList)[threadsIndexed - 1] != lastThreaded))
        ForgetThreads();
    for (; threadsIndexed < count; ++threadsIndexed) {
        MsgC* next = (*msgList)[threadsIndexed];
        if (next->ThreadKey())
            threads.emplace(ThreadMapKey(next->ThreadKey()), ThreadChainC{next, nullptr});
    }
    lastThreaded = count > 0 ? (*msgList)[count - 1] : nullptr;
    auto found = threads.find(ThreadMapKey(message->ThreadKey()));
    return found == threads.end() ? nullptr : &found->second;
}

void FolderC::InsertInThread(VItemC* row)
{
    MsgC* message = MsgListHost().ItemMsg(row);
    if (!row || !message || !message->ThreadKey())
        return;
    ThreadChainC* chain = ThreadOf(message);
    if (!chain)
        return;
    // The tail is only a hint: it may have left the folder since.
    if (chain->tail && (!msgList->Includes(chain->tail) || !chain->tail->Item()))
        chain->tail = nullptr;
    MsgC* first = chain->first;
    if (first == message || !first->Item())
        return;
    VItemC* last = chain->tail ? chain->tail->Item() : first->Item();
    if (last == row)
        return;
    while (VItemC* next = MsgListHost().NextInThread(last)) {
        if (next == row)
            return;
        last = next;
    }
    MsgListHost().LinkInThread(last, row);
    chain->tail = message;
    if (Debug2()) {
        std::printf("Inserted message %d after %d\n", message->Number(), first->Number());
        std::fflush(stdout);
    }
}

// ---- Row bookkeeping.

static int CompareItemNumbers(const void* a, const void* b)
{
    MsgC* first = MsgListHost().ItemMsg(*static_cast<VItemC* const*>(a));
    MsgC* second = MsgListHost().ItemMsg(*static_cast<VItemC* const*>(b));
    int x = first ? first->Number() : 0;
    int y = second ? second->Number() : 0;
    return x < y ? -1 : (x > y ? 1 : 0);
}

void FolderC::SortShownItems()
{
    shownItems->Sort(CompareItemNumbers);
}

void FolderC::MsgStatusChanged()
{
    SetChanged(true);
    if (scanned)
        UpdateIcon();
}

void FolderC::MsgDeleted(MsgC* message)
{
    if (VItemC* row = message->Item()) {
        deletedItems->Add(row);
        shownItems->Remove(row);
    }
    SetChanged(true);
    UpdateIcon();
}

void FolderC::MsgUndeleted(MsgC* message)
{
    if (VItemC* row = message->Item()) {
        deletedItems->Remove(row);
        shownItems->Add(row);
        SortShownItems();
    }
    SetChanged(true);
    UpdateIcon();
}

// Moves the given rows that are in from to to; true when any was.
static bool MoveRows(VItemListC& rows, VItemListC& from, VItemListC& to)
{
    bool moved = false;
    for (unsigned i = 0; i < rows.Size(); ++i) {
        if (from.Includes(rows[i])) {
            to.Add(rows[i]);
            moved = true;
        }
    }
    if (!moved)
        return false;
    for (unsigned i = 0; i < rows.Size(); ++i) {
        int at = from.IndexOf(rows[i]);
        if (at >= 0)
            from.Replace(static_cast<VItemC*>(nullptr), static_cast<unsigned>(at));
    }
    from.RemoveNulls();
    return true;
}

void FolderC::ItemsDeleted(VItemListC& rows)
{
    if (!MoveRows(rows, *shownItems, *deletedItems))
        return;
    SetChanged(true);
    UpdateIcon();
}

void FolderC::ItemsUndeleted(VItemListC& rows)
{
    if (!MoveRows(rows, *deletedItems, *shownItems))
        return;
    SortShownItems();
    SetChanged(true);
    UpdateIcon();
}

// ---- Re-reading.

bool FolderC::Rescan()
{
    if (IsBusy())
        return false;
    BusyC busy(*this);
    Lock(true);
    if (active) {
        StoreAppHost().BusyCursor(true);
        MsgListHost().DeferMsgBoxRefresh(true);
        StoreAppHost().HideReadingWindows(this);
    }
    ClearMsgs();
    if (indexFile.length > 0) {
        CloseIndex(true);
        unlink(indexFile.data);
        stat(indexFile.data, &indexStatus);
        statusSummary = 0;
        summaryTime = 0;
    }
    bool ok = Scan();
    if (active) {
        CreateMsgItems();
        MsgListHost().DeferMsgBoxRefresh(false);
        StoreAppHost().BusyCursor(false);
    }
    StoreAppHost().UpdateTitle();
    StoreAppHost().EnableButtons();
    Lock(false);
    return ok;
}

void FolderC::ClearMsgs()
{
    if (active)
        MsgListHost().RemoveAllMsgItems();
    DeleteAllMsgs();
    scanned = false;
}

void FolderC::DeleteAllMsgs()
{
    // The sets of message/partial pieces lose every piece of this folder;
    // the sets that belong to it go altogether.
    if (partialMsgDict) {
        for (unsigned i = partialMsgDict->Size(); i > 0; --i) {
            PartialMsgC* set = *partialMsgDict->ValueAt(i - 1);
            if (set->folder == this) {
                partialMsgDict->Remove(i - 1);
                delete set;
                continue;
            }
            for (unsigned n = 0; n < set->pieces.Size(); ++n) {
                MsgC* piece = set->pieces[n];
                if (piece && piece->Folder() == this)
                    set->pieces.Replace(static_cast<MsgC*>(nullptr), n);
            }
        }
    }
    ForgetThreads();
    shownItems->RemoveAll();
    deletedItems->RemoveAll();
    savedSelection->RemoveAll();
    for (unsigned i = 0; i < msgList->Size(); ++i)
        delete (*msgList)[i];
    msgList->RemoveAll();
    UpdateIcon();
}

// ---- Sort keys.

SortMgrC* FolderC::SortMgr() const
{
    return sortMgr ? sortMgr : MsgListHost().DefaultSortMgr();
}

void FolderC::SetSortMgr(SortMgrC* manager)
{
    if (manager != sortMgr)
        delete sortMgr;
    sortMgr = manager;
    RuleDictC* keys = StoreSettings().FolderSortKeys();
    if (!keys)
        return;
    int at = -1;
    for (unsigned i = 0; i < keys->Size(); ++i) {
        if ((*keys)[i]->key.Compare(name) == 0) {
            at = static_cast<int>(i);
            break;
        }
    }
    if (!manager) {
        if (at >= 0)
            keys->Remove(static_cast<unsigned>(at));
    } else if (at >= 0) {
        keys->ModifyAt(static_cast<unsigned>(at), manager->text);
    } else {
        keys->Add(RegexC(name.data ? name.data : ""), manager->text);
    }
}

void FolderC::SetSortKeys(const char* text)
{
    if (sortMgr)
        sortMgr->Set(text);
    else
        sortMgr = new SortMgrC(text);
}

// ---- The index file.

bool FolderC::OpenIndex()
{
    ++indexOpenCount;
    if (indexStream)
        return true;
    Trace(2, "Opening index file %s", indexFile.data);
    indexStream = indexFile.length > 0 ? std::fopen(indexFile.data, writable ? "r+" : "r") : nullptr;
    if (!indexStream) {
        int err = indexFile.length > 0 ? errno : ENOENT;
        indexOpenCount = 0;
        if (err != ENOENT) {
            StringC text = "Could not open index file: " + indexFile + "\n" + SystemErrorText(err);
            ReportMessage(text.data, ERROR_MESSAGE);
        }
        return false;
    }
    return true;
}

bool FolderC::StatStorage(struct stat& status, bool create, const char* what,
                          bool (*make)(const StringC& path))
{
    if (stat(name.data, &status) == 0)
        return true;
    int error = errno;
    if (error != ENOENT || !create) {
        StringC text = "Could not stat " + name + "\n" + SystemErrorText(error);
        ReportMessage(text.data, ERROR_MESSAGE);
        return false;
    }
    if (Debug1()) {
        std::printf("Creating %s: %s\n", what, name.data);
        std::fflush(stdout);
    }
    return make(name) && stat(name.data, &status) == 0;
}

void FolderC::CloseCounted(FILE*& stream, int& count, bool force, const char* trace,
                           const StringC& file)
{
    if (!stream)
        return;
    count = force ? 0 : count - 1;
    if (count > 0)
        return;
    count = 0;
    if (Debug2()) {
        std::printf("%s%s\n", trace, file.data ? file.data : "");
        std::fflush(stdout);
    }
    std::fclose(stream);
    stream = nullptr;
}

void FolderC::CloseIndex(bool force)
{
    CloseCounted(indexStream, indexOpenCount, force, "Closing index file ", indexFile);
}

void FolderC::RefreshIndexStatus()
{
    if (indexOpenCount == 0 && indexFile.length > 0)
        stat(indexFile.data, &indexStatus);
}

void FolderC::WriteIndexLine(uint32_t status, long bytes, long lines, const StringC& id)
{
    std::fprintf(indexStream, "%08x %08x %08x %s\n", status & ~static_cast<uint32_t>(MSG_VIEWED),
                 static_cast<unsigned>(bytes), static_cast<unsigned>(lines),
                 id.data ? id.data : "");
}

long FolderC::AppendIndexEntry(uint32_t status, long bytes, long lines, const StringC& id)
{
    if (!OpenIndex())
        return -1;
    long offset = std::fseek(indexStream, 0, SEEK_END) == 0 ? std::ftell(indexStream) : -1;
    if (offset >= 0)
        WriteIndexLine(status, bytes, lines, id);
    CloseIndex();
    RefreshIndexStatus();
    if (offset >= 0) {
        statusSummary |= status & ~static_cast<uint32_t>(MSG_VIEWED);
        summaryTime = std::time(nullptr);
    }
    return offset;
}

bool FolderC::RewriteIndexEntry(MsgC* message)
{
    if (message->IsImap())
        return true;
    if (!OpenIndex())
        return false;
    if (message->IndexOffset() < 0 || std::fseek(indexStream, message->IndexOffset(), SEEK_SET) != 0) {
        CloseIndex();
        return false;
    }
    WriteIndexLine(message->Status(), message->BodyBytes(), message->BodyLines(), message->Id());
    std::fflush(indexStream);
    CloseIndex();
    RefreshIndexStatus();
    statusSummary = 0;
    summaryTime = 0;
    return true;
}

void FolderC::CreateIndex()
{
    Lock(true);
    CloseIndex(true);
    Trace(1, "Creating index file %s", indexFile.data);
    indexStream = indexFile.length > 0 ? std::fopen(indexFile.data, "w") : nullptr;
    if (!indexStream) {
        // Said once: a folder whose index cannot be made still works, and
        // every scan would try again.
        if (!indexCreateReported) {
            indexCreateReported = true;
            StringC text = "Could not create index file \"" + indexFile + "\".\n" + SystemErrorText(errno);
            ReportMessage(text.data, ERROR_MESSAGE);
        }
        Lock(false);
        return;
    }
    indexCreateReported = false;
    indexOpenCount = 1;
    statusSummary = 0;
    for (unsigned i = 0; i < msgList->Size(); ++i) {
        MsgC* message = (*msgList)[i];
        message->SetIndexOffset(AppendIndexEntry(message->Status(), message->BodyBytes(),
                                                 message->BodyLines(), message->Id()));
    }
    CloseIndex();
    chmod(indexFile.data, FolderPrefs().folderFileMode);
    stat(indexFile.data, &indexStatus);
    Lock(false);
}

void FolderC::SyncIndex()
{
    if (!writable) {
        ReadIndex();
        return;
    }
    if (access(indexFile.data ? indexFile.data : "", W_OK) != 0) {
        CreateIndex();
        return;
    }
    Lock(true);
    Trace(2, "Updating index file \"%s\"", indexFile.data);
    if (OpenIndex()) {
        std::rewind(indexStream);
        bool atEnd = std::feof(indexStream) != 0;
        bool recreated = false;
        for (unsigned i = 0; i < msgList->Size(); ++i) {
            MsgC* message = (*msgList)[i];
            if (!atEnd) {
                message->SetIndexOffset(std::ftell(indexStream));
                if (message->ReadIndexEntry(indexStream))
                    continue;
                if (!std::feof(indexStream)) {
                    message->SetIndexOffset(-1);
                    CloseIndex();
                    CreateIndex();
                    recreated = true;
                    break;
                }
                atEnd = true;
            }
            message->SetIndexOffset(AppendIndexEntry(message->Status(), message->BodyBytes(),
                                                     message->BodyLines(), message->Id()));
        }
        if (!recreated)
            CloseIndex();
    }
    Lock(false);
}

void FolderC::UpdateIndex()
{
    if (IsImap() || !writable)
        return;
    if (access(indexFile.data ? indexFile.data : "", W_OK) != 0) {
        CreateIndex();
        return;
    }
    Lock(true);
    Trace(1, "Updating index file \"%s\"", indexFile.data);
    if (OpenIndex()) {
        for (unsigned i = 0; i < msgList->Size(); ++i) {
            MsgC* message = (*msgList)[i];
            if (message->IndexOffset() < 0)
                message->SetIndexOffset(AppendIndexEntry(message->Status(), message->BodyBytes(),
                                                         message->BodyLines(), message->Id()));
        }
        CloseIndex();
    }
    Lock(false);
}

void FolderC::ReadIndex()
{
    Trace(1, "Reading index file \"%s\"", indexFile.data);
    if (!OpenIndex())
        return;
    std::rewind(indexStream);
    for (unsigned i = 0; i < msgList->Size(); ++i) {
        MsgC* message = (*msgList)[i];
        message->SetIndexOffset(std::ftell(indexStream));
        if (!message->ReadIndexEntry(indexStream)) {
            message->SetIndexOffset(-1);
            break;
        }
    }
    CloseIndex();
}

bool FolderC::IndexIsCurrent() const
{
    return indexStatus.st_mtime >= const_cast<FolderC*>(this)->ModTime();
}

bool FolderC::StatusCacheIsCurrent() const
{
    return summaryTime != 0 && summaryTime >= indexStatus.st_mtime;
}

// Whole lines, however long: a long id must not end the summary early.
void FolderC::ReadStatusSummary()
{
    if (indexFile.length == 0 || StatusCacheIsCurrent())
        return;
    Trace(1, "Checking index status: \"%s\"", indexFile.data);
    statusSummary = 0;
    summaryTime = 0;
    if (!OpenIndex())
        return;
    std::rewind(indexStream);
    StringC line;
    for (;;) {
        line.Clear(0);
        int got = line.ReadLine(indexStream);
        if (got == EOF && line.length == 0)
            break;
        unsigned status;
        if (std::sscanf(line.data ? line.data : "", "%8x", &status) == 1)
            statusSummary |= status;
    }
    CloseIndex();
    summaryTime = std::time(nullptr);
}

bool FolderC::BeginIndexMatch()
{
    indexMismatch = false;
    indexMatchNext = 0;
    if (!OpenIndex())
        return false;
    std::rewind(indexStream);
    return true;
}

bool FolderC::IndexCountsFit(MsgC*, long, long)
{
    return true;
}

// The body counts of the line at offset, without taking them.
static bool PeekIndexCounts(FILE* index, long offset, long& bytes, long& lines)
{
    if (std::fseek(index, offset, SEEK_SET) != 0)
        return false;
    StringC line;
    if (line.ReadLine(index) == EOF && line.length == 0)
        return false;
    unsigned status, b, l;
    if (std::sscanf(line.data ? line.data : "", "%8x %8x %8x", &status, &b, &l) != 3)
        return false;
    bytes = b;
    lines = l;
    return true;
}

bool FolderC::MatchIndexEntry(MsgC* message)
{
    if (!indexStream || indexMismatch)
        return false;
    // Not the stream position: status changes made meanwhile (the pieces of
    // a joined message/partial set) rewrite earlier lines through it.
    long offset = indexMatchNext;
    message->SetIndexOffset(offset);
    bool ok = true;
    // A line without an id could belong to any message: only counts that
    // fit make it this one's.
    if (message->Id().length == 0) {
        long bytes, lines;
        ok = PeekIndexCounts(indexStream, offset, bytes, lines) &&
             IndexCountsFit(message, bytes, lines);
    }
    ok = ok && message->ReadIndexEntry(indexStream);
    if (!ok) {
        std::fseek(indexStream, offset, SEEK_SET);
        std::fgetc(indexStream);
        if (!std::feof(indexStream) && writable) {
            std::fflush(indexStream);
            if (ftruncate(fileno(indexStream), offset) != 0 && Debug1())
                Trace(1, "Could not cut index file %s", indexFile.data);
        }
        message->SetIndexOffset(-1);
        indexMismatch = true;
        return false;
    }
    indexMatchNext = std::ftell(indexStream);
    if (!IndexCountsFit(message, message->BodyBytes(), message->BodyLines())) {
        if (Debug1()) {
            std::printf("Fixing index entry for message %d\n", message->Number());
            std::fflush(stdout);
        }
        message->ForgetBodyCounts();
        if (writable)
            RewriteIndexEntry(message);
    }
    return true;
}

void FolderC::EndIndexMatch(bool opened)
{
    if (!opened) {
        SyncIndex();
        return;
    }
    CloseIndex();
    RefreshIndexStatus();
    UpdateIndex();
}

// ---- message/partial reassembly.

// A piece number or total: a decimal number from 1 to this; anything else
// is no piece.  RFC 2046, 5.2.2 sets no limit, but a set of more pieces is
// no real message.
static const long maxPieces = 10000;

static long PieceNumber(const MimeParamC* param)
{
    if (!param || param->value.length == 0 || param->value.length > 9)
        return -1;
    long n = 0;
    for (unsigned i = 0; i < param->value.length; ++i) {
        char c = param->value.data[i];
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= maxPieces ? n : -1;
}

bool FolderC::AddPartial(MsgC* message)
{
    // A deleted piece was joined before (its whole message is stored in the
    // folder) or was given up by the user: joining it again would store
    // the message twice.
    if (message->IsDeleted())
        return false;
    MsgPartC* root = message->RootPart();
    MimeParamC* id = root ? root->Param("id") : nullptr;
    long number = PieceNumber(root ? root->Param("number") : nullptr);
    if (!id || id->value.length == 0 || number < 0)
        return false;
    MimeParamC* totalParam = root->Param("total");
    long total = totalParam ? PieceNumber(totalParam) : 0;
    if (total < 0 || (total > 0 && number > total))
        return false;

    StringC key(id->value);
    PartialMsgDictC* dict = PartialMsgDict();
    PartialMsgC* set = nullptr;
    if (PartialMsgC** found = dict->ValueOf(key)) {
        set = *found;
    } else {
        set = new PartialMsgC;
        set->folder = this;
        dict->Add(key, set);
    }
    // A piece beyond a total already known cannot belong to the set.
    if (set->total > 0 && number > set->total)
        return false;
    while (set->pieces.Size() < static_cast<unsigned>(number))
        set->pieces.Append(nullptr);
    set->pieces.Replace(message, static_cast<unsigned>(number - 1));
    if (set->total == 0 && total > 0)
        set->total = static_cast<int>(total);

    if (set->total == 0 || set->pieces.Size() != static_cast<unsigned>(set->total))
        return true;
    for (unsigned i = 0; i < set->pieces.Size(); ++i) {
        if (!set->pieces[i])
            return true;
    }
    return JoinPartial(set, key);
}

static bool IsEnclosedHeader(const CharSpanC& key)
{
    static const char* const names[] = {"Subject", "Message-Id", "Encrypted", "Mime-Version"};
    if (key.StartsWith("Content-", 8, 0, false))
        return true;
    for (const char* n : names) {
        if (key.Equals(CharSpanC(n), 0, false))
            return true;
    }
    return false;
}

static bool WriteLine(FILE* out, const StringC& text)
{
    return (text.length == 0 || std::fwrite(text.data, 1, text.length, out) == text.length) &&
           std::fputc('\n', out) != EOF;
}

bool FolderC::JoinPartial(PartialMsgC* set, const StringC& key)
{
    StringC fileName;
    FILE* out = OpenTempFile(fileName, "part.");
    if (!out) {
        StringC text = "Could not create temp file \"" + fileName +
                       "\" while combining partial messages.\n" + SystemErrorText(errno);
        ReportMessage(text.data, ERROR_MESSAGE);
        return false;
    }
    MsgC* first = set->pieces[0];
    bool ok = true;
    for (HeaderC* header = first->Headers(); ok && header; header = header->next) {
        if (!IsEnclosedHeader(header->key))
            ok = WriteLine(out, header->raw);
    }
    StringC bodyText;
    ok = ok && first->GetBodyTextHeld(bodyText);
    CharSpanC rest(bodyText);
    if (ok && (rest.length == 0 || rest.data[0] != '\n')) {
        HeaderC* enclosed = ParseHeaderLines(rest);
        for (HeaderC* header = enclosed; ok && header; header = header->next) {
            if (IsEnclosedHeader(header->key))
                ok = WriteLine(out, header->raw);
        }
        delete enclosed;
    } else if (ok) {
        rest = CharSpanC(rest.data + 1, rest.length - 1);
    }
    ok = ok && std::fputc('\n', out) != EOF &&
         (rest.length == 0 || std::fwrite(rest.data, 1, rest.length, out) == rest.length);
    for (unsigned i = 1; ok && i < set->pieces.Size(); ++i)
        ok = set->pieces[i]->WriteBody(out, false, false);
    ok = std::fflush(out) == 0 && ok;
    long size = ok ? std::ftell(out) : -1;
    int writeError = errno;
    ok = std::fclose(out) == 0 && ok && size >= 0;
    if (!ok) {
        StringC text = "Could not write temp file \"" + fileName +
                       "\" while combining partial messages.\n" + SystemErrorText(writeError);
        ReportMessage(text.data, ERROR_MESSAGE);
        unlink(fileName.data);
        return false;
    }

    // The joined message must not live only in a temporary file: the
    // folder's own append stores it (in the folder file, the MH directory,
    // on the server) before its pieces are marked deleted.  The append
    // reads it into the list unless the folder is busy (a scan); then the
    // next new-mail check does.
    FileMsgC* whole = new FileMsgC(fileName.data, 0, size, true, this);
    unsigned before = msgList->Size();
    bool stored = AddMsg(whole);
    delete whole;
    if (!stored)
        return false;
    MsgC* joined = msgList->Size() > before ? msgList->Last() : nullptr;
    if (active) {
        MsgListHost().DeferMsgBoxRefresh(true);
        if (joined)
            ShowAddedMsg(joined);
    }
    VItemListC deletedRows;
    for (unsigned i = 0; i < set->pieces.Size(); ++i) {
        MsgC* piece = set->pieces[i];
        piece->SetStatus(MSG_DELETED);
        if (active && piece->Item())
            deletedRows.Add(piece->Item());
        else if (!active)
            piece->Folder()->MsgDeleted(piece);
    }
    if (active) {
        MsgListHost().DeleteMsgs(deletedRows);
        if (StoreSettings().ScrollToNew() && joined && joined->Item())
            MsgListHost().ScrollToMsgItem(joined->Item());
        MsgListHost().DeferMsgBoxRefresh(false);
    }
    StoreAppHost().NewMail(this);
    PartialMsgDict()->Remove(key);
    delete set;
    UpdateIndex();
    return true;
}
