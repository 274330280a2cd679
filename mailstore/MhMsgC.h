// A message of a directory folder: one file that holds exactly the header
// block, an empty line and the body.  It reads like a file message over the
// whole file; its number is the file's number (negative for a deleted
// message, whose name begins with a comma).
//
// Other programs change such files behind the folder's back: an annotation
// rewrites a file in place, packing or sorting the folder renames other
// messages onto its numbers.  So the file's size and identity are
// remembered when it is read and compared before every read and write: a
// file rewritten in place is read again (the status word stays), and a file
// that another one replaced is not read at all until the folder has read
// its directory again.
#ifndef QRV_MAILSTORE_MHMSGC_H
#define QRV_MAILSTORE_MHMSGC_H

#include "mailstore/FileMsgC.h"

#include <memory>
#include <sys/stat.h>
#include <vector>

class MhMsgC : public FileMsgC {
public:
    MhMsgC(FolderC* folder, const char* fileName, int number, bool deleteFile);
    ~MhMsgC() override;

    enum class FileStateT {
        Same,       // the file as it was read
        Rewritten,  // the same file (device and inode), another size or time
        Replaced    // another file has the name now, or none has
    };
    // Times are compared to the nanosecond.
    FileStateT FileState() const;
    bool FileChanged() const { return FileState() != FileStateT::Same; }
    // The size of the file as read.
    long FileSize() const { return static_cast<long>(fileStatus.st_size); }

    // Reads the header block again from the file as it is now and forgets
    // the body, which is scanned again when next needed; the status word
    // stays.  The parts of the old tree stay valid for whoever holds them:
    // a read through one of them reads the part of the same number in the
    // new tree.  False when the file cannot be read.
    bool ReadFileAgain();
    // Before a read or write: true when the file is the one that was read,
    // or was rewritten in place and has been read again; false, shown to
    // the user, when it was replaced or is gone.
    bool CheckFile();

    bool ScanBody() override;
    bool GetPartText(MsgPartC* part, StringC& out, bool headers, bool externalHeaders,
                     bool body) override;
    bool GetPartTextHeld(MsgPartC* part, StringC& out, bool headers, bool externalHeaders,
                         bool body) override;
    bool GetPartData(MsgPartC* part, StringC& out) override;
    bool GetPartDataHeld(MsgPartC* part, StringC& out) override;
    bool GetHeaderBlock(StringC& out) override;
    bool GetHeaderBlockHeld(StringC& out) override;
    bool WriteBody(FILE* out, bool addBlank, bool escapeFroms) override;
    bool Write(FILE* out, bool withHeaders, bool allHeaders, bool statusLine, bool addBlank,
               bool escapeFroms, bool withBody = true) override;

private:
    // CheckFile, unless an operation that checked already holds the file.
    bool Ready();
    // Ready, and part turned into the part of the current tree.
    bool Ready(MsgPartC*& part);
    // The body runs to the end of the file as recorded.
    void BodyToFileEnd();
    void ForgetHeaderFacts();

    struct stat fileStatus = {};
    // Trees read before the file changed, kept while the message lives.
    std::vector<std::unique_ptr<MsgPartC>> oldTrees;
};

#endif
