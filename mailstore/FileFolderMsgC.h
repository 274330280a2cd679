// The base of the messages that live inside a single-file folder: the
// header block, the body and the parts are read through the folder's
// counted stream, opened and closed around each use.
#ifndef QRV_MAILSTORE_FILEFOLDERMSGC_H
#define QRV_MAILSTORE_FILEFOLDERMSGC_H

#include "mailstore/MsgC.h"

class FileFolderC;

class FileFolderMsgC : public MsgC {
public:
    // The message's header block starts at headerOffset of the folder file.
    FileFolderMsgC(FileFolderC* folder, int number, long headerOffset);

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
    // Records what the body text tells about its "From " lines; nothing
    // here (only the "From "-separated format cares).
    virtual void CheckFroms(const CharSpanC& bodyText);

    // Whether the stored header block ends with its empty line (a block
    // without one runs up to the next message).
    bool HeaderBlockEnded() const;

    // The body's raw text as stored (">From " lines as they are); false
    // when it cannot be read.
    bool GetStoredBody(StringC& out);

protected:
    // Reads the header block; the subclass constructors call it.
    bool ReadHeaders();

    FileFolderC* fileFolder;
};

#endif
