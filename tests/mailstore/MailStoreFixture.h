// A folder that only records and a message over a file written for the
// test, for the message tests.
#ifndef QRV_TESTS_MAILSTORE_MAILSTOREFIXTURE_H
#define QRV_TESTS_MAILSTORE_MAILSTOREFIXTURE_H

#include "mailstore/FileMsgC.h"
#include "mailstore/FolderC.h"
#include "tests/mailstore/StoreFiles.h"

// A folder with an index file and nothing else: what its messages tell it
// shows in its changed flag, its counters and its index lines.
class RecordingFolder : public FolderC {
public:
    explicit RecordingFolder(const std::string& index) : FolderC("test", FOLDER_MH, false)
    {
        this->index.SetFile(index.c_str());
        std::ofstream(index, std::ios::binary);
    }
    bool AddMsg(MsgC*) override { return false; }
    bool AddFile(HeaderC*, const char*) override { return false; }
    bool NewMail() override { return false; }
    bool Save() override { return false; }
    bool Scan() override { return false; }
};

// A file message whose status word a test may set directly.
class TestMsg : public FileMsgC {
public:
    TestMsg(const std::string& file, FolderC* folder, long length = -1)
        : FileMsgC(file.c_str(), 0, length, false, folder)
    {
    }
    void SetRawStatus(uint32_t bits) { StoreStatus(bits); }
};

#endif
