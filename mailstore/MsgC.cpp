#include "mailstore/MsgC.h"

#include "content/AddressC.h"
#include "content/DateNowC.h"
#include "content/HeaderC.h"
#include "content/HeaderValC.h"
#include "content/MailDate.h"
#include "content/MimeCodes.h"
#include "content/MsgListC.h"
#include "foundation/MessageReporterC.h"
#include "foundation/ProcessSwitches.h"
#include "foundation/RegexC.h"
#include "foundation/RuleDictC.h"
#include "foundation/TextPoolC.h"
#include "mailstore/IndexLine.h"
#include "mailstore/MsgListHostC.h"
#include "mailstore/StoreAppHostC.h"
#include "mailstore/StoreSettingsC.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

// Reply prefixes, plain or numbered: "Re:", "RE[2]:", "re(3):".
static RegexC* threadKeyPattern = nullptr;

static bool NeverSeparator(MsgPartOwnerC*, const CharSpanC&, bool)
{
    return false;
}

void MsgListTraitsC::Print(std::ostream& out, const MsgC* message)
{
    if (message)
        message->Print(out);
}

MsgC::MsgC(MsgOwnerC* owningFolder) : body(this, std::make_unique<MsgPartC>()), folder(owningFolder)
{
    if (!threadKeyPattern)
        threadKeyPattern = new RegexC("^[ \t]*[Rr][Ee][[(]?[0-9]*[])]?:[ \t]*");
    body->msg = this;
}

MsgC::~MsgC()
{
    StoreAppHost().ForgetMessage(this);
    delete from;
    delete to;
    delete cc;
    delete replyTo;
    delete returnPath;
    delete sender;
    if (msgItem)
        MsgListHost().DeleteMsgItem(msgItem);
}

// ---- Defaults of the storage operations.

PartLineTestFn MsgC::SeparatorFn()
{
    return NeverSeparator;
}

bool MsgC::OpenFroms()
{
    return false;
}

bool MsgC::CheckOpenFroms()
{
    return false;
}

bool MsgC::SafeFroms()
{
    return false;
}

bool MsgC::CheckSafeFroms()
{
    return false;
}

bool MsgC::HasSafeFroms()
{
    return false;
}

int MsgC::FramingBytes()
{
    return 0;
}

// The body's extent must be known before its text can be read.
bool MsgC::GetBodyText(StringC& out)
{
    BodyBytes();
    return GetPartText(body, out, PartPieces::ExternalHeaders | PartPieces::Body);
}

bool MsgC::GetBodyTextHeld(StringC& out)
{
    BodyBytes();
    return GetPartTextHeld(body, out, PartPieces::ExternalHeaders | PartPieces::Body);
}

HeaderValC* MsgC::DateHeader()
{
    return HeaderValue("Date");
}

bool MsgC::GetDateText(StringC& out)
{
    if (headersDropped) {
        if (!droppedDate)
            return false;
        out.Append(droppedDate, droppedDateLength);
        return true;
    }
    HeaderValC* header = DateHeader();
    if (!header)
        return false;
    header->GetText(out);
    return true;
}

// ---- Status.

void MsgC::NotifyIndex(bool notify)
{
    if (notify && indexOffset >= 0 && folder->IsWritable())
        folder->RewriteIndexEntry(this);
}

void MsgC::SetStatus(uint32_t bits, bool notify)
{
    if (IsSet(bits))
        return;
    status |= bits;
    if (!folder)
        return;

    if (bits == MSG_VIEWED) {
        if (IsSet(MSG_READ)) {
            if (msgItem)
                MsgListHost().UpdateMsgItem(msgItem);
            return;
        }
        status = (status | MSG_READ | MSG_CHANGED) & ~static_cast<uint32_t>(MSG_NEW);
        if (!inHeaderScan)
            folder->MsgStatusChanged();
    } else {
        if (bits & MSG_READ)
            status &= ~static_cast<uint32_t>(MSG_NEW);
        if (bits & MSG_NEW)
            status &= ~static_cast<uint32_t>(MSG_READ);
        if (!inHeaderScan) {
            if (bits == MSG_DELETED)
                folder->MsgDeleted(this);
            else if (bits == MSG_NEW || bits == MSG_READ)
                folder->MsgStatusChanged();
        }
        status |= MSG_CHANGED;
    }
    NotifyIndex(notify);
    if (msgItem)
        MsgListHost().UpdateMsgItem(msgItem);
}

