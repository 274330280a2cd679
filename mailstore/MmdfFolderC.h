// A folder file in which every message stands between two separator lines
// of four Ctrl-A characters; bodies are stored as they are.
#ifndef QRV_MAILSTORE_MMDFFOLDERC_H
#define QRV_MAILSTORE_MMDFFOLDERC_H

#include "mailstore/FileFolderC.h"

class MmdfFolderC : public FileFolderC {
public:
    // A non-empty file whose first line is not the separator line is
    // refused (the folder stays unopened).
    MmdfFolderC(const char* name, bool create);

    bool Scan() override;
    bool ScanNew() override;
    bool WriteMsg(MsgC* message, FILE* out) override;
    bool WriteFileMsg(HeaderC* headers, const char* bodyFile, FILE* out) override;
    // A body's counts fit when the closing separator line, or the end of
    // the file, follows them.
    bool IndexCountsFit(MsgC* message, long bytes, long lines) override;

protected:
    bool ScanFile() override;
    bool ScanNewMessages() override;

private:
    bool ReadMessages(long from, bool matchIndex, bool showNew);
};

#endif
