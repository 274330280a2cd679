#include "mailstore/UnixMsgC.h"

#include "content/AddressC.h"
#include "foundation/FromLinePattern.h"
#include "content/HeaderC.h"
#include "foundation/MimeLineReaderC.h"
#include "foundation/ProcessSwitches.h"
#include "foundation/RegexC.h"
#include "mailstore/IndexRecordC.h"
#include "mailstore/FileFolderC.h"

#include <cstdlib>
#include <cstring>

bool IsFromSeparator(MsgPartOwnerC*, const CharSpanC& line, bool)
{
    return IsFromLine(line);
}

UnixMsgC::UnixMsgC(FileFolderC* folder, int messageNumber, long headerOffset, const CharSpanC& line,
                   MimeLineReaderC* in)
    : FileFolderMsgC(folder, messageNumber, headerOffset)
{
    type = UNIX_MSG;
    // Only the line end goes: the line is written back as it stood, and a
    // separator whose time ends in a blank reads as one only with it.
    CharSpanC trimmed = MsgTextsC::Present(line);
    while (trimmed.length && trimmed.data[trimmed.length - 1] == '\n')
        --trimmed.length;
    texts.Set(MsgTextsC::SEPARATOR, trimmed);
    ReadHeaders(in);
    if (Debug1())
        CheckContentLength();
    TakeEnvelopeFrom();
}

UnixMsgC::UnixMsgC(FileFolderC* folder, int messageNumber, const IndexRecordC& record)
    : FileFolderMsgC(folder, messageNumber, record)
{
    type = UNIX_MSG;
    // The separator line comes with the record's other texts, unless the
    // block is read as a scan reads it.
    TakeRecord(record);
    if (!FromLine().data)
        texts.Set(MsgTextsC::SEPARATOR, MsgTextsC::Present(record.read.separator));
    TakeEnvelopeFrom();
}

void UnixMsgC::TakeEnvelopeFrom()
{
    if (HasFrom() || !FromLinePattern || FromLinePattern->Match(FromLine(), 0) < 0)
        return;
    hasEnvelopeFrom = true;
    // Lines let go get it when they are read again.
    if (!HeadersDropped())
        AddEnvelopeFrom();
    from = new AddressC(FromLine()((*FromLinePattern)[1]));
}

// The sender taken from the separator line is made again from the line.
void UnixMsgC::FillIndexRecord(IndexRecordC& record)
{
    FileFolderMsgC::FillIndexRecord(record);
    record.separator = FromLine();
    if (hasEnvelopeFrom) {
        record.fromCount = 0;
        record.flags &= ~static_cast<unsigned>(IndexRecordC::HAS_FROM);
    }
}

void UnixMsgC::AddEnvelopeFrom()
{
    if (!FromLinePattern || FromLinePattern->Match(FromLine(), 0) < 0)
        return;
    StringC header("From: ");
    header += FromLine()((*FromLinePattern)[1]);
    body->AddHeader(header);
    for (envelopeFrom = body->headers; envelopeFrom->next;)
        envelopeFrom = envelopeFrom->next;
}

void UnixMsgC::ReadHeadersAgain()
{
    envelopeFrom = nullptr;
    FileFolderMsgC::ReadHeadersAgain();
    if (hasEnvelopeFrom)
        AddEnvelopeFrom();
}

// A trace of how far a stated Content-Length is from where the message
// really ends; the length decides nothing.
void UnixMsgC::CheckContentLength()
{
    HeaderValC* value = HeaderValue("Content-Length");
    if (!value)
        return;
    StringC text;
    value->GetText(text);
    std::printf("Checking Content-Length %s\n", text.data ? text.data : "");
    long stated = std::strtol(text.data ? text.data : "", nullptr, 10);
    if (stated < 0 || !fileFolder->OpenFile())
        return;
    FILE* fp = fileFolder->Stream();
    if (fseeko(fp, body->bodyOffset + stated, SEEK_SET) == 0) {
        MimeLineReaderC in(fp);
        long past = 0;
        while (in.Next() > 0 && !(in.LineStart() && IsFromLine(in.Piece())))
            past += in.Piece().length;
        if (past > 1)
            std::printf("Had to read %ld bytes past stated content length.\n", past);
    }
    std::fflush(stdout);
    fileFolder->CloseFile();
}

bool UnixMsgC::FramedByEmptyLine()
{
    long end = BodyOffset() + BodyBytes();
    if (!fileFolder->OpenFile())
        return true;
    FILE* fp = fileFolder->Stream();
    bool framed = fseeko(fp, end, SEEK_SET) == 0 && std::fgetc(fp) == '\n';
    fileFolder->CloseFile();
    return framed;
}