void MsgC::ClearStatus(uint32_t bits, bool notify)
{
    if (!IsSet(bits))
        return;
    status &= ~bits;
    if (!folder)
        return;

    if (bits != MSG_VIEWED) {
        if (!inHeaderScan) {
            if (bits == MSG_DELETED)
                folder->MsgUndeleted(this);
            else if (bits == MSG_NEW || bits == MSG_READ)
                folder->MsgStatusChanged();
        }
        if (bits != MSG_CHANGED)
            status |= MSG_CHANGED;
        NotifyIndex(notify);
    }
    if (msgItem)
        MsgListHost().UpdateMsgItem(msgItem);
}

void MsgC::SetNumber(int n)
{
    number = n;
    if (folder)
        folder->NumberChanged();
    if (msgItem)
        MsgListHost().UpdateMsgItem(msgItem);
}

void MsgC::CreateItem()
{
    if (!msgItem)
        msgItem = MsgListHost().CreateMsgItem(this);
}

// ---- Headers.

void MsgC::DropHeaders()
{
    if (headersDropped || !body->headers)
        return;
    ForgetHeaderLines();
}

// What a message without a Subject line shows for one.
static const char* const noSubject = "[No subject]";

TextPoolC& MsgC::ListPool() const
{
    // Only folder storage lets its lines go; a message without a folder
    // keeps its texts in a pool of the process.
    static TextPoolC loose;
    return folder ? folder->ListTexts() : loose;
}

void MsgC::KeepDroppedSubject(const StringC& subject)
{
    droppedSubject = ListPool().Keep(subject);
    droppedSubjectLength = subject.length;
}

void MsgC::KeepDroppedDate(const StringC& dateText)
{
    droppedDate = ListPool().Keep(dateText);
    droppedDateLength = dateText.length;
}

void MsgC::ForgetHeaderLines()
{
    StringC subject;
    GetSubject(subject);
    KeepDroppedSubject(subject);
    droppedDate = nullptr;
    droppedDateLength = 0;
    StringC dateText;
    if (GetDateText(dateText))
        KeepDroppedDate(dateText);
    body->ClearHeaders();
    headersDropped = true;
}

// After a read that kept no lines, which took the Subject and Date texts
// as they went by.  An external header block's own lines stand first.
void MsgC::ForgetTakenLines()
{
    if (HeaderValC* subject = SubjectValue()) {
        StringC text;
        subject->GetText(text);
        KeepDroppedSubject(text);
    } else if (!droppedSubject) {
        KeepDroppedSubject(noSubject);
    }
    StringC dateText;
    if (GetDateText(dateText))
        KeepDroppedDate(dateText);
    body->ClearHeaders();
    headersDropped = true;
}

void MsgC::ReadHeadersAgain()
{
}

void MsgC::NeedHeaders() const
{
    if (!headersDropped)
        return;
    // A part built again reads its lines as it is built.
    if (!body.IfHeld()) {
        body.Get();
        return;
    }
    headersDropped = false;
    const_cast<MsgC*>(this)->ReadHeadersAgain();
}

MsgPartC* MsgC::RootC::Build() const
{
    owner->BuildRootPart();
    return part.get();
}

void MsgC::BuildRootPart()
{
    auto root = std::make_unique<MsgPartC>();
    root->msg = this;
    body.Hold(std::move(root));
}

