// A message's body: its counts, from the index file or a scan, and its text.
#include "mailstore/MsgC.h"

#include "foundation/ProcessSwitches.h"
#include "mailstore/IndexLine.h"
#include "mailstore/IndexRecordC.h"

#include <cstring>
#include <string>
#include <utility>

bool MsgC::ReadIndexEntry(FILE* index, bool record, bool* stale)
{
    // Lines are read in order while a scan matches them: the stream
    // mostly stands at the line already, and a seek would cost a call.
    if (indexOffset < 0 ||
        (std::ftell(index) != indexOffset && std::fseek(index, indexOffset, SEEK_SET) != 0)) {
        if (Debug1()) {
            std::printf("Bad index offset %ld for message %d\n", indexOffset, number);
            std::fflush(stdout);
        }
        return false;
    }
    // The whole line, however long: an id is as long as the message made it.
    CharSpanC line;
    IndexLineT fields;
    IndexRecordC stored;
    // A damaged record is no match: it is written anew with the rest.
    if (!ReadIndexLine(index, line) || ParseIndexLine(line, fields) != 3 ||
        (record && !stored.Parse(line)))
        return false;
    uint32_t newStatus = fields.status;
    bool proven = !record || stored.countsProven;
    if (!proven)
        newStatus &= ~static_cast<uint32_t>(MSG_DELETED);
    unsigned bytes = fields.bytes;
    unsigned lines = fields.lines;
    CharSpanC id = record ? IndexRecordC::StoredId(line)
                          : line(fields.idStart, line.length - fields.idStart);
    CharSpanC ownId = Id();
    if (record ? !IndexRecordC::SameText(id, ownId) : id.Compare(ownId) != 0) {
        if (Debug1()) {
            std::printf(
                "Bad id in index file for message %d\nExpecting \"%.*s\"\nGot       \"%.*s\"\n",
                number, static_cast<int>(ownId.length), ownId.data ? ownId.data : "",
                static_cast<int>(id.length), id.data);
            std::fflush(stdout);
        }
        return false;
    }
    TakeIndexCounts(newStatus, bytes, lines);
    if (record && stale && !*stale)
        *stale = !proven || !RecordReads(line);
    return true;
}

// Whether line is the record the message would write now.
bool MsgC::RecordReads(const CharSpanC& line)
{
    IndexRecordC now;
    FillIndexRecord(now);
    now.status &= ~static_cast<uint32_t>(MSG_VIEWED);
    std::string text;
    now.Format(text);
    return text.size() == line.length + 1 && std::memcmp(text.data(), line.data, line.length) == 0;
}

void MsgC::TakeIndexCounts(uint32_t newStatus, long bytes, long lines)
{
    StoreStatus(newStatus);
    bodyKnown = true;
    if (MsgPartC* root = body.IfHeld()) {
        root->bodyBytes = bytes;
        root->bodyLines = lines;
        root->ComputeSizes();
    } else {
        extent.bodyBytes = bytes;
        extent.bodyLines = lines;
    }
}

void MsgC::ForgetBodyCounts()
{
    bodyKnown = false;
    bodyScanFailed = false;
    extent.bodyBytes = -1;
    extent.bodyLines = -1;
    if (MsgPartC* root = body.IfHeld()) {
        root->bodyBytes = -1;
        root->bodyLines = -1;
    }
}

// ---- Body.

// Lines in bytes bytes of fp from offset; a last line without a newline
// counts.  -1 when they cannot be read.
static long CountLines(FILE* fp, long offset, long bytes)
{
    if (!fp || std::fseek(fp, offset, SEEK_SET) != 0)
        return -1;
    long lines = 0;
    int last = '\n';
    for (long i = 0; i < bytes; ++i) {
        int c = getc_unlocked(fp);
        if (c == EOF)
            return -1;
        if (c == '\n')
            ++lines;
        last = c;
    }
    return last == '\n' ? lines : lines + 1;
}

