// A message's header lines: scanning and analysing them, the address
// lists, and writing the block out.
#include "mailstore/MsgC.h"

#include "content/AddressC.h"
#include "content/HeaderBlockLines.h"
#include "content/HeaderC.h"
#include "content/MailDate.h"
#include "content/MimeCodes.h"
#include "foundation/ProcessSwitches.h"
#include "mailstore/HeaderBlockWriteBack.h"
#include "mailstore/StoreSettingsC.h"

#include <cstdlib>
#include <cstring>

// The raw value of a header line: what follows its first colon.
static CharSpanC RawValue(const CharSpanC& raw)
{
    const char* colon = raw.Find(':');
    if (!colon)
        return raw;
    unsigned start = static_cast<unsigned>(colon - raw.data) + 1;
    return raw(start, raw.length - start);
}

AddressC* MsgC::AddressList(const CharSpanC& name) const
{
    HeaderC* header = Header(name);
    return header ? new AddressC(RawValue(CharSpanC(header->raw))) : nullptr;
}

// Whether a header's name is name, case ignored; the length is known
// when compiled, as a scan compares every line of every block.
template <unsigned N>
static bool IsNamed(const CharSpanC& key, const char (&name)[N])
{
    return key.length == N - 1 && key.Equals(name, N - 1, 0, false);
}

// The header lines AnalyseHeader and the part's content facts draw on.
// Asked for every line of every header block: the first letter picks the
// few names to compare.  The content headers begin with c, d or t.
static bool IsAnalysedHeader(const CharSpanC& name)
{
    if (name.length == 0)
        return false;
    switch (name.data[0]) {
    case 'F':
    case 'f':
        return IsNamed(name, "From");
    case 'S':
    case 's':
        return IsNamed(name, "Status") || IsNamed(name, "Subject");
    case 'M':
    case 'm':
        return IsNamed(name, "Message-Id") || IsNamed(name, "Mime-Version");
    case 'D':
    case 'd':
        return IsNamed(name, "Date") || MsgPartC::IsContentHeader(name);
    case 'C':
    case 'c':
    case 'T':
    case 't':
        return MsgPartC::IsContentHeader(name);
    default:
        return false;
    }
}

// A read that keeps no lines analyses each as it goes by, without making it
// a header line; the content headers still become the part's lines.
void MsgC::TakeHeaderLine(MsgPartOwnerC* owner, const CharSpanC& name, const CharSpanC& text)
{
    static_cast<MsgC*>(owner)->AnalyseLine(name, HeaderC::LineOf(text), nullptr);
}

void MsgC::BeginHeaderScan(KeptHeaders kept)
{
    inHeaderScan = true;
    if (kept == KeptHeaders::None) {
        droppedSubject = droppedDate = nullptr;
        droppedSubjectLength = droppedDateLength = 0;
    }
}

// A header block without its empty line ends where the next message of
// the folder file begins.
bool MsgC::ScanHeaders(FILE* fp, KeptHeaders kept)
{
    BeginHeaderScan(kept);
    bool lean = kept == KeptHeaders::None;
    return AnalyseHeaders(body->ScanHeaders(fp, SeparatorFn(), lean ? IsAnalysedHeader : nullptr,
                                            lean ? TakeHeaderLine : nullptr),
                          kept);
}

bool MsgC::ScanHeaders(MimeLineReaderC& in, KeptHeaders kept)
{
    BeginHeaderScan(kept);
    bool lean = kept == KeptHeaders::None;
    return AnalyseHeaders(body->ScanHeaders(in, SeparatorFn(), lean ? IsAnalysedHeader : nullptr,
                                            lean ? TakeHeaderLine : nullptr),
                          kept);
}

bool MsgC::AnalyseHeaders(bool ok, KeptHeaders kept)
{
    if (ok) {
        for (HeaderC* header = body->headers; header; header = header->next)
            AnalyseHeader(header);
        body->SetPartNumber("1");
        if (IsSet(MSG_MIME) && body->kind == CT_TEXT_PLAIN && !body->IsAttachment() &&
            body->encoding != ENC_BASE64 && body->encoding != ENC_BINHEX &&
            body->encoding != ENC_QUOTED_PRINTABLE && body->encoding != ENC_UUENCODE)
            ClearStatus(MSG_MIME, StatusStore::Write);
        ClearStatus(MSG_CHANGED, StatusStore::Write);
        if (kept == KeptHeaders::None)
            ForgetTakenLines();
        if (Debug2()) {
            StringC subject;
            GetSubject(subject);
            std::printf("Found: %s\n", subject.data);
            std::fflush(stdout);
        }
    }
    inHeaderScan = false;
    return ok;
}

