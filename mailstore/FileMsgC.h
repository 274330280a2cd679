// A message whose text is a byte range of a file that belongs to it alone:
// a reassembled message/partial set, a message enclosed in a message/rfc822
// part, a decrypted message, a reloaded composition.  Optionally the
// message removes its file when it is destroyed.
#ifndef QRV_MAILSTORE_FILEMSGC_H
#define QRV_MAILSTORE_FILEMSGC_H

#include "mailstore/MsgC.h"

// Whether the message removes its file when it is destroyed.
enum class MsgFile : bool { Keep = false, Remove = true };
// Whether the held stream closes at once or when its last user is done.
enum class HeldClose : bool { WhenUnused = false, Now = true };

class FileMsgC : public MsgC {
public:
    // length -1: the message runs to the end of the file.  The header
    // block is read at once.
    FileMsgC(const char* fileName, long offset, long length, bool deleteFile,
             MsgOwnerC* folder = nullptr);
    FileMsgC(const char* fileName, long offset, long length, MsgFile file,
             MsgOwnerC* folder = nullptr)
        : FileMsgC(fileName, offset, length, file == MsgFile::Remove, folder)
    {
    }
    ~FileMsgC() override;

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

    // The held stream when it is open, else the file opened for this one
    // use (null, shown to the user, when it cannot be opened).
    FILE* OpenOnce();
    // Closes a stream from OpenOnce unless it is the held one.
    void CloseOnce(FILE* fp);
    // Counted open and close of the held stream.
    bool OpenHeld();
    void CloseHeld(bool force = false);
    void CloseHeld(HeldClose when) { CloseHeld(when == HeldClose::Now); }
    // Takes another file, removing the old one when it was the message's.
    void SetFile(const char* fileName, bool deleteFile);

    const StringC& FileName() const { return fileName; }
    // Whether the held stream is open (an operation on the file is under way).
    bool IsHeld() const { return heldStream != nullptr; }

    // The maker of enclosed messages that the part tree uses.
    static MsgPartOwnerC* MakeEmbedded(const StringC& file, long offset, long length);
    // Enclosed messages are messages in files of their own: installs
    // MakeEmbedded unless another maker is installed.  Every folder and
    // every message of its own does so before it reads a message.
    static void InstallEmbeddedMaker();

protected:
    // Reads the header block through the held stream; length as for the
    // constructor.
    void ReadHeaders(long length);

private:
    FILE* Open();

    int fileOpenCount = 0;
    StringC fileName;
    FILE* heldStream = nullptr;
    bool deleteFile;
    long length;
};

#endif
