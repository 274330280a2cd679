// The base of every folder class: its name and type, its messages and their
// summary rows, its counts, threading, re-reading, and its index file (see
// FolderIndexC).  The storage classes fill in the virtual operations
// (locking, adding, new-mail checks, saving, scanning).
//
// Windows and settings are reached through the mail-store host; without a
// main window the folder has no icon and no rows and works all the same.
#ifndef QRV_MAILSTORE_FOLDERC_H
#define QRV_MAILSTORE_FOLDERC_H

#include "content/MsgListC.h"
#include "foundation/StringC.h"
#include "foundation/TextPoolC.h"
#include "foundation/VItemListC.h"
#include "mailstore/FolderIndexC.h"
#include "mailstore/FolderType.h"
#include "mailstore/IndexedFolderC.h"
#include "mailstore/MsgOwnerC.h"
#include "mailstore/PartialReassembly.h"
#include "mailstore/StatusCountsC.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <iosfwd>
#include <string>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

class HeaderC;
class MsgC;
class PartialMsgC;
class SortMgrC;
class VItemC;

class FolderC : public MsgOwnerC, public IndexedFolderC {
public:
    // The create flag is for the subclasses: make a missing folder.
    FolderC(const char* name, int type, bool create);
    virtual ~FolderC();
    FolderC(const FolderC&) = delete;
    FolderC& operator=(const FolderC&) = delete;

    // Locks or unlocks the folder's storage; the base needs no lock.
    bool Lock(bool lock) override;
    virtual bool AddMsg(MsgC* message) = 0;
    virtual bool AddFile(HeaderC* headers, const char* bodyFile) = 0;
    // The modification time of the storage as last seen; 0 in the base.
    time_t ModTime() override;
    // Storage classes skip a check while IsBusy (see BusyC).
    virtual bool NewMail() = 0;
    virtual bool Save() = 0;
    virtual bool Scan() = 0;
    // Stores a message that exists only in memory (a decrypted form) where
    // the folder keeps its messages before ReplaceMsg lets the original
    // go; false, shown to the user, when that failed.  The base keeps it.
    virtual bool StoreReplacement(MsgC* message);
    // Whether the folder can check for new mail as it is shown again;
    // false, shown to the user, stops the activation.  The base can.
    virtual bool ReadyToActivate();
    // A pass that reads many messages one after another (a find) keeps the
    // storage open from its start (keep) to its end (!keep), so the reads
    // of neighbouring messages come from one buffer.  Calls pair up;
    // nothing for storage without a folder file.
    virtual void KeepStorageOpen(bool) {}

    // While a scan, save, rescan or server command runs, the folder is
    // busy: nested event loops (questions, the login dialog) can fire the
    // mail check meanwhile, and a new-mail check or rescan of a busy folder
    // does nothing (the next timer tick tries again).
    class BusyC {
    public:
        explicit BusyC(FolderC& f) : folder(f) { ++folder.busyCount; }
        ~BusyC() { --folder.busyCount; }
        BusyC(const BusyC&) = delete;
        BusyC& operator=(const BusyC&) = delete;

    private:
        FolderC& folder;
    };
    bool IsBusy() const { return busyCount > 0; }

    // "Folder: " name, the type, " read-only", then every message.
    void Print(std::ostream& out) const;
    // Byte comparison of the names.
    int Compare(const FolderC& other) const;
    bool operator==(const FolderC& other) const { return Compare(other) == 0; }
    bool operator!=(const FolderC& other) const { return Compare(other) != 0; }
    bool operator<(const FolderC& other) const { return Compare(other) < 0; }
    bool operator>(const FolderC& other) const { return Compare(other) > 0; }
    bool IsMh() const { return type == FOLDER_MH; }
    bool IsUnix() const { return type == FOLDER_UNIX; }
    bool IsMmdf() const { return type == FOLDER_MMDF; }
    bool IsImap() const { return type == FOLDER_IMAP; }

    // ---- What its messages and its index ask of the folder.
    FolderC* AsFolder() override { return this; }
    bool IsWritable() const override { return writable; }
    TextPoolC& ListTexts() override { return listTexts; }
    const StringC& StorageName() const override { return name; }
    bool IsInBox() const override { return inBox; }
    bool IsRemote() const override { return IsImap(); }
    MsgListC& Messages() override { return *msgList; }

