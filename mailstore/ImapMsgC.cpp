/*
 * Keeps one IMAP message in step with its server. Construction reads the header block, from the
 * folder's pipelined request or by a fetch of its own, and scans it into the root part, which may
 * be let go and rebuilt later from the kept block. The body structure and the texts are fetched on
 * demand through FetchItem, which selects the mailbox before it sends the command. Status changes
 * run the other way: SetStatus and ClearStatus alter the local bits, and StorePendingFlags sends
 * their difference from serverMarks, which ReadFlags and StoreMarks keep up to date.
 */
#include "mailstore/ImapMsgC.h"

#include "foundation/FromLinePattern.h"
#include "content/HeaderC.h"
#include "content/MimeCodes.h"
#include "foundation/MimeLineReaderC.h"
#include "foundation/ProcessSwitches.h"
#include "foundation/Trace.h"
#include "mailstore/ImapBodyReaderC.h"
#include "mailstore/FolderC.h"
#include "mailstore/ImapMsgOwnerC.h"
#include "mailstore/ImapServerC.h"
#include "mailstore/MsgListHostC.h"
#include "content/ParseHeaderLines.h"

#include <cstdio>
#include <cstring>

// The bits whose change is stored on the server.
static const uint32_t storedBits = MSG_NEW | MSG_READ | MSG_DELETED | MSG_REPLIED;
// The bits that IMAP flags carry, with the flag as read (New is the
// absence of \Seen).
static const struct {
    const char* flag;
    uint32_t mark;
} flagMarks[] = {{"\\seen", MSG_READ},
                 {"\\deleted", MSG_DELETED},
                 {"\\answered", MSG_REPLIED},
                 {"\\flagged", MSG_FLAGGED}};
// Must stay the union of the marks in flagMarks: a mark missing here would never count as pending,
// and ReadFlags would overwrite the user's change to it.
static const uint32_t allFlagMarks = MSG_READ | MSG_DELETED | MSG_REPLIED | MSG_FLAGGED;

static long CountNewlines(const CharSpanC& text)
{
    // A last line without a newline is not counted: "a\nb" gives 1.
    long lines = 0;
    for (unsigned i = 0; i < text.length; i++)
        if (text.data[i] == '\n')
            lines++;
    return lines;
}

// Where the text after the first blank line starts, or -1.
static long AfterBlankLine(const StringC& text)
{
    // A text that opens with a newline has an empty header block. Otherwise "A: b\n\nhi" has its
    // blank line at 4 and gives 6, the offset of "hi".
    if (text.StartsWith('\n'))
        return 1;
    const char* blank = text.Find(CharSpanC("\n\n"));
    return blank ? blank - text.data + 2 : -1;
}

static bool EndsWith(const StringC& text, const char* tail)
{
    // The second argument is the index of the last character, which an empty text does not have;
    // the length test keeps the unsigned subtraction from wrapping.
    return text.length > 0 && text.EndsWith(CharSpanC(tail), text.length - 1);
}

// A literal that the server closed on a line of its own leaves ")" and a
// newline after the text.
static void DropClosingParen(StringC& text)
{
    // The newline before the parenthesis belongs to the text and stays: "hi\n)\n" becomes "hi\n".
    if (EndsWith(text, "\n)\n"))
        text(text.length - 2, 2) = "";
}

ImapMsgC::ImapMsgC(ImapMsgOwnerC* owner, ImapServerC* server, int n)
    : MsgC(owner->AsFolder()), connection(server), imapFolder(owner)
{
    // Type and number come before LoadHeaders, since the fetch names the message by number. When
    // the load fails the object still exists, with an empty headerBlock, and HeaderLoaded() tells
    // the caller.
    type = IMAP_MSG;
    number = n;
    LoadHeaders();
}