bool UnixMsgC::WriteStoredHeaders(FILE* out)
{
    Headers();
    HeaderC** link = &body->headers;
    while (envelopeFrom && *link && *link != envelopeFrom)
        link = &(*link)->next;
    bool detach = envelopeFrom && *link == envelopeFrom;
    if (detach)
        *link = nullptr;
    bool ok = WriteHeaders(out, MsgHeaders::All, StatusLine::Add);
    if (detach)
        *link = envelopeFrom;
    return ok;
}

PartLineTestFn UnixMsgC::SeparatorFn()
{
    return IsFromSeparator;
}

int UnixMsgC::FramingBytes()
{
    return static_cast<int>(FromLine().length) + 2;
}

int UnixMsgC::SeparatorLead() const
{
    return 'F';
}

// Where text holds "From " from at on, found by its capital F with
// memchr: the check runs over every body a search reads first, and most
// text holds few capitals F.
static const char* NextFrom(const CharSpanC& text, const char* at)
{
    const char* end = text.data + text.length;
    while (at && end - at >= 5) {
        at = static_cast<const char*>(std::memchr(at, 'F', static_cast<size_t>(end - at - 4)));
        if (!at || std::memcmp(at, "From ", 5) == 0)
            return at;
        ++at;
    }
    return nullptr;
}

// What the "From " lines of text are, in one pass: open when it begins
// with a separator-like line or its first "From " after a newline starts
// one; safe when a line begins ">From ".
static void FromFacts(const CharSpanC& text, bool& open, bool& safe)
{
    open = IsFromLine(text);
    safe = false;
    bool openDecided = open;
    for (const char* at = NextFrom(text, text.data); at && !(openDecided && safe);
         at = NextFrom(text, at + 1)) {
        size_t before = static_cast<size_t>(at - text.data);
        if (before >= 1 && at[-1] == '\n' && !openDecided) {
            openDecided = true;
            open = IsFromLine(CharSpanC(at, static_cast<unsigned>(text.length - before)));
        } else if (before >= 1 && at[-1] == '>' && (before == 1 || at[-2] == '\n')) {
            safe = true;
        }
    }
}

static bool HasOpenFrom(const CharSpanC& text)
{
    bool open, safe;
    FromFacts(text, open, safe);
    return open;
}

static bool HasSafeFrom(const CharSpanC& text)
{
    bool open, safe;
    FromFacts(text, open, safe);
    return safe;
}

void UnixMsgC::CheckFroms(const CharSpanC& bodyText)
{
    if (IsSet(MSG_FROMS_CHECKED))
        return;
    if (Debug1()) {
        std::printf("Checking for From in body of message %d\n", number);
        std::fflush(stdout);
    }
    bool open, safe;
    FromFacts(bodyText, open, safe);
    if (open)
        SetStatus(MSG_OPEN_FROMS, StatusStore::Skip);
    if (safe)
        SetStatus(MSG_SAFE_FROMS, StatusStore::Skip);
    SetStatus(MSG_FROMS_CHECKED, StatusStore::Write);
}

bool UnixMsgC::OpenFroms()
{
    if (IsSet(MSG_FROMS_CHECKED))
        return IsSet(MSG_OPEN_FROMS);
    if (Debug1()) {
        std::printf("Checking for From in body of message %d\n", number);
        std::fflush(stdout);
    }
    StringC text;
    return GetStoredBody(text) && HasOpenFrom(text);
}

bool UnixMsgC::SafeFroms()
{
    if (IsSet(MSG_FROMS_CHECKED))
        return IsSet(MSG_SAFE_FROMS);
    if (Debug1()) {
        std::printf("Checking for >From in body of message %d\n", number);
        std::fflush(stdout);
    }
    StringC text;
    return GetStoredBody(text) && HasSafeFrom(text);
}

bool UnixMsgC::CheckOpenFroms()
{
    if (!IsSet(MSG_FROMS_CHECKED)) {
        StringC text;
        if (!GetStoredBody(text))
            return false;
        CheckFroms(text);
    }
    return IsSet(MSG_OPEN_FROMS);
}

bool UnixMsgC::CheckSafeFroms()
{
    if (!IsSet(MSG_FROMS_CHECKED)) {
        StringC text;
        if (!GetStoredBody(text))
            return false;
        CheckFroms(text);
    }
    return IsSet(MSG_SAFE_FROMS);
}

bool UnixMsgC::HasSafeFroms()
{
    return CheckSafeFroms();
}