    // ---- Messages.
    unsigned MsgCount() const { return msgList->Size(); }
    MsgC* MsgAt(unsigned index) const { return (*msgList)[index]; }
    // The first message with this number, or null.  A hash lookup: the
    // table is made again only after the list or a number changed.
    MsgC* FindMsg(int number) const;
    // From a message whose number changed.
    void NumberChanged() override
    {
        numbersChanged = true;
        ++renumbers;
    }
    // Grows whenever a message is added, removed or renumbered: what was
    // found by number under another stamp may name other messages now.
    unsigned long MsgListStamp() const { return msgList->Changes() + renumbers; }
    // Grows whenever a message leaves the list or joins it anywhere but at
    // its end: while it stays, the messages past a place in the list are
    // the ones appended since.
    unsigned long ListReshapes() const override { return reshapes; }
    // The last message that is New and not Deleted, or null.
    MsgC* LastNewMsg() const;
    // The counts are kept as the messages change, not counted on asking.
    int NewMsgCount() const { return StatusCounts().Of(StatusCountsC::NEW); }
    int UnreadMsgCount() const { return StatusCounts().Of(StatusCountsC::UNREAD); }
    int SavedMsgCount() const { return StatusCounts().Of(StatusCountsC::SAVED); }
    int DeletedMsgCount() const { return StatusCounts().Of(StatusCountsC::DELETED); }
    const StatusCountsC& StatusCounts() const;
    // Puts newMsg right after oldMsg and deletes oldMsg (a decrypted form).
    void ReplaceMsg(MsgC* oldMsg, MsgC* newMsg);
    // Records a message/partial piece; joins the set when it is complete.
    // False when the message is no usable piece or joining failed.
    bool AddPartial(MsgC* message);
    // Records a piece a read of the storage meets; a set it completes is
    // joined by JoinCompletedPartials, once the read has put every message
    // of the storage in the list (the set's joined message among them when
    // the folder holds it already).
    void HoldPartial(MsgC* message);

    // ---- Status tests without a full scan.
    // Whether a message of that kind is there: from the counts once
    // scanned, else from the index file's summary.
    bool StatusScan(StatusCountsC::Kind kind);
    bool HasNewMsgs();
    bool HasUnreadMsgs();
    bool HasDeletedMsgs();
    bool IsChanged();
    void SetChanged(bool on);

    // ---- Showing the folder in the main window.
    void CreateIcon();
    void UpdateIcon();
    // While held, an update of the icon before the folder is scanned waits
    // for the release (which makes it unless one after the scan came
    // first): a folder about to be opened while its icon cannot show yet
    // takes its icon's state from the scan, not from reading its index
    // once more before.
    void HoldIcon(bool hold);
    void Activate();
    void Deactivate();
    // The timer procedure of activation: scroll to the newest new message
    // or back to where the box was.
    void RestoreScroll();
    void CreateMsgItems();
    void UpdateMsgItems();
    VItemListC* ShownItems() const { return shownItems; }
    VItemListC* DeletedItems() const { return deletedItems; }
    // Links the new row after the last row of the thread of the first
    // other message with the same thread key (ASCII case ignored).
    void InsertInThread(VItemC* row);
    void ItemsDeleted(VItemListC& rows);
    void ItemsUndeleted(VItemListC& rows);

    // From the messages: a status change, a deletion, an undeletion.  Each
    // marks the folder changed.
    void MsgStatusChanged() override;
    void MsgDeleted(MsgC* message) override;
    void MsgUndeleted(MsgC* message) override;
    void CountedStatusChanged(uint32_t was, uint32_t now) override { counts.Change(was, now); }
    void MsgGone(MsgC* message) override;

    // ---- Re-reading.
    // Discards the messages and the index file and scans again; false when
    // the scan fails or the folder is busy.  readAgain, when given, runs on
    // the messages read again before their rows are made.
    bool Rescan(const std::function<void()>& readAgain = nullptr);
    void ClearMsgs();
    // Deletes every message, but one that a window, a composition or a
    // running operation holds leaves the list and lives on until the
    // folder is scanned again (MarkScanned) or destroyed.
    void DeleteAllMsgs();

    // ---- Sort keys.
    // The folder's own sort manager, else the main window's default one.
    SortMgrC* SortMgr() const;
    void SetSortMgr(SortMgrC* manager);
    void SetSortKeys(const char* text);

    // ---- The index file (see FolderIndexC).
    bool OpenIndex() { return index.Open(); }
    void CloseIndex(bool force = false) { index.Close(force); }
    long AppendIndexEntry(uint32_t status, long bytes, long lines, const StringC& id)
    {
        return index.AppendEntry(status, bytes, lines, id);
    }
    bool RewriteIndexEntry(MsgC* message) override { return index.RewriteEntry(message); }
    // Holds the rewrites of index entries back until the paired release,
    // which writes them in one pass (see FolderIndexC::HoldRewrites).
    void HoldIndexRewrites(bool hold) { index.HoldRewrites(hold); }
    void CreateIndex() { index.Create(); }
    void SyncIndex() { index.Sync(); }
    void UpdateIndex() { index.Update(); }
    void ReadIndex() { index.Read(); }
    bool ReadIndexRecords(long& scanFrom) { return index.ReadRecords(scanFrom); }
    bool IndexIsCurrent() const { return index.IsCurrent(); }
    bool StatusCacheIsCurrent() const { return index.StatusCacheIsCurrent(); }
    const StringC& IndexFile() const { return index.File(); }
    uint32_t StatusSummary() const { return index.StatusSummary(); }

