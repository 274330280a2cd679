// A folder that is a directory with one file per message, named by its
// decimal number; a name of digits after one comma is a deleted message,
// whose file the next save removes.  Every other entry (sequence files,
// editor leftovers, sub-folders) is left alone.  New mail shows as a new
// modification time of the directory, compared to the nanosecond; a check
// also reads again the message files other programs rewrote in place, and
// reads the whole folder afresh when they renumbered it.
#ifndef QRV_MAILSTORE_MHFOLDERC_H
#define QRV_MAILSTORE_MHFOLDERC_H

#include "mailstore/FolderC.h"
#include "mailstore/MhMsgC.h"

#include <ctime>
#include <sys/stat.h>
#include <vector>

class MhFolderC : public FolderC {
public:
    // With create, a missing directory is made (with its parents).
    MhFolderC(const char* name, bool create);
    ~MhFolderC() override;

    // Reads the numbers of the directory's message files when the
    // directory changed since the last read; false when it cannot be read.
    bool ReadDirectory();
    // The name of the file after the highest number that does not exist.
    void NextFileName(StringC& out);

    bool Scan() override;
    bool NewMail() override;
    bool Save() override;
    // Rewrites the message's file through its ".qrv-sav" file; false,
    // shown to the user, when the old file stays as it was.
    bool SaveMsgFile(MsgC* message);
    bool AddMsg(MsgC* message) override;
    bool AddFile(HeaderC* headers, const char* bodyFile) override;
    time_t ModTime() override { return dirStatus.st_mtim.tv_sec; }
    // A message file holds exactly the header block, the empty line and
    // the body, so its size tells whether the counts fit.
    bool IndexCountsFit(MsgC* message, long bytes, long lines) override;

    // When the application goes to sleep, new-mail checks only note changes.
    bool changedWhileAsleep = true;

private:
    bool ScanDirectory();
    bool HeldFilesStand(StringC& why);
    void SaveFiles();
    // Reads the files added since the directory was last read.
    void ReadNewFiles();
    bool AnyFileChanged() const;
    bool AnyFileIn(MhMsgC::FileStateT state) const;
    // Writes a message to a new file under the next free number, made
    // exclusively so that a file another program just made stays.
    bool CreateMsgFile(StringC& fileName, FILE*& out);
    void RecordDirStatus();

    struct timespec lastDirRead = {0, 0};  // {0,0}: never read
    std::vector<int> msgNumbers;           // sorted ascending
    struct stat dirStatus = {};
    bool addedDuringScan = false;
};

#endif