void ImapMsgC::LoadHeaders()
{
    StringC block;
    if (!ReadHeaderBlock(block, true) || block.length == 0)
        return;
    // The block is read by the same rules as a header block in a file; the
    // blank line after it ends it.
    block += "\n";
    headerBlock = CharSpanC(block);
    MimeLineReaderC in{CharSpanC(headerBlock)};
    ScanHeaders(in, KeptHeaders::None);
    // True when the scan stepped over a blank line: with 20 header bytes from offset 0 the body
    // then starts at 21. If the scan stopped at a line that is no header, the body starts at 20,
    // and textInBlock records that. This has to be worked out before PlaceRootPart, which resets
    // both offsets to -1.
    bool ended = body->bodyOffset > body->headerOffset + body->headerBytes;
    textInBlock = ended ? headerBlock.length : static_cast<unsigned>(body->bodyOffset);
    PlaceRootPart();
    // No other command may cut into the folder's header request.
    if (body->accessType != ACCESS_INLINE) {
        if (imapFolder->InPipeline())
            imapFolder->LoadAfterPipeline(this);
        else
            LoadExternalHeaders();
        // The root part is kept in this case: its external headers are attached to it, now or
        // after the pipeline, and BuildRootPart would not fetch them again.
        return;
    }
    // The list needs none of the part: it is read again from the block
    // when used.
    if (!IsPartial())
        LetRootGo();
}

void ImapMsgC::PlaceRootPart()
{
    if (size >= 0)
        body->totalBytes = size;
    // The blank line's newline is left out of the count: the block "A: b\n\n" holds 6 bytes and
    // gives 5. SetBodyBytes adds it back, so the two must change together.
    body->headerBytes = headerBlock.length - 1;
    // The block lies in memory, so the offsets that the scan left, which are positions in the
    // block, must not be taken for places in a file.
    body->headerOffset = body->bodyOffset = -1;
    NumberImapParts(body);
    body->headersScanned = true;
    SetBodyBytes();
}

void ImapMsgC::BuildRootPart()
{
    // Works from headerBlock and the remembered size without asking the server, so it also
    // succeeds when the connection is gone. PlaceRootPart runs after the scan because it replaces
    // the offsets and counts that the scan sets.
    auto built = std::make_unique<MsgPartC>();
    built->msg = this;
    body.Hold(std::move(built));
    headersDropped = false;
    MimeLineReaderC in{CharSpanC(headerBlock)};
    body->ScanHeaders(in, SeparatorFn(), nullptr, nullptr);
    body->SetPartNumber("1");
    PlaceRootPart();
}

void ImapMsgC::ReadHeadersAgain()
{
    MimeLineReaderC in{CharSpanC(headerBlock)};
    // A temporary part takes the scan, and just its headers are handed over; scanning into body
    // itself would disturb the counts set by PlaceRootPart. If the scan fails, body is left as it
    // was.
    MsgPartC block;
    block.msg = this;
    if (block.ScanHeaders(in, SeparatorFn(), nullptr, nullptr))
        body->TakeHeaders(block);
}

void ImapMsgC::LoadExternalHeaders()
{
    // The body's size depends on extHeaderBytes, which FetchExtHeaders sets, so the bytes are
    // worked out again afterwards.
    FetchExtHeaders(body, 0);
    SetBodyBytes();
}

void ImapMsgC::SetBodyBytes()
{
    if (size < 0)
        return;
    // A 1000-byte message with headerBytes 300 and no external headers gives 699, the extra byte
    // being the blank line. A negative result, from a size that does not fit the headers, becomes
    // 0; an unknown size leaves bodyBytes alone.
    long bytes = size;
    if (body->headerBytes > 0)
        bytes -= body->headerBytes + 1;
    if (body->extHeaderBytes > 0)
        bytes -= body->extHeaderBytes + 1;
    body->bodyBytes = bytes < 0 ? 0 : bytes;
}

