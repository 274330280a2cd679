// The common base of the folders that keep every message in one file, one
// after another (the "From "-separated and the MMDF formats): the counted
// stream on the folder file, the in-box lock, the new-mail check (with the
// in-box's POP fetch), appending at the end of the file and saving, which
// writes the kept messages into a file that then replaces the folder file.
// How messages are separated is the subclasses' part.
//
// The file is read through the stream, never mapped: a spool that another
// program shrinks would kill a mapped reader.  Offsets are 64 bits wide, so
// folder files past 4 GiB work.
#ifndef QRV_MAILSTORE_FILEFOLDERC_H
#define QRV_MAILSTORE_FILEFOLDERC_H

#include "foundation/BackgroundCloseC.h"
#include "mailstore/FolderC.h"
#include "mailstore/InboxLockC.h"
#include "mailstore/PositionedReaderC.h"
#include "mailstore/ReadStateC.h"
#include "mailstore/RecordBytesC.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class FileFolderMsgC;
class MimeLineReaderC;
class RangeWriterC;
class SaveRunC;
class ScanRunC;

class FileFolderC : public FolderC {
public:
    // A missing file is made when create is set; a file that cannot be
    // read or is not a regular file (other than "/dev/null") leaves the
    // folder unopened; one that cannot be written or locked opens
    // read-only.
    FileFolderC(const char* name, int type, bool create);
    ~FileFolderC() override;

    // The counted folder stream: "r" for a read-only folder, else "r+".
    // False, shown to the user, when the file cannot be opened.
    bool OpenFile();
    // Closes when the count drops to 0, or at once with force.
    void CloseFile(bool force = false);
    // The open stream, or null.
    FILE* Stream() const { return folderStream; }
    // Whether the stream stays open after one more close.
    bool StreamStaysOpen() const { return fileOpenCount > 1; }
    // length bytes of the open folder file from from: while a pass over
    // the messages in file order runs (a save's), read with those that
    // follow where messages lie close (RecordBytesC) and valid until the
    // next call; else read into own.  Null when the file holds fewer or is
    // not open.
    const char* FileBytes(long from, long length, std::string& own);
    void KeepStorageOpen(bool keep) override;

    // Only the in-box of a writable folder is locked (an fcntl lock and
    // the lock file beside it); for every other folder true at once (an
    // append takes the same locks on every folder itself).  False, with
    // errno set, when another program held the lock through every wait.
    bool Lock(bool lock) override;
    // Makes the in-box's lock file exclusively, waiting while another
    // program has it; false with errno set.
    bool CreateLockFile(const StringC& lockFile);

    // True when new messages were read (or a change was recorded while
    // asleep).
    bool NewMail() override;
    // Appending takes the in-box's two locks on any folder, waiting as the
    // in-box does; a lock held through every wait refuses the append with
    // "Another program holds its lock.".  False, with errno set, when
    // nothing was added (reported unless the folder is read-only).
    bool AddMsg(MsgC* message) override;
    bool AddFile(HeaderC* headers, const char* bodyFile) override;
    bool Save() override;
    time_t ModTime() override { return readState.SeenStatus().st_mtime; }

    // The full scan, and the scan of the messages appended since the last
    // one; both run with the folder busy and locked, and messages appended
    // meanwhile are read as soon as they end.
    bool Scan() override;
    virtual bool ScanNew();
    // Stored counts fit when the body's end lies within the file and the
    // format says a body may end there.
    bool IndexCountsFit(MsgC* message, long bytes, long lines) override;
    // The index holds records, stamped with the file as last seen while
    // the list holds it all.
    bool KeepsIndexRecords() const override { return true; }
    bool StampStorage(IndexStampC& stamp) override;
    // Through the open folder stream.
    StampFit FitsStamp(const IndexStampC& stamp) override;
    // Null for a piece of a message/partial set: the pieces are joined as
    // a scan finds them.
    MsgC* MsgFromRecord(const IndexRecordC& record, int number, RecordCheck check) override;
    // What the formats provide: the writing of one message at out's
    // position.
    virtual bool WriteMsg(MsgC* message, FILE* out) = 0;
    virtual bool WriteFileMsg(HeaderC* headers, const char* bodyFile, FILE* out) = 0;
    // The writing of one kept message on a save: by WriteMsg, unless the
    // format copies stored bytes as ranges.
    virtual bool WriteKeptMsg(MsgC* message, RangeWriterC& out);

