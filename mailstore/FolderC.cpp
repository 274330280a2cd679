#include "mailstore/FolderC.h"

#include "content/PartialMsgC.h"
#include "foundation/MessageReporterC.h"
#include "foundation/ProgressPacer.h"
#include "foundation/PartialMsgDictC.h"
#include "foundation/RuleDictC.h"
#include "foundation/Trace.h"
#include "mailstore/FileMsgC.h"
#include "mailstore/FolderBoxHostC.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/MsgC.h"
#include "mailstore/MsgListHostC.h"
#include "mailstore/SortMgrC.h"
#include "mailstore/StoreAppHostC.h"
#include "mailstore/StoreSettingsC.h"

#include <cerrno>
#include <ostream>
#include <string>

FolderC::FolderC(const char* folderName, int folderType, bool)
    : savedSelection(new VItemListC), shownItems(new VItemListC), deletedItems(new VItemListC),
      name(folderName), type(folderType), msgList(new MsgListC)
{
    PartialMsgDict();
    FileMsgC::InstallEmbeddedMaker();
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
        index.ChooseFile();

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
    if (removeStorage)
        index.Remove();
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
    if (numbersChanged || numberIndexChanges != msgList->Changes()) {
        numberIndex.clear();
        numberIndex.reserve(msgList->Size());
        // emplace keeps the first message of a number.
        for (unsigned i = 0; i < msgList->Size(); ++i)
            numberIndex.emplace((*msgList)[i]->Number(), (*msgList)[i]);
        numberIndexChanges = msgList->Changes();
        numbersChanged = false;
    }
    auto hit = numberIndex.find(number);
    return hit == numberIndex.end() ? nullptr : hit->second;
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
    return CountMsgs(*msgList,
                     [](uint32_t s) { return !(s & (MSG_DELETED | MSG_READ | MSG_NEW)); });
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
    ::ForgetPartialPiece(message);
}

bool FolderC::StoreReplacement(MsgC*)
{
    return true;
}

bool FolderC::ReadyToActivate()
{
    return true;
}

void FolderC::ReplaceMsg(MsgC* oldMsg, MsgC* newMsg)
{
    // A message that exists only here (a decrypted form) must be on the
    // server before the original may go.
    bool stored = StoreReplacement(newMsg);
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
    if (!scanned && !IsBusy() && FolderPrefs().showFolderStatus && IndexFile().length > 0 &&
        !IndexIsCurrent()) {
        Lock(true);
        Scan();
        Lock(false);
    }
    if (!scanned)
        return index.SummaryPasses(test);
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
    const char* tag = isChanged ? (newMail ? "bold-italic" : "bold")
                                : (newMail ? "italic" : "plain");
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
        if (!ReadyToActivate()) {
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
    ProgressPacerC pacer;
    unsigned count = msgList->Size();
    for (unsigned i = 0; i < count; ++i) {
        if (progress && i % 10 == 0 && pacer.Due()) {
            StringC text = label +
                           " - Creating message icons: " + StringC(std::to_string(i).c_str());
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
        StringC text = label +
                       " - Creating message icons: " + StringC(std::to_string(count).c_str());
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

// The map's key of a thread key: the key in lower case, made into the
// caller's string so that its buffer serves the next key too.
static const std::string& ThreadMapKey(const char* key, std::string& lower)
{
    lower.assign(key);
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
    // A folder entered at once grows the map once.
    if (count - threadsIndexed > threads.size())
        threads.reserve(count);
    std::string lower;
    for (; threadsIndexed < count; ++threadsIndexed) {
        MsgC* next = (*msgList)[threadsIndexed];
        if (next->ThreadKey())
            threads.try_emplace(ThreadMapKey(next->ThreadKey(), lower),
                                ThreadChainC{next, nullptr});
    }
    lastThreaded = count > 0 ? (*msgList)[count - 1] : nullptr;
    auto found = threads.find(ThreadMapKey(message->ThreadKey(), lower));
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
    Trace(2, "Inserted message %d after %d", message->Number(), first->Number());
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
    index.Discard();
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
    ForgetFolderPartials(this);
    ForgetThreads();
    shownItems->RemoveAll();
    deletedItems->RemoveAll();
    savedSelection->RemoveAll();
    for (unsigned i = 0; i < msgList->Size(); ++i)
        delete (*msgList)[i];
    msgList->RemoveAll();
    listTexts.Clear();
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

// ---- Storage.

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
    Trace(1, "Creating %s: %s", what, name.data);
    return make(name) && stat(name.data, &status) == 0;
}

bool FolderC::IndexCountsFit(MsgC*, long, long)
{
    return true;
}

bool FolderC::AddPartial(MsgC* message)
{
    PartialMsgC* set = nullptr;
    StringC key;
    switch (RecordPartialPiece(this, message, set, key)) {
    case PieceRecord::NotAPiece:
        return false;
    case PieceRecord::Held:
        return true;
    case PieceRecord::Complete:
        break;
    }
    return JoinPartial(set, key);
}

bool FolderC::JoinPartial(PartialMsgC* set, const StringC& key)
{
    StringC fileName;
    long size = 0;
    if (!WriteJoinedPartial(*set, fileName, size))
        return false;

    // The joined message must not live only in a temporary file: the
    // folder's own append stores it (in the folder file, the MH directory,
    // on the server) before its pieces are marked deleted.  The append
    // reads it into the list unless the folder is busy (a scan); then the
    // next new-mail check does.
    FileMsgC* whole = new FileMsgC(fileName.data, 0, size, MsgFile::Remove, this);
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