bool ImapMsgC::ReadHeaderBlock(StringC& out, bool withFlags)
{
    StringC header, flags, status;
    bool ok = false;
    // Remembered because the folder may no longer be in its pipeline after PipelineFailed, and the
    // test further down has to tell that case from a message that was never piped.
    bool piped = imapFolder->InPipeline();
    if (piped) {
        int messageSize = 0;
        // This path alone fills size and uid; a message that needs its own fetch below keeps
        // whatever values it had.
        ok = connection->FetchHeaders(number, imapFolder->Pipeline(), messageSize, header, flags,
                                      status, &uid);
        if (ok)
            body->totalBytes = size = messageSize;
        else
            imapFolder->PipelineFailed(status);
    }
    // Asked for after the scan, or after a request that ended before this
    // message's reply: one fetch of its own.
    if (!ok && !imapFolder->InPipeline() && (!piped || connection->connected)) {
        FolderC::BusyC busy(*imapFolder->AsFolder());
        ok = imapFolder->SelectFor(this) &&
             connection->Fetch(number, "RFC822.HEADER", header, flags, status);
        // An empty status means that no tagged reply came, for instance because the mailbox could
        // not be selected; the folder is told of a refusal just when the server gave one.
        if (!ok && status.length)
            imapFolder->HeaderFetchRefused(status);
    }
    if (!ok)
        return false;
    // Drops the newline of the closing blank line, so that the result ends with the last header
    // line: "A: b\n\n" becomes "A: b\n". LoadHeaders puts it back for its scan.
    if (EndsWith(header, "\n\n"))
        header.CutTail(1);
    // An empty out takes over the buffer without a copy; otherwise the block is appended, and what
    // the caller already had stays in front.
    if (out.length == 0)
        out.Swap(header);
    else
        out += header;
    if (withFlags && flags.length)
        ReadFlags(flags);
    return true;
}

bool ImapMsgC::GetHeaderBlock(StringC& out)
{
    return ReadHeaderBlock(out, false);
}

bool ImapMsgC::GetHeaderBlockHeld(StringC& out)
{
    // Unlike GetHeaderBlock, this also takes over the flags that came with the reply.
    return ReadHeaderBlock(out, true);
}

void ImapMsgC::ReadFlags(const StringC& flags)
{
    auto has = [&](const char* flag) { return flags.Find(CharSpanC(flag), 0, false) != nullptr; };
    uint32_t held = 0;
    for (const auto& each : flagMarks)
        if (has(each.flag))
            held |= each.mark;
    // Has to be computed before serverMarks is replaced. Example: the server held Read and the
    // user then set Deleted, so Deleted is pending. A reply with just \Seen makes held equal to
    // Read; the loop skips Deleted, and it still differs from serverMarks afterwards, so a later
    // store sends it.
    uint32_t pending = (Status() ^ serverMarks) & allFlagMarks;
    serverMarks = held;
    // Without notification: reading flags never writes them back.
    for (const auto& each : flagMarks) {
        if (pending & each.mark)
            continue;
        if (held & each.mark)
            SetStatus(each.mark, StatusStore::Skip);
        else
            ClearStatus(each.mark, StatusStore::Skip);
    }
    // The test for Read matters, since setting New clears Read: a message that is both \Seen and
    // \Recent would otherwise turn unread.
    if (!IsSet(MSG_READ) && has("\\recent"))
        SetStatus(MSG_NEW, StatusStore::Skip);
}

bool ImapMsgC::FlagsPending() const
{
    // Covers both directions, marks set here and marks cleared here. New has no flag of its own
    // and shows up through Read.
    return ((Status() ^ serverMarks) & allFlagMarks) != 0;
}

bool ImapMsgC::StorePendingFlags()
{
    // With Read and Deleted on the server and Read and Flagged here, Flagged is added, Deleted is
    // removed and Read is not mentioned. When nothing differs, the method returns without touching
    // the connection.
    uint32_t wanted = Status() & allFlagMarks;
    uint32_t added = wanted & ~serverMarks;
    uint32_t removed = serverMarks & ~wanted;
    if (!added && !removed)
        return true;
    FolderC::BusyC busy(*imapFolder->AsFolder());
    // The steps stop at the first failure. If the additions succeed and the removals do not,
    // serverMarks already holds the additions, so the next call sends the removals alone.
    return imapFolder->SelectFor(this) && StoreMarks('+', added) && StoreMarks('-', removed);
}