bool MsgC::ScanBody(FILE* fp, long extentBytes, long extentLines)
{
    if (Debug2()) {
        std::printf("Scanning body for message %d at offset %ld\n", number, body->bodyOffset);
        std::fflush(stdout);
    }
    // A broken body is scanned once: scanning it again would only show its
    // errors again.
    if (bodyScanFailed)
        return false;
    // The counts the index file gave win over what the storage knows.
    long knownBytes = bodyKnown ? body->bodyBytes : extentBytes;
    long knownLines = bodyKnown ? body->bodyLines : extentLines;
    bool ok = body->Scan(fp, knownBytes, SeparatorFn(), nullptr, nullptr, nullptr);
    if (ok) {
        body->SetPartNumber("1");
        if (Debug2()) {
            std::printf("Found %ld lines\n", body->bodyLines);
            std::fflush(stdout);
        }
    }
    // A broken body must not move the end of the message: it keeps the
    // extent its storage knows.
    if (knownBytes >= 0 && (!ok || body->bodyBytes != knownBytes)) {
        body->bodyBytes = knownBytes;
        if (knownLines < 0)
            knownLines = CountLines(fp, body->bodyOffset, knownBytes);
        if (knownLines >= 0)
            body->bodyLines = knownLines;
        body->ComputeSizes();
        bodyKnown = true;
    } else if (ok || body->bodyBytes >= 0) {
        // A failed scan without a known extent keeps what it measured: the
        // separator test ended it where the next message begins.
        bodyKnown = true;
    }
    bodyScanFailed = !ok && bodyKnown;
    return ok;
}

long MsgC::BodyBytes()
{
    if (!body.IfHeld() && extent.bodyBytes >= 0)
        return extent.bodyBytes;
    if (!bodyKnown && body->bodyBytes < 0)
        ScanBody();
    return body->bodyBytes;
}

long MsgC::StoredBodyBytes()
{
    long bytes = BodyBytes();
    long stored = BodyOffset() + bytes - StoredBodyOffset();
    return bytes >= 0 && stored > bytes ? stored : bytes;
}

long MsgC::StoredBodyOffset() const
{
    const MsgPartC* root = body.IfHeld();
    if (!(root ? root->IsExternalBody() : extent.externalBody))
        return BodyOffset();
    // The external header block begins where the message's block ends.
    return root && root->extHeaderOffset >= 0 ? root->extHeaderOffset
                                              : HeaderOffset() + HeaderBytes() + 1;
}

long MsgC::BodyLines()
{
    if (IsImapMsg() && folder)
        return 0;
    if (!body.IfHeld() && extent.bodyLines >= 0)
        return extent.bodyLines;
    if (!bodyKnown && body->bodyLines < 0)
        ScanBody();
    return body->bodyLines;
}

bool MsgC::FirstFaultNotice()
{
    return !std::exchange(faultNoticed, true);
}

MsgPartC* MsgC::Body()
{
    NeedHeaders();
    if (!body->bodyScanned)
        ScanBody();
    return body;
}

MsgPartC* MsgC::FindPart(const CharSpanC& partNumber)
{
    return Body()->FindPart(partNumber);
}

long MsgC::HeaderOffset() const
{
    const MsgPartC* root = body.IfHeld();
    return root ? root->headerOffset : extent.headerOffset;
}

long MsgC::HeaderBytes() const
{
    const MsgPartC* root = body.IfHeld();
    return root ? root->headerBytes : extent.headerBytes;
}

long MsgC::HeaderLines() const
{
    const MsgPartC* root = body.IfHeld();
    return root ? root->headerLines : extent.headerLines;
}

long MsgC::BodyOffset() const
{
    const MsgPartC* root = body.IfHeld();
    return root ? root->bodyOffset : extent.bodyOffset;
}

bool MsgC::GetHeaderText(FILE* fp, StringC& out)
{
    return body->GetText(out, fp, PartPieces::Headers);
}

bool MsgC::GetBodyFrom(FILE* fp, StringC& out)
{
    return body->GetText(out, fp, PartPieces::Body);
}
