// A message's record in its folder's index file: written from what the
// message list holds, and taken back instead of a header block.
#include "mailstore/MsgC.h"

#include "content/AddressC.h"
#include "content/HeaderValC.h"
#include "foundation/TextPoolC.h"
#include "mailstore/IndexRecordC.h"

#include <cstring>

// The list as a parse left it, to be made again without parsing.
static void StoreAddresses(const AddressC* list, IndexRecordC& record)
{
    unsigned count = 0;
    for (const AddressC* address = list; address; address = address->next)
        ++count;
    if (record.from.size() < count)
        record.from.resize(count);
    record.fromCount = count;
    IndexRecordC::AddressPartsC* parts = record.from.data();
    for (const AddressC* address = list; address; address = address->next, ++parts) {
        parts->text = address->text;
        parts->address = address->address;
        parts->at = address->SiteAt();
        parts->name.Clear();
        if (address->name)
            parts->name = address->name->raw;
    }
}

// The list made again from its stored parts.
static AddressC* RebuiltAddresses(const IndexRecordC& record)
{
    AddressC* first = nullptr;
    AddressC** link = &first;
    for (unsigned i = 0; i < record.fromCount; ++i) {
        const IndexRecordC::AddressPartsC& parts = record.from[i];
        *link = AddressC::Rebuilt(CharSpanC(parts.text), CharSpanC(parts.address),
                                  static_cast<int>(parts.at), CharSpanC(parts.name));
        link = &(*link)->next;
    }
    return first;
}

// A pool's copy of a hashed record's fields reads as the record did.
void MsgC::MakeStoredFrom() const
{
    static IndexRecordC parts;
    CharSpanC stored(storedFrom, storedFromLength);
    storedFrom = nullptr;
    storedFromLength = 0;
    if (parts.ReadFrom(stored))
        from = RebuiltAddresses(parts);
}

bool MsgC::FirstSender(SenderC& out) const
{
    if (!storedFrom)
        return FirstAddress(from, out);
    static IndexRecordC parts;
    if (!parts.ReadFrom(CharSpanC(storedFrom, storedFromLength)) || parts.fromCount == 0)
        return false;
    const IndexRecordC::AddressPartsC& first = parts.from[0];
    // The name as the list made from it (AddressC::Rebuilt) would decode it.
    out.name.Clear();
    if (first.name.length > 0)
        HeaderValC::AppendText(first.name, out.name);
    out.address = first.address;
    return out.address.length > 0;
}

bool MsgC::FirstAddress(const AddressC* list, SenderC& out)
{
    if (!list || list->address.length == 0)
        return false;
    out.name.Clear();
    if (list->name)
        list->name->GetText(out.name);
    out.address = list->address;
    return true;
}

void MsgC::FillIndexRecord(IndexRecordC& record)
{
    record.status = status;
    record.bodyBytes = BodyBytes();
    record.bodyLines = BodyLines();
    record.id = Id();
    record.headerOffset = HeaderOffset();
    record.headerBytes = HeaderBytes();
    record.headerLines = HeaderLines();
    record.bodyOffset = BodyOffset();
    const MsgPartC* root = body.IfHeld();
    record.flags = IndexRecordC::FOREIGN;
    if (root ? root->extHeaders != nullptr : extent.externalHeaders)
        record.flags |= IndexRecordC::EXTERNAL_HEADERS;
    if (root ? root->IsExternalBody() : extent.externalBody)
        record.flags |= IndexRecordC::EXTERNAL_BODY;
    // An external body's own header block lies between the two: its part
    // is built as a scan builds it.
    if (record.flags & (IndexRecordC::EXTERNAL_HEADERS | IndexRecordC::EXTERNAL_BODY))
        record.flags |= IndexRecordC::READ_BLOCK;
    record.date = date;
    record.subject.Clear();
    GetSubject(record.subject);
    record.dateText.Clear();
    if (GetDateText(record.dateText))
        record.flags |= IndexRecordC::HAS_DATE_TEXT;
    record.threadKey.Clear();
    if (ThreadKey()) {
        record.threadKey = ThreadKey();
        record.flags |= IndexRecordC::HAS_THREAD_KEY;
    }
    record.separator.Clear();
    record.headerSample = 0;
    record.fromCount = 0;
    record.fromFields = CharSpanC();
    // A list never asked for is written as it was read.
    if (storedFrom) {
        record.ReadFrom(CharSpanC(storedFrom, storedFromLength));
        record.flags |= IndexRecordC::HAS_FROM;
    } else if (from) {
        StoreAddresses(from, record);
        record.flags |= IndexRecordC::HAS_FROM;
    }
}

void MsgC::TakeIndexRecord(const IndexRecordC& record)
{
    extent.headerOffset = record.headerOffset;
    extent.headerBytes = record.headerBytes;
    extent.headerLines = record.headerLines;
    extent.bodyOffset = record.bodyOffset;
    extent.externalHeaders = record.Has(IndexRecordC::EXTERNAL_HEADERS);
    extent.externalBody = record.Has(IndexRecordC::EXTERNAL_BODY);
    body.LetGo();
    headersDropped = true;
    date = static_cast<time_t>(record.date);
    droppedDate = nullptr;
    droppedDateLength = 0;
    if (record.Has(IndexRecordC::HAS_DATE_TEXT))
        KeepDroppedDate(record.read.dateText);
    // The three in one block of the folder's pool: the separator line is
    // the record's own, empty for storage without one.
    CharSpanC key;
    if (record.Has(IndexRecordC::HAS_THREAD_KEY))
        key = MsgTextsC::Present(record.read.threadKey);
    texts.SetAllIn(ListPool(), MsgTextsC::Present(record.read.id), key,
                   MsgTextsC::Present(record.read.separator));
    // Most subjects are their own thread key: the key's bytes in the block
    // serve as the subject too, which the pool keeps as long as a copy of
    // its own (a later Set leaves a block of the pool where it is).
    const CharSpanC& subject = record.read.subject;
    if (key.data && key.length == subject.length &&
        (key.length == 0 || std::memcmp(key.data, subject.data, key.length) == 0)) {
        droppedSubject = texts.Get(MsgTextsC::THREAD_KEY).data;
        droppedSubjectLength = subject.length;
    } else {
        KeepDroppedSubject(subject);
    }
    // A record read from a line keeps the list as the line held it.
    if (record.Has(IndexRecordC::HAS_FROM) && record.fromFields.data) {
        storedFrom = ListPool().Keep(record.fromFields);
        storedFromLength = record.fromFields.length;
    } else if (record.Has(IndexRecordC::HAS_FROM)) {
        from = RebuiltAddresses(record);
    }
    TakeIndexCounts(record.status, record.bodyBytes, record.bodyLines);
}