bool ImapMsgC::StoreMarks(char sign, uint32_t marks)
{
    if (!marks)
        return true;
    StringListC replies;
    // The last reply decides: serverMarks changes after an "OK" and not otherwise, so a refused
    // change stays pending.
    if (!connection->StoreFlags(number, sign, marks, replies) || !replies.Size() ||
        !replies[replies.Size() - 1]->StartsWith(CharSpanC("OK"), 0, false))
        return false;
    serverMarks = sign == '+' ? serverMarks | marks : serverMarks & ~marks;
    return true;
}

bool ImapMsgC::Rev1() const
{
    // The folder forgets a connection that went away; this message's copy
    // of the pointer is stale then.
    return imapFolder->HasConnection() && connection->IsRev1();
}

// RFC 3501, 6.4.5: fetching a text sets \Seen, even when the text never
// arrives whole; an IMAP4rev1 server is asked to leave the flags alone
// (BODY.PEEK), so that only the message shown whole is marked read.
static StringC PeekingItem(const StringC& item, bool rev1)
{
    if (!rev1)
        return item;
    if (item.Equals(CharSpanC("RFC822.TEXT")))
        return "BODY.PEEK[TEXT]";
    // "BODY[1.2]" becomes "BODY.PEEK[1.2]": the five characters "BODY[" are replaced and the
    // closing bracket is carried over. A plain "BODY", which asks for the structure, has no
    // bracket and passes unchanged.
    if (item.StartsWith(CharSpanC("BODY[")))
        return "BODY.PEEK[" + StringC(item.Span(5, item.length - 5));
    return item;
}

bool ImapMsgC::FetchItem(const StringC& item, StringC& data, bool readFlags)
{
    // A reconnect on the way re-reads the shown folder, unless it is busy:
    // this message must outlive its own fetch.
    FolderC::BusyC busy(*imapFolder->AsFolder());
    StringC flags, status;
    // The order matters: selecting comes first, and Rev1() is asked afterwards, so the item is
    // worded for the connection that will carry it.
    if (!imapFolder->SelectFor(this) ||
        !connection->Fetch(number, PeekingItem(item, Rev1()).data, data, flags, status))
        return false;
    if (readFlags && flags.length)
        ReadFlags(flags);
    return true;
}

bool ImapMsgC::ScanBody()
{
    Trace(2, "Scanning body in message %d", number);
    StringC data;
    // An external root part needs no structure: its text is fetched and the lines after its own
    // header block are counted. Any other root is described by "BODY", from which the reader fills
    // the part tree; the parts are numbered before FetchExtHeaders asks for them by section. A
    // failed fetch returns early, with bodyScanned and bodyKnown not set here.
    if (body->accessType != ACCESS_INLINE) {
        if (!FetchItem("RFC822.TEXT", data, false))
            return false;
        long after = AfterBlankLine(data);
        body->bodyLines = after < 0 ? 0 : CountNewlines(data.Span(after, data.length));
    } else {
        if (!FetchItem("BODY", data, true))
            return false;
        body->bodyLines = 0;
        ImapBodyReaderC reader(data);
        reader.Read(body);
        NumberImapParts(body);
        FetchExtHeaders(body, 0);
    }
    body->bodyScanned = true;
    bodyKnown = true;
    return true;
}

void ImapMsgC::FetchExtHeaders(MsgPartC* part, int depth)
{
    // Limits the recursion, since the nesting comes from the server's reply.
    if (depth > MsgPartC::MAX_DEPTH)
        return;
    if (part->group == GROUP_MULTIPART) {
        for (MsgPartC* c = part->child; c; c = c->next)
            FetchExtHeaders(c, depth + 1);
        return;
    }
    if (part->accessType == ACCESS_INLINE)
        return;
    StringC data;
    if (!FetchItem(ImapPartSection(part, false, Rev1()), data, false))
        return;
    long after = AfterBlankLine(data);
    // Cuts the text behind the blank line, so that the counts and the parser see the headers and
    // not the body.
    if (after >= 0)
        data(static_cast<unsigned>(after), data.length - static_cast<unsigned>(after)) = "";
    // Guarantees a final newline, so that CountNewlines counts the last line too; an empty text
    // becomes a single newline.
    if (!data.length || data.data[data.length - 1] != '\n')
        data += '\n';
    // Cleared first because a part can be fetched more than once; its lines would otherwise be
    // listed twice.
    part->ClearExtHeaders();
    part->extHeaderBytes = data.length;
    part->extHeaderLines = CountNewlines(data);
    CharSpanC rest(data);
    HeaderC* lines = ParseHeaderLines(rest);
    for (HeaderC* line = lines; line; line = line->next)
        part->AddExtHeader(line->raw);
    delete lines;
}