// What the Date header parser takes when given no reference: the clock
// now and the local zone, the zone looked up again at most once a second
// (each lookup costs a file status, once per message of a large folder).
static const DateNowC* DateReference()
{
    static DateNowC now;
    static time_t zoneRead = -1;
    time_t clock = std::time(nullptr);
    if (clock != zoneRead) {
        tzset();
        now.minutesWest = static_cast<int>(timezone / 60);
        zoneRead = clock;
    }
    now.time = clock;
    return &now;
}

// Appends list at the end of the chain that starts at head.
static void AppendAddresses(AddressC*& head, AddressC* list)
{
    AddressC** end = &head;
    while (*end)
        end = &(*end)->next;
    *end = list;
}

void MsgC::AnalyseHeader(HeaderC* header)
{
    AnalyseLine(header->key, CharSpanC(header->raw), header);
}

// line is the raw text of a header line named key, and header the line
// made of it, or null when there is none: a read that keeps no lines then
// keeps the first Subject and Date texts.
void MsgC::AnalyseLine(const CharSpanC& key, const CharSpanC& line, const HeaderC* header)
{
    if (key.StartsWith("Content-", 8, 0, false) || key.StartsWith("X-Content-", 10, 0, false)) {
        if (IsNamed(key, "content-type")) {
            // The line as far as a C string of it reads.
            unsigned length = line.data ? static_cast<unsigned>(strnlen(line.data, line.length))
                                        : 0;
            CharSpanC raw(line.data, length);
            if (raw.Find("X-Sun-Attachment", 16, 0, false))
                SetStatus(MSG_SUN, StatusStore::Write);
            else if (raw.Find("message/partial", 15, 0, false))
                SetStatus(MSG_PARTIAL, StatusStore::Write);
        }
        return;
    }
    if (IsNamed(key, "From")) {
        // A list stored by an index record is there before the line.
        if (storedFrom)
            MakeStoredFrom();
        AppendAddresses(from, new AddressC(RawValue(line)));
        return;
    }
    // Only a few headers need the decoded text.
    auto appendValue = [&](StringC& out) {
        if (!header)
            HeaderC::ValueTextOf(line, key, out);
        else if (header->value)
            header->value->GetText(out);
    };
    auto valueText = [&]() {
        StringC value;
        appendValue(value);
        return value;
    };
    if (IsNamed(key, "Date")) {
        StringC value = valueText();
        date = ParseDate(value.data ? value.data : "", DateReference());
        if (!header && !droppedDate)
            KeepDroppedDate(value);
    } else if (IsNamed(key, "Status")) {
        ClearStatus(MSG_NEW, StatusStore::Write);
        if (line.Find('R'))
            SetStatus(MSG_READ, StatusStore::Write);
        else
            ClearStatus(MSG_READ, StatusStore::Write);
    } else if (IsNamed(key, "Subject")) {
        if (!ThreadKey() || (!header && !droppedSubject)) {
            StringC value = valueText();
            if (!ThreadKey())
                MakeThreadKey(value);
            if (!header && !droppedSubject)
                KeepDroppedSubject(value);
        }
    } else if (IsNamed(key, "Message-Id")) {
        StringC id(Id());
        appendValue(id);
        texts.Set(MsgTextsC::ID, MsgTextsC::Present(id));
    } else if (IsNamed(key, "Mime-Version")) {
        SetStatus(MSG_MIME, StatusStore::Write);
    }
}

void MsgC::ParseAddressLists() const
{
    if (addressListsParsed)
        return;
    addressListsParsed = true;
    if (!otherLists)
        otherLists = std::make_unique<OtherListsC>();
    OtherListsC& lists = *otherLists;
    struct {
        const char* name;
        AddressC*& list;
    } const addressHeaders[] = {
        {"To", lists.to},
        {"Cc", lists.cc},
        {"Reply-To", lists.replyTo},
        {"Return-Path", lists.returnPath},
        {"Sender", lists.sender},
    };
    for (HeaderC* header = Headers(); header; header = header->next) {
        for (const auto& entry : addressHeaders) {
            if (header->key.Equals(CharSpanC(entry.name), 0, false)) {
                AppendAddresses(entry.list, new AddressC(RawValue(CharSpanC(header->raw))));
                break;
            }
        }
    }
}

AddressC* MsgC::To() const
{
    ParseAddressLists();
    return otherLists ? otherLists->to : nullptr;
}

AddressC* MsgC::Cc() const
{
    ParseAddressLists();
    return otherLists ? otherLists->cc : nullptr;
}

AddressC* MsgC::ReplyTo() const
{
    ParseAddressLists();
    return otherLists ? otherLists->replyTo : nullptr;
}

