#include "mailstore/MhMsgC.h"

#include "content/AddressC.h"
#include "foundation/MessageReporterC.h"
#include "foundation/ProcessSwitches.h"
#include "mailstore/FolderC.h"
#include "mailstore/MsgListHostC.h"

#include <cstdio>
#include <unistd.h>

// The status bits that the header lines decide rather than the user.
static const uint32_t headerStatusBits = MSG_MIME | MSG_SUN | MSG_PARTIAL;

// The file's status now; all zero when it cannot be had.
static struct stat StatusOf(const StringC& file)
{
    struct stat status;
    if (stat(file.data, &status) != 0)
        status = {};
    return status;
}

// The part at the same place in the tree below root as part is in its
// own tree: the same child of the same child..., counted along the sibling
// links.  Null when the new tree has no such part.
static MsgPartC* SamePlace(MsgPartC* part, MsgPartC* root)
{
    std::vector<int> path;
    for (MsgPartC* p = part; p->parent; p = p->parent) {
        int position = 0;
        for (MsgPartC* c = p->prev; c; c = c->prev)
            ++position;
        path.push_back(position);
    }
    MsgPartC* found = root;
    for (auto step = path.rbegin(); found && step != path.rend(); ++step) {
        found = found->child;
        for (int i = 0; found && i < *step; ++i)
            found = found->next;
    }
    return found;
}

MhMsgC::MhMsgC(FolderC* owningFolder, const char* name, int fileNumber, bool deleteIt)
    : FileMsgC(name, 0, -1, deleteIt, owningFolder)
{
    type = MH_MSG;
    number = fileNumber;
    // After the header scan, which the base made: a rewrite in between
    // goes unnoticed, but only for that moment.
    fileStatus = StatusOf(FileName());
    BodyToFileEnd();
}

MhMsgC::~MhMsgC() = default;

void MhMsgC::BodyToFileEnd()
{
    if (body->bodyOffset >= 0 && fileStatus.st_size >= body->bodyOffset)
        body->bodyBytes = static_cast<long>(fileStatus.st_size) - body->bodyOffset;
}

MhMsgC::FileStateT MhMsgC::FileState() const
{
    struct stat now;
    if (stat(FileName().data, &now) != 0 || now.st_ino != fileStatus.st_ino ||
        now.st_dev != fileStatus.st_dev)
        return FileStateT::Replaced;
    if (now.st_size != fileStatus.st_size || now.st_mtim.tv_sec != fileStatus.st_mtim.tv_sec ||
        now.st_mtim.tv_nsec != fileStatus.st_mtim.tv_nsec)
        return FileStateT::Rewritten;
    return FileStateT::Same;
}

void MhMsgC::ForgetHeaderFacts()
{
    delete from;
    from = nullptr;
    otherLists.reset();
    addressListsParsed = false;
    texts.SetAll(CharSpanC(), CharSpanC(), texts.Get(MsgTextsC::SEPARATOR));
    date = 0;
}

bool MhMsgC::ReadFileAgain()
{
    CloseHeld(HeldClose::Now);
    if (body->child || body->embeddedMsg) {
        auto old = std::make_unique<MsgPartC>();
        old->child = body->child;
        old->embeddedMsg = body->embeddedMsg;
        body->child = nullptr;
        body->embeddedMsg = nullptr;
        oldTrees.push_back(std::move(old));
    }
    body->Reset();
    body->messageFile = FileName();
    ForgetHeaderFacts();
    bodyKnown = false;
    // The file's Status line must change neither the status the user set
    // nor the index line: the folder stays out of the header scan.
    uint32_t kept = Status();
    MsgOwnerC* owner = folder;
    folder = nullptr;
    // Taken before the read, so that a rewrite during it shows next time.
    fileStatus = StatusOf(FileName());
    ReadHeaders(-1);
    BodyToFileEnd();
    uint32_t merged = (kept & ~headerStatusBits) | (Status() & headerStatusBits);
    // Still outside the folder: back to the word its counts hold, then on
    // to the merged one in their sight.
    StoreStatus(kept);
    folder = owner;
    StoreStatus(merged);
    if (msgItem)
        MsgListHost().LoadMsgItemFields(msgItem);
    return body->headersScanned;
}

bool MhMsgC::CheckFile()
{
    FileStateT state = FileState();
    if (state == FileStateT::Same)
        return true;
    if (state == FileStateT::Rewritten) {
        if (Debug1()) {
            std::printf("Reading changed message file %s\n", FileName().data);
            std::fflush(stdout);
        }
        return ReadFileAgain();
    }
    StringC text = "Message " + FileName() +
                   (access(FileName().data, F_OK) == 0 ? " was replaced by another program"
                                                       : " has disappeared") +
                   ".\nThe folder will be re-read.";
    ReportMessage(text.data, WARNING_MESSAGE);
    return false;
}

bool MhMsgC::Ready()
{
    return IsHeld() || CheckFile();
}

bool MhMsgC::Ready(MsgPartC*& part)
{
    if (!Ready())
        return false;
    if (!part || part == body)
        return true;
    MsgPartC* top = part;
    while (top->parent && top->parent != body)
        top = top->parent;
    if (top->parent != body)
        return true;
    for (MsgPartC* c = body->child; c; c = c->next) {
        if (c == top)
            return true;
    }
    // A part of a tree read before the file changed.
    StringC number = part->partNumber;
    part = SamePlace(part, Body());
    if (part)
        return true;
    StringC text = "Message " + FileName() + " was changed by another program and has no part " +
                   number + " any more.";
    ReportMessage(text.data, ERROR_MESSAGE);
    return false;
}

bool MhMsgC::ScanBody()
{
    return Ready() && FileMsgC::ScanBody();
}

bool MhMsgC::GetPartText(MsgPartC* part, StringC& out, bool headers, bool externalHeaders,
                         bool bodyText)
{
    return Ready(part) && FileMsgC::GetPartText(part, out, headers, externalHeaders, bodyText);
}

bool MhMsgC::GetPartTextHeld(MsgPartC* part, StringC& out, bool headers, bool externalHeaders,
                             bool bodyText)
{
    return Ready(part) && FileMsgC::GetPartTextHeld(part, out, headers, externalHeaders, bodyText);
}

bool MhMsgC::GetPartData(MsgPartC* part, StringC& out)
{
    return Ready(part) && FileMsgC::GetPartData(part, out);
}

bool MhMsgC::GetPartDataHeld(MsgPartC* part, StringC& out)
{
    return Ready(part) && FileMsgC::GetPartDataHeld(part, out);
}

bool MhMsgC::GetHeaderBlock(StringC& out)
{
    return Ready() && FileMsgC::GetHeaderBlock(out);
}

bool MhMsgC::GetHeaderBlockHeld(StringC& out)
{
    return Ready() && FileMsgC::GetHeaderBlockHeld(out);
}

bool MhMsgC::WriteBody(FILE* out, bool addBlank, bool escapeFroms)
{
    return Ready() && FileMsgC::WriteBody(out, addBlank, escapeFroms);
}

bool MhMsgC::Write(FILE* out, bool withHeaders, bool allHeaders, bool statusLine, bool addBlank,
                   bool escapeFroms, bool withBody)
{
    // The header lines come from memory: they must be the file's own.
    return Ready() && FileMsgC::Write(out, withHeaders, allHeaders, statusLine, addBlank,
                                      escapeFroms, withBody);
}