    const StringC& LockFileName() const { return inboxLock.LockFileName(); }
    // A change of the file was noticed while the application was asleep.
    bool changedWhileAsleep = false;

    // The one way the folder's messages reach their bytes in the file.
    PositionedReaderC& Reader() { return reader; }

protected:
    // Leaves the folder unopened when its file is not empty and fits
    // rejects the first line; the error shown is the name and refusal.
    void CheckFirstLine(bool (*fits)(const MimeLineReaderC& in), const char* refusal);

    // What the scans ask of a format.  MsgStartingAt: the message that the
    // piece the reader holds begins, or null when the piece begins none;
    // it reads on through the reader, past the whole separator line and
    // the message's header block.
    virtual MsgC* MsgStartingAt(MimeLineReaderC& in, int number) = 0;
    // The format's message made from its index record.
    virtual MsgC* MsgOfRecord(const IndexRecordC& record, int number) = 0;
    // Whether before, the bytes of the file that end where a message's
    // header block begins (the file's first bytes when atFileStart; the
    // separator line and 64 bytes more at most), ends with the separator
    // line that opened the message when it was read (separator, without its
    // line end, in a format whose separator lines differ).
    virtual bool SeparatorEnds(const CharSpanC& before, bool atFileStart,
                               const CharSpanC& separator) const = 0;
    // Reads past the framing after a body, from where the reader stands.
    virtual void SkipFraming(MimeLineReaderC& in);
    // The storage code of the format's messages, and the class name the
    // scan traces give.
    virtual int MsgStorage() const = 0;
    virtual const char* ClassName() const = 0;
    // Whether a body of that many bytes may end at end, in a file of
    // fileSize bytes, read through in (which stands nowhere in particular).
    virtual bool BodyEndsAt(MimeLineReaderC& in, off_t end, off_t fileSize, long bytes) = 0;

    // What reading the file's changes is for: a new-mail check, which only
    // notes a change while the application sleeps, or a save, which must
    // have every message and stops when the folder is read again.
    enum class ChangesFor { Check, Save };
    // What reading the changes did: new messages were read; the whole
    // folder was read again (after a change it cannot follow).
    struct ChangesReadT {
        bool newMessages = false;
        bool readAgain = false;
    };
    ChangesReadT ReadChanges(ChangesFor purpose);

private:
    // The repair of a file torn by a save, as the folder opens
    // (FileFolderRepair.cpp).
    void MendFromLeftoverCopies();
    bool MendFrom(const StringC& copy);

    // Scanning (FileFolderScan.cpp).  What grew the file: the folder's own
    // append alone, which needs no check of what the file held before;
    // another program, in place; or another file was put in its place.
    enum class Growth { Own, InPlace, Replaced };
    // Moved when a known message no longer stands where it did.
    enum class ScanResult { Read, Unreadable, Moved };
    ScanResult RunScan(bool onlyNew, Growth growth);
    // What Scan and ScanNew give for a scan's result, once a folder whose
    // message moved was read again.
    bool ScanEnded(ScanResult result);
    bool ScanFile(ScanRunC& run);
    ScanResult ScanNewMessages(ScanRunC& run, Growth growth);
    // Where a scan of what follows the known messages begins: past the last
    // of them, once the file shows them as read (Moved when not).
    ScanResult GrowthStart(Growth growth, long& from);
    void ReadMessages(ScanRunC& run, long from, bool matchIndex, bool showNew);
    // Reads on past the message's body and the framing after it, never back
    // before consumed; false at a read error.
    bool ReadPastBody(MsgC* message, MimeLineReaderC& in, long consumed);
    // Ends a read that stopped where in stands (null: short of it, at an
    // error, which is reported).
    void EndRead(FILE* fp, const MimeLineReaderC* in);
    // What a scan that found a known message moved does: reads the folder
    // again and says why.
    bool ReadMovedAgain(ChangesFor purpose);