AddressC* MsgC::ReturnPath() const
{
    ParseAddressLists();
    return otherLists ? otherLists->returnPath : nullptr;
}

AddressC* MsgC::Sender() const
{
    ParseAddressLists();
    return otherLists ? otherLists->sender : nullptr;
}

static bool WriteText(FILE* out, const char* text, size_t length)
{
    return length == 0 || std::fwrite(text, 1, length, out) == length;
}

static bool WriteText(FILE* out, const StringC& text)
{
    return WriteText(out, text.data, text.length);
}

// Whether lines (a stored block's header lines, CR LF ends and all) are
// the held ones, as the scan gathered them.
static bool SameLines(const HeaderC* header, const CharSpanC& lines)
{
    bool same = true;
    ForEachGatheredLine(lines, [&](const CharSpanC& line) {
        same = header && CharSpanC(header->raw).Equals(HeaderC::LineOf(line), 0, true);
        header = header ? header->next : nullptr;
        return same;
    });
    return same && !header;
}

bool MsgC::WriteCrLfBlock(FILE* out, bool statusLine, bool endBlank, bool& written)
{
    written = false;
    StringC block;
    if (IsImap() || !GetHeaderBlockHeld(block) || !CharSpanC(block).Find('\r'))
        return true;
    StoredBlockC stored = SplitStoredBlock(CharSpanC(block));
    const char* status = !statusLine || IsSet(MSG_NEW) ? ""
                         : IsSet(MSG_READ)              ? "Status: RO"
                                                        : "Status: O";
    WriteBack back = WrittenBlock(stored.lines, CharSpanC(status), StoredBodyBytes());
    if (back == WriteBack::Changed || !SameLines(Headers(), stored.lines))
        return true;
    written = true;
    bool ok = WriteText(out, stored.lines.data, stored.lines.length);
    if (back == WriteBack::StatusAdded)
        ok = ok && std::fputs(status, out) != EOF && std::fputs(stored.lineEnd, out) != EOF;
    if (endBlank && HeaderBlockEnded())
        ok = ok && std::fputs(stored.lineEnd, out) != EOF;
    return std::fflush(out) == 0 && ok;
}

bool MsgC::WriteHeaders(FILE* out, bool allHeaders, bool statusLine, bool endBlank)
{
    writtenHeaderOffset = std::ftell(out);
    if (allHeaders) {
        bool written = false;
        bool ok = WriteCrLfBlock(out, statusLine, endBlank, written);
        if (!ok || written)
            return ok;
    }
    endBlank = endBlank && HeaderBlockEnded();
    bool ok = true;
    bool wroteRaw = false;
    for (HeaderC* header = Headers(); ok && header; header = header->next) {
        if (!allHeaders && !StoreSettings().IsDisplayed(header->key))
            continue;
        if (header->key.Equals(CharSpanC("Content-Length"), 0, false)) {
            StringC value(RawValue(CharSpanC(header->raw)));
            value.Trim();
            long stated = StatedLength(header->raw);
            long actual = StoredBodyBytes();
            if (stated == actual) {
                ok = WriteText(out, header->raw) && std::fputc('\n', out) != EOF;
                wroteRaw = true;
            } else {
                if (Debug1()) {
                    std::printf(
                        "Fixing Content-Length header for message %d.\nWas %s, should be %ld\n",
                        number, value.data ? value.data : "", actual);
                    std::fflush(stdout);
                }
                ok = std::fprintf(out, "Content-Length: %ld\n", actual) > 0;
            }
        } else if (header->key.Equals(CharSpanC("Status"), 0, false)) {
            continue;
        } else {
            ok = WriteText(out, header->raw) && std::fputc('\n', out) != EOF;
            wroteRaw = true;
        }
    }
    bool wroteStatus = ok && statusLine && !IsSet(MSG_NEW);
    if (wroteStatus)
        ok = std::fputs(IsSet(MSG_READ) ? "Status: RO\n" : "Status: O\n", out) != EOF;
    // A stored header block always ends with its empty line, even one that
    // holds nothing but the status line or no line at all: without it the
    // body's first lines would be read as header lines.
    if (ok && endBlank && (wroteRaw || wroteStatus || allHeaders))
        ok = std::fputc('\n', out) != EOF;
    return std::fflush(out) == 0 && ok;
}

long MsgC::StatedLength(const CharSpanC& raw)
{
    const char* colon = raw.Find(':');
    unsigned start = colon ? static_cast<unsigned>(colon - raw.data) + 1 : 0;
    StringC value(raw(start, raw.length - start));
    value.Trim();
    return std::strtol(value.data ? value.data : "", nullptr, 10);
}