void MsgC::LetRootGo()
{
    MsgPartC* root = body.IfHeld();
    if (!root)
        return;
    if (!headersDropped)
        ForgetHeaderLines();
    extent.headerOffset = root->headerOffset;
    extent.headerBytes = root->headerBytes;
    extent.headerLines = root->headerLines;
    extent.bodyOffset = root->bodyOffset;
    extent.bodyBytes = root->bodyBytes;
    extent.bodyLines = root->bodyLines;
    extent.externalHeaders = root->extHeaders != nullptr;
    extent.externalBody = root->IsExternalBody();
    body.LetGo();
}

// The counts win over what a new read of the block finds: the list and
// the index file were built on them.
void MsgC::RestoreExtent(MsgPartC& root) const
{
    root.headerOffset = extent.headerOffset;
    root.headerBytes = extent.headerBytes;
    root.headerLines = extent.headerLines;
    root.bodyOffset = extent.bodyOffset;
    root.bodyBytes = extent.bodyBytes;
    root.bodyLines = extent.bodyLines;
    root.ComputeSizes();
}

HeaderC* MsgC::Headers() const
{
    NeedHeaders();
    return body->headers;
}

HeaderC* MsgC::Header(const CharSpanC& name) const
{
    NeedHeaders();
    return body->Header(name);
}

HeaderValC* MsgC::HeaderValue(const CharSpanC& name) const
{
    NeedHeaders();
    return body->HeaderValue(name);
}

MsgPartC* MsgC::RootPart() const
{
    NeedHeaders();
    return body;
}

void MsgC::GetSubject(StringC& out)
{
    if (headersDropped)
        out.Append(droppedSubject, droppedSubjectLength);
    else if (HeaderValC* subject = SubjectValue())
        subject->GetText(out);
    else
        out += noSubject;
}

HeaderValC* MsgC::SubjectValue() const
{
    return HeaderValue("Subject");
}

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
        if (!threadKey.data || (!header && !droppedSubject)) {
            StringC value = valueText();
            if (!threadKey.data)
                MakeThreadKey(value);
            if (!header && !droppedSubject)
                KeepDroppedSubject(value);
        }
    } else if (IsNamed(key, "Message-Id")) {
        appendValue(messageId);
    } else if (IsNamed(key, "Mime-Version")) {
        SetStatus(MSG_MIME, StatusStore::Write);
    }
}

