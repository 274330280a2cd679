// A message's record in its folder's index file: written from what the
// message list holds, and taken back instead of a header block.
#include "mailstore/MsgC.h"

#include "content/AddressC.h"
#include "mailstore/IndexRecordC.h"

// Whether two address lists hold the same addresses, names and texts.
static bool SameAddresses(const AddressC* one, const AddressC* other)
{
    for (; one && other; one = one->next, other = other->next) {
        StringC oneName, otherName;
        if (one->name)
            one->name->GetText(oneName);
        if (other->name)
            other->name->GetText(otherName);
        if ((one->name == nullptr) != (other->name == nullptr) ||
            CharSpanC(oneName).Compare(otherName) != 0 ||
            CharSpanC(one->text).Compare(other->text) != 0 ||
            one->address.Compare(other->address) != 0 || one->mailbox.Compare(other->mailbox) != 0 ||
            one->site.Compare(other->site) != 0)
            return false;
    }
    return !one && !other;
}

// Whether an address's text is cut from a list of such texts as it stands:
// nothing in it can end an item or open a group, a comment or an escape.
static bool CutAsItStands(const StringC& text)
{
    if (text.length == 0)
        return false;
    for (unsigned i = 0; i < text.length; ++i) {
        switch (text.data[i]) {
        case ',':
        case ';':
        case ':':
        case '(':
        case '\\':
        case '\n':
        case '\r':
            return false;
        default:
            break;
        }
    }
    return true;
}

// The list's addresses as cut from their lines, joined so that a parse
// cuts them again as they were; false when the parse would give another
// list (an empty address, a group left empty), which is then read again
// from the header block.  Texts that a parse cannot cut otherwise are not
// parsed to prove it.
static bool StoreAddresses(const AddressC* list, StringC& out)
{
    out.Clear();
    bool plain = true;
    for (const AddressC* address = list; address; address = address->next) {
        if (address != list)
            out += ", ";
        out += address->text;
        plain = plain && CutAsItStands(address->text);
    }
    if (plain)
        return true;
    AddressC again{CharSpanC(out)};
    return SameAddresses(list, &again);
}

void MsgC::FillIndexRecord(IndexRecordC& record)
{
    record.status = status;
    record.bodyBytes = BodyBytes();
    record.bodyLines = BodyLines();
    record.id = messageId;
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
    if (threadKey.data) {
        record.threadKey = threadKey;
        record.flags |= IndexRecordC::HAS_THREAD_KEY;
    }
    record.separator.Clear();
    record.fromItems.Clear();
    if (from)
        record.flags |= StoreAddresses(from, record.fromItems) ? IndexRecordC::HAS_FROM
                                                               : IndexRecordC::READ_BLOCK;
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
    KeepDroppedSubject(record.subject);
    droppedDate = nullptr;
    droppedDateLength = 0;
    if (record.Has(IndexRecordC::HAS_DATE_TEXT))
        KeepDroppedDate(record.dateText);
    if (record.Has(IndexRecordC::HAS_THREAD_KEY)) {
        threadKey = record.threadKey;
        if (!threadKey.data)
            threadKey = "";
    }
    messageId = record.id;
    if (record.Has(IndexRecordC::HAS_FROM))
        from = new AddressC(CharSpanC(record.fromItems));
    TakeIndexCounts(record.status, record.bodyBytes, record.bodyLines);
}
