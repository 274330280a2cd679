#include "mailstore/FolderC.h"

#include "foundation/MessageReporterC.h"
#include "foundation/ProcessSwitches.h"
#include "mailstore/MsgC.h"

#include <cerrno>

FolderC::FolderC(const char* folderName, int folderType, bool)
    : name(folderName), type(folderType), msgList(new MsgListC)
{
}

FolderC::~FolderC()
{
    for (unsigned i = 0; i < msgList->Size(); ++i)
        delete (*msgList)[i];
    delete msgList;
    CloseIndex(true);
}

bool FolderC::Lock(bool)
{
    return true;
}

time_t FolderC::ModTime()
{
    return 0;
}

void FolderC::MsgStatusChanged()
{
    SetChanged(true);
    if (scanned)
        UpdateIcon();
}

void FolderC::MsgDeleted(MsgC*)
{
    SetChanged(true);
    UpdateIcon();
}

void FolderC::MsgUndeleted(MsgC*)
{
    SetChanged(true);
    UpdateIcon();
}

bool FolderC::OpenIndex()
{
    ++indexOpenCount;
    if (indexStream)
        return true;
    if (Debug2()) {
        std::printf("Opening index file %s\n", indexFile.data ? indexFile.data : "");
        std::fflush(stdout);
    }
    indexStream = indexFile.length > 0 ? std::fopen(indexFile.data, writable ? "r+" : "r") : nullptr;
    if (!indexStream) {
        int err = indexFile.length > 0 ? errno : ENOENT;
        indexOpenCount = 0;
        if (err != ENOENT) {
            StringC text = "Could not open index file: " + indexFile + "\n" + SystemErrorText(err);
            ReportMessage(text.data, ERROR_MESSAGE);
        }
        return false;
    }
    return true;
}

void FolderC::CloseIndex(bool force)
{
    if (!indexStream)
        return;
    indexOpenCount = force ? 0 : indexOpenCount - 1;
    if (indexOpenCount > 0)
        return;
    indexOpenCount = 0;
    if (Debug2()) {
        std::printf("Closing index file %s\n", indexFile.data);
        std::fflush(stdout);
    }
    std::fclose(indexStream);
    indexStream = nullptr;
}

void FolderC::RefreshIndexStatus()
{
    if (indexOpenCount == 0 && indexFile.length > 0)
        stat(indexFile.data, &indexStatus);
}

void FolderC::WriteIndexLine(uint32_t status, long bytes, long lines, const StringC& id)
{
    std::fprintf(indexStream, "%08x %08x %08x %s\n", status & ~static_cast<uint32_t>(MSG_VIEWED),
                 static_cast<unsigned>(bytes), static_cast<unsigned>(lines),
                 id.data ? id.data : "");
}

long FolderC::AppendIndexEntry(uint32_t status, long bytes, long lines, const StringC& id)
{
    if (!OpenIndex())
        return -1;
    long offset = std::fseek(indexStream, 0, SEEK_END) == 0 ? std::ftell(indexStream) : -1;
    if (offset >= 0)
        WriteIndexLine(status, bytes, lines, id);
    CloseIndex();
    RefreshIndexStatus();
    if (offset >= 0) {
        statusSummary |= status & ~static_cast<uint32_t>(MSG_VIEWED);
        summaryTime = std::time(nullptr);
    }
    return offset;
}

bool FolderC::RewriteIndexEntry(MsgC* message)
{
    if (message->IsImap())
        return true;
    if (!OpenIndex())
        return false;
    if (message->IndexOffset() < 0 || std::fseek(indexStream, message->IndexOffset(), SEEK_SET) != 0) {
        CloseIndex();
        return false;
    }
    WriteIndexLine(message->Status(), message->BodyBytes(), message->BodyLines(), message->Id());
    CloseIndex();
    RefreshIndexStatus();
    statusSummary = 0;
    summaryTime = 0;
    return true;
}