    // The line-by-line matching of a full scan.  BeginIndexMatch opens the
    // index at its start (false when there is none to read);
    // MatchIndexEntry reads the next line for each message found, in folder
    // order, and is true when it matched; the first mismatch cuts the stale
    // rest of the file and ends the matching.  EndIndexMatch closes the
    // index and gives every message without a line its line (SyncIndex when
    // the index could not be opened).
    bool BeginIndexMatch() { return index.BeginMatch(); }
    bool MatchIndexEntry(MsgC* message) { return index.MatchEntry(message); }
    void EndIndexMatch(bool opened) { index.EndMatch(opened); }
    // Whether a matching line's body counts fit the storage (a separator
    // line or the end of the file after the body; an MH file's size).  A
    // line that does not fit is measured again and rewritten; a line
    // without a message id that does not fit counts as not matching.  The
    // base cannot tell and trusts the line.
    bool IndexCountsFit(MsgC* message, long bytes, long lines) override;
    // The base keeps lines of the first form; the single-file folders
    // keep records.
    bool KeepsIndexRecords() const override;
    bool StampStorage(IndexStampC& stamp) override;
    StampFit FitsStamp(const IndexStampC& stamp) override;
    MsgC* MsgFromRecord(const IndexRecordC& record, int number, RecordCheck check) override;

    bool changed = false;
    int scrollPosition = 0;  // of the message box when last hidden
    VItemListC* savedSelection;
    VItemListC* shownItems;  // rows of messages not deleted
    VItemListC* deletedItems;
    SortMgrC* sortMgr = nullptr;  // owned, may be null
    StringC name;
    StringC label;
    int type;
    MsgListC* msgList;       // the list is owned, the messages too
    VItemC* icon = nullptr;  // owned through the host, may be null
    bool inBox = false;
    bool writable = true;
    bool scanned = false;
    bool opened = false;
    bool active = false;
    bool removeStorage = false;
    // The texts kept of messages whose header lines are let go (their
    // subjects and dates), until the message list is emptied.
    TextPoolC listTexts;

protected:
    // A scan's end: the list reflects the storage.  Every message kept for
    // its holders goes to them as the message read again (the one of the
    // same Message-ID), or they let it go when it is gone, and is deleted.
    void MarkScanned();
    // Deletes a message the storage no longer holds (removed by a save or
    // expunged), after whoever holds it has let it go.
    void DiscardMsg(MsgC* message);
    // Makes the summary row of a message added while the folder is shown,
    // threads it and adds it to the box.
    void ShowAddedMsg(MsgC* message);
    // Takes a message that leaves the folder out of the message/partial
    // sets that hold it.
    void ForgetPartialPiece(MsgC* message);
    // Joins the sets HoldPartial saw completed.
    void JoinCompletedPartials();
    // The folder's index file; it has no file name for IMAP folders.
    FolderIndexC index{*this};
    // Reads the status of the folder's storage (its file or directory);
    // with create a missing one is made by make, traced as creating what.
    // False, shown to the user, when it can be neither read nor made.
    bool StatStorage(struct stat& status, bool create, const char* what,
                     bool (*make)(const StringC& path));

private:
    bool iconHeld = false;
    bool iconOwed = false;  // an update held back

    // The first message of a thread key and the last one linked after it.
    struct ThreadChainC {
        MsgC* first;
        MsgC* tail;
    };

    // Messages a discard took from the list while they were held.
    std::vector<MsgC*> heldMsgs;
    void LeaveList(MsgC* message);
    void KeepForHolders(MsgC* message);
    void HandOverHeldMsgs();
    MsgC* FoundAgain(MsgC* old) const;
    void SetLabelTag(bool isChanged, bool newMail);
    void SortShownItems();
    bool JoinPartial(PartialMsgC* set, const StringC& key);
    MsgC* HeldJoinedMsg(MsgC& whole);
    void DeleteJoinedPieces(PartialMsgC& set, MsgC* joined);
    // The keys of the sets HoldPartial saw completed, not yet joined.
    std::vector<StringC> completedPartials;
    ThreadChainC* ThreadOf(MsgC* message);
    void CheckThreads();
    void ForgetThreads();
    // Links the message's row after the chain's last row, unless the
    // message is the chain's first or the first has no row.
    void LinkAtEnd(ThreadChainC& chain, MsgC* message);
    // Threads the rows just made for these messages, given in list order.
    void ThreadNewRows(const std::vector<MsgC*>& made);

    // Adds the words of the messages appended since the counts were last
    // asked for: the messages not in the counts are always the list's last.
    void SettleCounts() const;
    void CountIn(MsgC* message) const;

    int busyCount = 0;
    mutable StatusCountsC counts;
    unsigned long reshapes = 0;
    // Thread chains by lower-cased key; they cover the first threadsIndexed
    // messages of the list, the last of which was lastThreaded.
    std::unordered_map<std::string, ThreadChainC> threads;
    unsigned threadsIndexed = 0;
    MsgC* lastThreaded = nullptr;
    // FindMsg's table, made over the list as it stood after the change
    // numbered numberIndexChanges.
    mutable std::unordered_map<int, MsgC*> numberIndex;
    mutable unsigned long numberIndexChanges = 0;
    unsigned long renumbers = 0;
    mutable bool numbersChanged = true;
};

#endif