    // The check against another program's rewrite (FileFolderRewriteCheck.cpp).
    bool RecordStartsMessage(const IndexRecordC& record);
    // Whether the file still shows the message that was read with its
    // header block at headerOffset: the separator line ends there and the
    // block's first bytes have the sample; with blockEnd (past
    // headerOffset; -1: none) also that the block's empty line ends just
    // before blockEnd, after the newline of the block's last line.
    // Read through bytes, with readAhead together with those of the
    // messages that follow (RecordBytesC).
    bool BeginsAt(RecordBytesC& bytes, const CharSpanC& separator, long headerOffset,
                  long headerBytes, uint64_t sample, long blockEnd, bool readAhead);
    // A message of the folder's own storage still begins where it was read
    // and its header block ends where it did (false when what it began with
    // then is not known); any other is true.
    bool StartsAsRead(MsgC* message, RecordBytesC& bytes, bool readAhead);
    // Whether the file still shows the listed messages where they were
    // read: every one of them when another file stands in its place; else
    // a fixed sample spread over the list, as a rewrite that moves messages
    // moves the last one or some of those, and every message's own bytes
    // are checked before they are used.  last, the last of them, also has
    // its body end where it did unless the body may go on.  A few bytes are
    // read at each message checked.
    bool ListedAsRead(MsgC* last, bool bodyMayGoOn, Growth growth);
    bool BodyEndsAsRead(MsgC* message);

    // The new-mail check (FileFolderCheck.cpp).
    // Reads the whole folder again after a change it cannot follow,
    // carrying the user's marks over to the messages found again.  The
    // user is told why (lead, then what became of the marks) unless lead
    // is empty or the application sleeps; for a save, which then stops,
    // also that nothing was saved.  True when new messages were read.
    bool ReadAgain(const StringC& lead, ChangesFor purpose);
    // What the new-mail check does when the file cannot be stated.
    void MissFile(int error);
    // Reads what the file gained, now as now.
    ChangesReadT ReadGrowth(Growth growth, ChangesFor purpose);

    // Appending (FileFolderAppend.cpp).
    bool Append(MsgC* message, HeaderC* headers, const char* bodyFile);

    // Saving (FileFolderSave.cpp).
    // Writes the kept messages to out, each checked first where it was read.
    enum class WriteResult { Written, Failed, Moved };
    WriteResult WriteKept(FILE* out, SaveRunC& run);
    // Writes the kept messages and replaces the file with them, unless the
    // file no longer ends as it was read; false when the folder stream
    // could not be opened.
    bool ReplaceWithKept(SaveRunC& run);
    // The save under the folder's lock: true when the file was replaced;
    // false, the user told why, when not.
    bool SaveKept(SaveRunC& run);
    void FollowSavedFile(const SaveRunC& run, bool showing);
    void ReportSaveFailure(const struct ReplaceResultT& result);
    void RemoveDeleted();

    // n in decimal, for the texts shown.
    static StringC Number(long long n);

    int fileOpenCount = 0;
    FILE* folderStream = nullptr;
    // The folder stream's buffer, made when the stream is first opened.
    static constexpr size_t streamBufferSize = 1 << 18;
    std::unique_ptr<char[]> streamBuffer;
    InboxLockC inboxLock;
    bool regularFile = true;
    // The file as last seen and read.
    ReadStateC readState;
    // The scan that runs, or null.
    ScanRunC* scanRun = nullptr;
    // Whether the messages' own bytes are still those that were read.
    friend class PositionedReaderC;
    PositionedReaderC reader{*this};
    // The last close of the file a save renamed over, waited for before the
    // folder writes again.
    BackgroundCloseC oldFileClose;
    // The bytes the checks of records and listed messages read.
    RecordBytesC recordBytes;
    // While it lives, FileBytes reads ahead through recordBytes, which
    // gives back what it held when the pass starts and when it ends.
    class ReadPassC {
    public:
        explicit ReadPassC(FileFolderC& folder);
        ~ReadPassC();
        ReadPassC(const ReadPassC&) = delete;
        ReadPassC& operator=(const ReadPassC&) = delete;

    private:
        FileFolderC& folder;
    };
    bool readPass = false;
};

#endif
