// A folder's index file: the small text file with one line per message
// ("%08x %08x %08x %s\n": status word, body bytes, body lines, message id)
// that keeps each message's status from one run to the next, and the
// summary of its status words (IndexStatusSummaryC) that answers the
// folder icon's questions before the folder is scanned.  A folder that keeps records writes the
// record form instead: a stamp line (IndexStampC), then one record per
// message (IndexRecordC) that begins as a line does; a file of the first
// form is still read, for its statuses, and then written anew as records.  The index belongs to its folder and works
// on the folder's message list; a folder without an index file name (IMAP,
// "/dev/null") has none and every operation does nothing.  A write that
// fails (a full disk) removes the file once the stream closes, so that a
// half-written index is never read, and is shown to the user once.
#ifndef QRV_MAILSTORE_FOLDERINDEXC_H
#define QRV_MAILSTORE_FOLDERINDEXC_H

#include "foundation/StringC.h"
#include "mailstore/IndexStatusSummaryC.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <vector>

class CharSpanC;
class IndexedFolderC;
class MsgC;

class FolderIndexC {
public:
    explicit FolderIndexC(IndexedFolderC& folder);
    // Closes the stream; the file stays.
    ~FolderIndexC();
    FolderIndexC(const FolderIndexC&) = delete;
    FolderIndexC& operator=(const FolderIndexC&) = delete;

    // Picks the file's name for the folder (QRVIDX, beside the folder, or
    // the home directory for an in-box in a directory it may not write)
    // and removes an old "-toc" file beside the folder.
    void ChooseFile();
    const StringC& File() const { return file; }
    void SetFile(const StringC& path) { file = path; }

    // Counted open of the stream ("r+" when the folder is writable, else
    // "r"); a missing file is no error worth showing.
    bool Open();
    // Counted close; with force the stream is closed whatever the count.
    // A write that failed while the stream was open drops the file: false
    // then (see DropHalfWritten).
    bool Close(bool force = false);
    // Appends a line (Viewed never stored) and returns its offset, or -1.
    long AppendEntry(uint32_t status, long bytes, long lines, const StringC& id);
    // Appends the message's line or record and returns its offset, or -1.
    long AppendMessage(MsgC* message);
    // For a folder that keeps records: when the stamp fits the storage,
    // makes a message of every record that lies within the stamped size
    // and appends it to the list, cutting the records after the first one
    // that does not; scanFrom becomes where the scan of the rest of the
    // storage starts.  Every record must be whole, hash and counts; in a
    // storage that grew since the stamp each must start a message of it
    // (MsgFromRecord), and the last must end where a message may.  False, having appended messages the
    // caller must drop again, when the index cannot serve (the folder is
    // then scanned as without records).
    bool ReadRecords(long& scanFrom);
    // Writes the message's line again over the old one at its offset (of a
    // record, only its counts).  While rewrites are held it only notes the
    // message.
    bool RewriteEntry(MsgC* message);
    // While held (calls pair up), rewrites wait and go out together as the
    // last hold ends, in one pass over the file: a search whose first
    // reading of each body records what its "From " lines are writes the
    // index once, not once per message.  Until then an entry says what it
    // said before, which is less but never wrong: a run that ends without
    // the write learns those facts again.
    void HoldRewrites(bool hold);
    // Writes the whole file anew, one line or record per message.
    void Create();
    // Brings the file in step with the message list after a scan that
    // could not use it.
    void Sync();
    // Appends a line for every message that has none (a file of the first
    // form is written anew as records) and stamps the records again.
    void Update();
    // Reads the lines of a read-only folder into its messages.
    void Read();
    // Closes and removes the file and forgets the summary (a rescan).
    void Discard();
    // Removes the file (the folder's storage goes too).
    void Remove();

    // The file is not older than the folder's storage.
    bool IsCurrent() const;
    // The status summary is not older than the file.
    bool StatusCacheIsCurrent() const;
    // The summary (read afresh when stale) passes test; false when there
    // is no summary.
    bool SummaryPasses(bool (*test)(uint32_t status));
    uint32_t StatusSummary() const { return summary.Word(); }

    // The line-by-line matching of a full scan, see FolderC.
    bool BeginMatch();
    bool MatchEntry(MsgC* message);
    void EndMatch(bool opened);

    // The message's entry is gone (or the message left the list): it has
    // no offset, and the messages known to have entries are known no
    // longer.
    void DropEntry(MsgC* message);

private:
    // The form of the open file: empty, lines or records.
    enum class Form { Empty, Lines, Records };
    // Reads the form from the first line and leaves the stream at the
    // first entry (firstEntry).
    void ReadForm();
    bool ReadsRecords() const { return form == Form::Records; }
    bool ReadEntry(MsgC* message);
    // Reads every entry in list order into the messages, stopping at the
    // first that fails.
    void ReadEntries();
    // Writes the stamp line over the first line of a record file; false
    // when a failed write dropped the file.
    bool WriteStamp();
    long Append(const std::string& line, uint32_t status);
    // Appends an entry for every message (onlyWithout: every message
    // without one) through the open stream, setting their offsets.
    void AppendMessages(bool onlyWithout);
    long EndOffset();
    // RewriteEntry's write, through the stream.
    bool WriteEntry(MsgC* message);
    void WriteHeldRewrites();
    void RefreshStatus();
    // Notes a write to the open file that succeeded when ok (else errno
    // tells why not) for the close; returns ok.
    bool Wrote(bool ok);
    // A write failed: the file goes, so that no half-written index is ever
    // trusted, and the next scan makes it anew from the folder.  Shown to
    // the user once, until a whole file has been written again.
    void DropHalfWritten(int error);
    void Truncate(long offset);

    IndexedFolderC& folder;
    StringC file;                 // empty: no index file
    struct stat fileStatus = {};  // as last seen
    FILE* stream = nullptr;
    int openCount = 0;
    IndexStatusSummaryC summary;
    bool mismatch = false;
    long matchNext = 0;  // where the next line to match starts
    // A failure to create or write the file was shown; a folder whose
    // index cannot be written still works, and every scan tries again.
    bool failureReported = false;
    // Since the stream opened: whether it was written, and the error of
    // the first write that failed.
    bool wroteSinceOpen = false;
    int writeError = 0;
    // Where the last append through the open stream ended, else -1.
    long appendEnd = -1;
    // Every message below entriesBelow had an entry when the list's shape
    // was entriesShape: while it stays, the messages appended since are
    // the only ones that can lack one, and a mail check that appends their
    // entries looks at them alone.  A dropped entry sets it back to none.
    unsigned entriesBelow = 0;
    unsigned long entriesShape = 0;
    Form form = Form::Empty;
    long firstEntry = 0;
    // Records were added or cut since the stamp was written.
    bool stampStale = false;
    // An entry was read from a record that wants writing anew (see
    // MsgC::ReadIndexEntry): the file is, once the folder is read.
    bool staleRecords = false;
    // Rewrites held back (HoldRewrites): a bit for each message number
    // whose entry is to be written again, so that a pass over a large
    // folder leaves no heap behind.
    int rewriteHolds = 0;
    std::vector<bool> heldRewrites;
};

#endif