bool ImapMsgC::PartText(MsgPartC* part, StringC& out, bool headers, bool externalHeaders,
                        bool wantBody, bool held)
{
    bool rev1 = Rev1();
    // The result is collected here and appended to out at the very end, so a failed fetch leaves
    // the caller's text unchanged.
    StringC text;
    if (headers) {
        StringC header;
        if (!FetchItem(ImapPartSection(part, true, rev1), header, held))
            return false;
        text += header;
        text += '\n';
    }
    StringC data;
    if (!FetchItem(ImapPartSection(part, false, rev1), data, held))
        return false;
    if (!held)
        DropClosingParen(data);
    long after = AfterBlankLine(data);
    bool external = part->accessType != ACCESS_INLINE;
    if (held) {
        // Only an external body holds a header block of its own before its
        // body; any other part's text is its body, blank lines and all.
        CharSpanC bodyText = external && after >= 0 ? data.Span(after, data.length)
                                                    : CharSpanC(data);
        // The length received wins over the size announced in the structure: the counts are
        // corrected and ComputeSizes brings the part's derived sizes in line. A negative bodyBytes
        // means unknown, which is no mismatch worth tracing.
        if (static_cast<long>(bodyText.length) != part->bodyBytes) {
            if (part->bodyBytes >= 0)
                Trace(1, "We thought part was %ld bytes but we got %u bytes", part->bodyBytes,
                      bodyText.length);
            part->bodyBytes = bodyText.length;
            part->bodyLines = CountNewlines(bodyText);
            part->ComputeSizes();
        }
    }
    // For the external text "A: b\n\nhi" the split is at 6. External headers alone give "A:
    // b\n\n", headers and body give the whole text, and without externalHeaders the result is
    // "hi", whatever wantBody says.
    if (external && !(externalHeaders && wantBody) && after >= 0) {
        unsigned split = static_cast<unsigned>(after);
        if (externalHeaders)
            data(split, data.length - split) = "";
        else
            data(0, split) = "";
    }
    text += data;
    out += text;
    return true;
}

bool ImapMsgC::GetPartText(MsgPartC* part, StringC& out, bool headers, bool externalHeaders,
                           bool wantBody)
{
    return PartText(part, out, headers, externalHeaders, wantBody, false);
}

bool ImapMsgC::GetPartTextHeld(MsgPartC* part, StringC& out, bool headers, bool externalHeaders,
                               bool wantBody)
{
    return PartText(part, out, headers, externalHeaders, wantBody, true);
}

bool ImapMsgC::GetPartData(MsgPartC* part, StringC& out)
{
    return part->GetData(out);
}

bool ImapMsgC::GetPartDataHeld(MsgPartC* part, StringC& out)
{
    return part->GetData(out);
}

bool ImapMsgC::GetBodyText(StringC& out)
{
    StringC data;
    // Neither the flags nor the part's counts are touched here; GetBodyTextHeld is the variant
    // that updates both.
    if (!FetchItem("RFC822.TEXT", data, false))
        return false;
    out += data;
    return true;
}

bool ImapMsgC::GetBodyTextHeld(StringC& out)
{
    StringC data;
    if (!FetchItem("RFC822.TEXT", data, true))
        return false;
    // Dropped before the comparison: the two extra bytes would otherwise be recorded as part of
    // the body's size.
    DropClosingParen(data);
    if (static_cast<long>(data.length) != body->bodyBytes) {
        if (body->bodyBytes >= 0)
            Trace(1, "We thought body was %ld bytes but we got %u bytes", body->bodyBytes,
                  data.length);
        body->bodyBytes = data.length;
        body->bodyLines = CountNewlines(data);
        body->ComputeSizes();
    }
    out += data;
    return true;
}