void MsgC::ParseAddressLists() const
{
    if (addressListsParsed)
        return;
    addressListsParsed = true;
    struct {
        const char* name;
        AddressC*& list;
    } const addressHeaders[] = {
        {"To", to},         {"Cc", cc}, {"Reply-To", replyTo}, {"Return-Path", returnPath},
        {"Sender", sender},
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
    return to;
}

AddressC* MsgC::Cc() const
{
    ParseAddressLists();
    return cc;
}

AddressC* MsgC::ReplyTo() const
{
    ParseAddressLists();
    return replyTo;
}

AddressC* MsgC::ReturnPath() const
{
    ParseAddressLists();
    return returnPath;
}

AddressC* MsgC::Sender() const
{
    ParseAddressLists();
    return sender;
}

StringC SubjectThreadKey(const StringC& subject)
{
    if (!threadKeyPattern)
        threadKeyPattern = new RegexC("^[ \t]*[Rr][Ee][[(]?[0-9]*[])]?:[ \t]*");
    StringC key = subject;
    key.Trim();
    for (;;) {
        int prefix = threadKeyPattern->Match(key, 0);
        if (prefix > 0)
            key.CutHead(static_cast<unsigned>(prefix));
        else if (key.StartsWith("fwd:", 4, 0, false))
            key.CutHead(4);
        else if (key.StartsWith("(fwd)", 5, 0, false))
            key.CutHead(5);
        else if (key.length >= 5 && key.EndsWith("(fwd)", 5, key.length - 1, false))
            key.CutTail(5);
        else
            break;
        key.Trim();
    }
    return key;
}

void MsgC::MakeThreadKey(const StringC& subject)
{
    threadKey = SubjectThreadKey(subject);
    if (!threadKey.data)
        threadKey = "";
}

bool MsgC::ReadIndexEntry(FILE* index)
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
    if (!ReadIndexLine(index, line) || ParseIndexLine(line, fields) != 3)
        return false;
    uint32_t newStatus = fields.status;
    unsigned bytes = fields.bytes;
    unsigned lines = fields.lines;
    CharSpanC id = line(fields.idStart, line.length - fields.idStart);
    if (id.Compare(CharSpanC(messageId)) != 0) {
        if (Debug1()) {
            std::printf(
                "Bad id in index file for message %d\nExpecting \"%s\"\nGot       \"%.*s\"\n",
                number, messageId.data ? messageId.data : "", static_cast<int>(id.length), id.data);
            std::fflush(stdout);
        }
        return false;
    }
    status = newStatus;
    bodyKnown = true;
    if (MsgPartC* root = body.IfHeld()) {
        root->bodyBytes = bytes;
        root->bodyLines = lines;
        root->ComputeSizes();
    } else {
        extent.bodyBytes = bytes;
        extent.bodyLines = lines;
    }
    return true;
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

const StringC* MsgC::MatchRule(RuleDictC& rules) const
{
    for (unsigned i = 0; i < rules.Size(); ++i) {
        RuleDictCEntry* rule = rules[i];
        for (HeaderC* header = Headers(); header; header = header->next) {
            if (rule->key.Search(CharSpanC(header->raw), 0) >= 0 ||
                (rule->key.data && FindCaseless(header->raw.data, rule->key.data)))
                return &rule->value;
        }
    }
    return nullptr;
}

static bool IsVariableChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

void MsgC::ReplaceVars(StringC& text, bool enriched) const
{
    unsigned pos = 0;
    while (pos < text.length) {
        const char* percent = text.Find('%', pos);
        if (!percent)
            break;
        unsigned start = static_cast<unsigned>(percent - text.data);
        if (start + 1 < text.length && text.data[start + 1] == '%') {
            text(start, 2) = "%";
            pos = start + 1;
            continue;
        }
        unsigned end = start + 1;
        while (end < text.length && IsVariableChar(text.data[end]))
            ++end;
        if (end == start + 1) {
            pos = start + 1;
            continue;
        }
        CharSpanC name = text.Span(start + 1, end - start - 1);
        StringC value;
        if (name.Equals(CharSpanC("fromname"), 0, false)) {
            if (from && from->name)
                from->name->GetText(value);
            else if (from)
                value = from->address;
        } else if (name.Equals(CharSpanC("fromaddr"), 0, false)) {
            if (from)
                value = from->address;
        } else if (HeaderValC* header = HeaderValue(name)) {
            header->GetText(value);
        }
        if (enriched)
            value.ReplaceAll(CharSpanC("<"), CharSpanC("<<"));
        if (value.length == 0)
            value = "Unknown";
        text(start, end - start) = value;
        pos = start + value.length;
    }
}

StringC MsgC::Attribution() const
{
    StringC text = StoreSettings().AttributionString();
    ReplaceVars(text);
    return text;
}

StringC MsgC::BeginForward() const
{
    StringC text = StoreSettings().BeginForwardString();
    ReplaceVars(text);
    return text;
}

StringC MsgC::EndForward() const
{
    StringC text = StoreSettings().EndForwardString();
    ReplaceVars(text, false);
    return text;
}

void MsgC::StatusLetters(StringC& out) const
{
    if (IsSet(MSG_VIEWED))
        out += '*';
    if (IsSet(MSG_PARTIAL))
        out += 'm';
    else if (IsSet(MSG_MIME))
        out += 'M';
    if (IsSet(MSG_NEW))
        out += 'N';
    else if (!IsSet(MSG_READ))
        out += 'U';
    static const struct {
        uint32_t bit;
        char letter;
    } letters[] = {
        {MSG_DELETED, 'D'}, {MSG_SAVED, 'S'},   {MSG_REPLIED, '>'},  {MSG_FORWARDED, 'F'},
        {MSG_RESENT, 'B'},  {MSG_PRINTED, 'P'}, {MSG_FILTERED, '|'},
    };
    for (const auto& entry : letters) {
        if (IsSet(entry.bit))
            out += entry.letter;
    }
}

void MsgC::Print(std::ostream& out) const
{
    bool detail = Debug2();
    if (detail) {
        out << "........................................\n";
        for (HeaderC* header = Headers(); header; header = header->next) {
            header->Print(out);
            out << '\n';
        }
        out << "........................................\n";
    }
    auto printList = [&out](const char* label, const AddressC* list) {
        out << label;
        if (list)
            list->Print(out);
        out << '\n';
    };
    printList("  From: ", from);
    printList("    To: ", To());
    printList("    Cc: ", Cc());
    if (detail) {
        printList("   Reply-To: ", ReplyTo());
        printList("Return-Path: ", ReturnPath());
        printList("     Sender: ", Sender());
        out << "     Thread: " << (threadKey.data ? threadKey.data : "") << '\n';
    }
    StringC dateText;
    if (HeaderValC* value = HeaderValue("Date"))
        value->GetText(dateText);
    out << "  Date: " << (dateText.data ? dateText.data : "") << "\nStatus: ";
    static const struct {
        uint32_t bit;
        const char* name;
    } names[] = {
        {MSG_NEW, "New "},
        {MSG_READ, "Read "},
        {MSG_DELETED, "Deleted "},
        {MSG_SAVED, "Saved "},
        {MSG_REPLIED, "Replied "},
        {MSG_FORWARDED, "Forwarded "},
        {MSG_RESENT, "Resent "},
        {MSG_PRINTED, "Printed "},
        {MSG_FILTERED, "Filtered "},
        {MSG_FLAGGED, "Flagged "},
        {MSG_MIME, "Mime "},
        {MSG_SUN, "Sun "},
        {MSG_OPEN_FROMS, "Open-froms "},
        {MSG_SAFE_FROMS, "Safe-froms "},
        {MSG_FROMS_CHECKED, "Froms-checked "},
        {MSG_VIEWED, "Viewed "},
        {MSG_IN_USE, "In-use "},
        {MSG_CHANGED, "Changed "},
        {MSG_PARTIAL, "Partial "},
    };
    for (const auto& entry : names) {
        if (IsSet(entry.bit))
            out << entry.name;
    }
    if (body->kind != CT_TEXT_PLAIN)
        out << "Not-plain ";
    if (body->encoding == ENC_BASE64 || body->encoding == ENC_BINHEX ||
        body->encoding == ENC_QUOTED_PRINTABLE || body->encoding == ENC_UUENCODE)
        out << "Encoded ";
    out << '\n';
    body->Print(out);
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

// ---- Writing.

static bool WriteText(FILE* out, const char* text, size_t length)
{
    return length == 0 || std::fwrite(text, 1, length, out) == length;
}

static bool WriteText(FILE* out, const StringC& text)
{
    return WriteText(out, text.data, text.length);
}

bool MsgC::WriteHeaders(FILE* out, bool allHeaders, bool statusLine, bool endBlank)
{
    writtenHeaderOffset = std::ftell(out);
    bool ok = true;
    bool wroteRaw = false;
    for (HeaderC* header = Headers(); ok && header; header = header->next) {
        if (!allHeaders && !StoreSettings().IsDisplayed(header->key))
            continue;
        if (header->key.Equals(CharSpanC("Content-Length"), 0, false)) {
            StringC value(RawValue(CharSpanC(header->raw)));
            value.Trim();
            long stated = StatedLength(header->raw);
            long actual = BodyBytes();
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

bool MsgC::Write(FILE* out, bool withHeaders, bool allHeaders, bool statusLine, bool addBlank,
                 bool escapeFroms, bool withBody)
{
    if (withHeaders && !WriteHeaders(out, allHeaders, statusLine))
        return false;
    return !withBody || WriteBody(out, addBlank, escapeFroms);
}

// Opens fileName for appending, showing the failure.
static FILE* OpenForAppend(const char* fileName)
{
    FILE* fp = std::fopen(fileName, "a");
    if (!fp) {
        StringC text = StringC("Could not open file: ") + fileName + ".\n" + SystemErrorText(errno);
        ReportMessage(text.data, ERROR_MESSAGE);
    }
    return fp;
}

bool MsgC::AppendToFile(const char* fileName, bool withHeaders, bool allHeaders, bool statusLine,
                        bool addBlank, bool escapeFroms)
{
    FILE* fp = OpenForAppend(fileName);
    if (!fp)
        return false;
    bool ok = Write(fp, withHeaders, allHeaders, statusLine, addBlank, escapeFroms);
    return std::fclose(fp) == 0 && ok;
}

bool MsgC::AppendHeadersToFile(const char* fileName, bool allHeaders, bool statusLine)
{
    FILE* fp = OpenForAppend(fileName);
    if (!fp)
        return false;
    bool ok = WriteHeaders(fp, allHeaders, statusLine);
    return std::fclose(fp) == 0 && ok;
}

bool MsgC::AppendBodyToFile(const char* fileName, bool addBlank, bool escapeFroms)
{
    if (!bodyKnown)
        ScanBody();
    FILE* fp = OpenForAppend(fileName);
    if (!fp)
        return false;
    bool ok = WriteBody(fp, addBlank, escapeFroms);
    return std::fclose(fp) == 0 && ok;
}

bool MsgC::CopyBody(FILE* in, FILE* out, bool addBlank, bool escapeFroms)
{
    if (!bodyKnown)
        ScanBody();
    long start = std::ftell(out);
    bool inFromFile = type == UNIX_MSG;
    bool escape = escapeFroms && !inFromFile &&
                  (!IsSet(MSG_FROMS_CHECKED) || IsSet(MSG_OPEN_FROMS));
    bool unescape = !escapeFroms && inFromFile &&
                    (!IsSet(MSG_FROMS_CHECKED) || IsSet(MSG_SAFE_FROMS));
    // An external body's own header block goes with it.
    PartPieces pieces = body->IsExternalBody() ? PartPieces::ExternalHeaders | PartPieces::Body
                                               : PartPieces::Body;
    bool ok = body->Copy(nullptr, out, in, pieces, escape ? FromLines::Escape : FromLines::Copy,
                         unescape ? StoredFroms::Unescape : StoredFroms::Keep, FinalNewline::Add);
    if (ok && addBlank && body->bodyLines > 0)
        ok = std::fputc('\n', out) != EOF;
    writtenBodyOffset = start;
    return std::fflush(out) == 0 && ok;
}

long MsgC::SavedSize()
{
    long size = 0;
    if (headersDropped) {
        // The stored block, its status line included: the size a save
        // checks the free space for need not be exact, only not too small,
        // and reading every block for it would double the save's work.
        size = HeaderBytes();
    } else {
        for (HeaderC* header = body->headers; header; header = header->next) {
            if (!header->key.Equals(CharSpanC("Status"), 0, false))
                size += header->raw.length + 1;
        }
    }
    if (!IsSet(MSG_NEW))
        size += (IsSet(MSG_READ) ? 10 : 9) + 1;
    return size + 1 + BodyBytes() + FramingBytes();
}

// A part let go is not built for the move: the file it would be read from
// is the new one, where the old offsets no longer hold.
void MsgC::UpdateOffsets()
{
    long headerDelta = writtenHeaderOffset - HeaderOffset();
    long bodyDelta = writtenBodyOffset - BodyOffset();
    if (headerDelta == 0 && bodyDelta == 0)
        return;
    if (MsgPartC* root = body.IfHeld()) {
        root->MoveOffsets(headerDelta, bodyDelta);
        return;
    }
    // As MsgPartC::MoveOffsets: a block written with its empty line where
    // it had none grows by that line.
    extent.headerOffset += headerDelta;
    extent.bodyOffset += bodyDelta;
    long room = extent.bodyOffset - extent.headerOffset - 1;
    if (extent.headerBytes < room) {
        extent.headerLines++;
        extent.headerBytes = room;
    }
}
