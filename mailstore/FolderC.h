// The base of every folder class: its name and type, its messages, its
// flags and its index file, the small text file with one line per message
// ("%08x %08x %08x %s\n": status word, body bytes, body lines, message id)
// that keeps each message's status from one run to the next.
//
// For now this holds what the messages need of their folder: the
// notifications of status changes and the index writers.  The folder
// operations proper (scanning, saving, icons and rows) come with the folder
// classes.
#ifndef QRV_MAILSTORE_FOLDERC_H
#define QRV_MAILSTORE_FOLDERC_H

#include "content/MsgListC.h"
#include "foundation/StringC.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>

class HeaderC;
class MsgC;

// Folder type codes.
enum FolderTypeT {
    FOLDER_UNKNOWN = 0,
    FOLDER_MH = 1,
    FOLDER_UNIX = 2,
    FOLDER_MMDF = 3,
    FOLDER_IMAP = 4
};

class FolderC {
public:
    // The create flag is for the subclasses: make a missing folder.
    FolderC(const char* name, int type, bool create);
    virtual ~FolderC();
    FolderC(const FolderC&) = delete;
    FolderC& operator=(const FolderC&) = delete;

    // Locks or unlocks the folder's storage; the base needs no lock.
    virtual bool Lock(bool lock);
    virtual bool AddMsg(MsgC* message) = 0;
    virtual bool AddFile(HeaderC* headers, const char* bodyFile) = 0;
    // The modification time of the storage as last seen; 0 in the base.
    virtual time_t ModTime();
    virtual bool NewMail() = 0;
    virtual bool Save() = 0;
    virtual bool Scan() = 0;

    bool IsMh() const { return type == FOLDER_MH; }
    bool IsUnix() const { return type == FOLDER_UNIX; }
    bool IsMmdf() const { return type == FOLDER_MMDF; }
    bool IsImap() const { return type == FOLDER_IMAP; }

    void SetChanged(bool on) { changed = on; }
    // Refreshes the folder's icon; nothing until folders have icons.
    void UpdateIcon() {}

    // From the messages: a status change, a deletion, an undeletion.  Each
    // marks the folder changed.
    void MsgStatusChanged();
    void MsgDeleted(MsgC* message);
    void MsgUndeleted(MsgC* message);

    // Counted open of the index stream ("r+" when writable, else "r");
    // a missing index file is no error worth showing.
    bool OpenIndex();
    // Counted close; with force the stream is closed whatever the count.
    void CloseIndex(bool force = false);
    // Appends a line (Viewed never stored) and returns its offset, or -1.
    long AppendIndexEntry(uint32_t status, long bytes, long lines, const StringC& id);
    // Writes the message's line again over the old one at its offset.
    bool RewriteIndexEntry(MsgC* message);

    bool changed = false;
    StringC indexFile;            // empty for IMAP folders
    struct stat indexStatus = {};  // of the index file, as last seen
    int indexOpenCount = 0;
    uint32_t statusSummary = 0;   // OR of every line's status word
    time_t summaryTime = 0;       // when it was computed, 0 unknown
    StringC name;
    int type;
    MsgListC* msgList;            // the list is owned, the messages too
    FILE* indexStream = nullptr;
    bool writable = true;
    bool scanned = false;
    bool opened = false;

private:
    void WriteIndexLine(uint32_t status, long bytes, long lines, const StringC& id);
    void RefreshIndexStatus();
};

#endif