bool ImapMsgC::WriteBody(FILE* out, bool addBlank, bool escapeFroms)
{
    // Taken before the first byte goes out, so that it also covers the text which the header block
    // ran into.
    writtenBodyOffset = std::ftell(out);
    // Empty when the header block ended properly. GetBodyTextHeld appends to it, and a failed
    // fetch returns before anything is written.
    StringC text(headerBlock.Span(textInBlock, headerBlock.length - textInBlock));
    if (!GetBodyTextHeld(text))
        return false;
    // A body bound for a "From "-separated file must not hold a line that
    // would start a message there.
    bool ok = true;
    unsigned start = 0;
    while (ok && start < text.length) {
        const char* end = static_cast<const char*>(
            std::memchr(text.data + start, '\n', text.length - start));
        // The length includes the newline; a last line without one runs to the end of the text.
        // "ab\ncd" is written as 3 and then 2 bytes.
        unsigned length = end ? static_cast<unsigned>(end - text.data) + 1 - start
                              : text.length - start;
        CharSpanC line(text.data + start, length);
        if (escapeFroms && NeedsFromEscape(line))
            ok = std::fputc('>', out) != EOF;
        ok = ok && std::fwrite(line.data, 1, line.length, out) == line.length;
        start += length;
    }
    if (ok && addBlank)
        ok = std::fputc('\n', out) != EOF;
    // The flush comes first in the expression so that it runs even after a failed write, and an
    // error that surfaces while flushing also makes the result false.
    return std::fflush(out) == 0 && ok;
}

void ImapMsgC::SetStatus(uint32_t bits, bool notify)
{
    if (IsSet(bits))
        return;
    StoreStatus(Status() | bits);
    // Viewing a message marks it read and therefore no longer new. If it was read already, nothing
    // but the viewed bit changes and nothing is stored.
    if (bits == MSG_VIEWED) {
        if (!IsSet(MSG_READ)) {
            StoreStatus((Status() | MSG_READ | MSG_CHANGED) & ~static_cast<uint32_t>(MSG_NEW));
            if (notify && !inHeaderScan)
                StorePendingFlags();
        }
    } else {
        // New and Read exclude each other, so setting one clears the other.
        if (bits & MSG_READ)
            StoreStatus(Status() & ~static_cast<uint32_t>(MSG_NEW));
        if (bits & MSG_NEW)
            StoreStatus(Status() & ~static_cast<uint32_t>(MSG_READ));
        if ((bits & MSG_DELETED) && !inHeaderScan)
            imapFolder->AsFolder()->MsgDeleted(this);
        StoreStatus(Status() | MSG_CHANGED);
        // Comes after the local bits are final, because StorePendingFlags works from Status().
        // Flagged is not in storedBits: a change to it alone waits until some other store takes it
        // along. The result is not needed, since a failed store leaves the marks pending.
        if (notify && !inHeaderScan && (bits & storedBits))
            StorePendingFlags();
    }
    if (msgItem)
        MsgListHost().UpdateMsgItem(msgItem);
}

void ImapMsgC::ClearStatus(uint32_t bits, bool notify)
{
    if (!IsSet(bits))
        return;
    StoreStatus(Status() & ~bits);
    if (bits != MSG_VIEWED) {
        if ((bits & MSG_DELETED) && !inHeaderScan)
            imapFolder->AsFolder()->MsgUndeleted(this);
        // Clearing MSG_CHANGED itself must not set it again.
        if (bits != MSG_CHANGED)
            StoreStatus(Status() | MSG_CHANGED);
        if (notify && !inHeaderScan && (bits & storedBits))
            StorePendingFlags();
    }
    if (msgItem)
        MsgListHost().UpdateMsgItem(msgItem);
}
