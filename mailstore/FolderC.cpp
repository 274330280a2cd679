#include "mailstore/FolderC.h"

#include "content/PartialMsgC.h"
#include "foundation/MessageReporterC.h"
#include "foundation/PartialMsgDictC.h"
#include "foundation/Trace.h"
#include "mailstore/FileMsgC.h"
#include "mailstore/FolderBoxHostC.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/IndexStampC.h"
#include "mailstore/MsgListHostC.h"
#include "mailstore/SortMgrC.h"
#include "mailstore/StoreAppHostC.h"
#include "mailstore/StoreSettingsC.h"

#include <cerrno>
#include <cstring>
#include <ostream>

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
    HandOverHeldMsgs();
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

// ---- Re-reading.

bool FolderC::Rescan(const std::function<void()>& readAgain)
{
    if (IsBusy())
        return false;
    BusyC busy(*this);
    Lock(true);
    if (active) {
        StoreAppHost().BusyCursor(true);
        MsgListHost().DeferMsgBoxRefresh(true);
    }
    ClearMsgs();
    index.Discard();
    bool ok = Scan();
    if (readAgain)
        readAgain();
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
    completedPartials.clear();
    ForgetThreads();
    shownItems->RemoveAll();
    deletedItems->RemoveAll();
    savedSelection->RemoveAll();
    for (unsigned i = 0; i < msgList->Size(); ++i) {
        MsgC* message = (*msgList)[i];
        if (StoreAppHost().HoldsMessage(message))
            KeepForHolders(message);
        else
            delete message;
    }
    msgList->RemoveAll();
    // A message kept for its holders reads its subject and date from here.
    if (heldMsgs.empty())
        listTexts.Clear();
    UpdateIcon();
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

bool FolderC::KeepsIndexRecords() const
{
    return false;
}

bool FolderC::StampStorage(IndexStampC&)
{
    return false;
}

StampFit FolderC::FitsStamp(const IndexStampC&)
{
    return StampFit::Stale;
}

MsgC* FolderC::MsgFromRecord(const IndexRecordC&, int, RecordCheck)
{
    return nullptr;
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

void FolderC::HoldPartial(MsgC* message)
{
    PartialMsgC* set = nullptr;
    StringC key;
    if (RecordPartialPiece(this, message, set, key) == PieceRecord::Complete)
        completedPartials.push_back(key);
}

void FolderC::JoinCompletedPartials()
{
    std::vector<StringC> keys;
    keys.swap(completedPartials);
    for (const StringC& key : keys) {
        // A set joined already (a key held twice) or gone with its folder's
        // messages is no longer there.
        PartialMsgC** set = PartialMsgDict()->ValueOf(key);
        if (set && PartialSetComplete(**set))
            JoinPartial(*set, key);
    }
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
    // next new-mail check does.  A folder that holds it already (joined
    // before another program's change made the folder read its pieces
    // anew) gets no second copy.
    FileMsgC* whole = new FileMsgC(fileName.data, 0, size, MsgFile::Remove, this);
    unsigned before = msgList->Size();
    MsgC* held = HeldJoinedMsg(*whole);
    bool stored = held || AddMsg(whole);
    delete whole;
    if (!stored)
        return false;
    // Pieces whose joined message the folder held already were joined and
    // deleted before; not deleted now, the user took them back, and that
    // stands.
    if (!held) {
        MsgC* joined = msgList->Size() > before ? msgList->Last() : nullptr;
        if (active) {
            MsgListHost().DeferMsgBoxRefresh(true);
            if (joined)
                ShowAddedMsg(joined);
        }
        DeleteJoinedPieces(*set, joined);
        StoreAppHost().NewMail(this);
    }
    PartialMsgDict()->Remove(key);
    delete set;
    UpdateIndex();
    return true;
}

// A message of the list with the joined message's id and body text, or
// null.  Only messages with its id are read.
MsgC* FolderC::HeldJoinedMsg(MsgC& whole)
{
    CharSpanC id = whole.Id();
    StringC wholeBody;
    bool wholeRead = false;
    for (unsigned i = 0; i < msgList->Size(); ++i) {
        MsgC* message = (*msgList)[i];
        if (message->IsPartial() || message->Id().Compare(id) != 0)
            continue;
        if (!wholeRead && !whole.GetBodyText(wholeBody))
            return nullptr;
        wholeRead = true;
        StringC body;
        if (message->GetBodyText(body) && body.length == wholeBody.length &&
            (body.length == 0 || std::memcmp(body.data, wholeBody.data, body.length) == 0))
            return message;
    }
    return nullptr;
}

// The pieces of a joined set are deleted; joined (null while a busy folder
// has not read it into the list yet) comes into view.
void FolderC::DeleteJoinedPieces(PartialMsgC& set, MsgC* joined)
{
    VItemListC deletedRows;
    for (unsigned i = 0; i < set.pieces.Size(); ++i) {
        MsgC* piece = set.pieces[i];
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
}
