// Before any X header: X's macros (None, Status) clash with its names.
#include "mailstore/MsgC.h"

#include "app/MsgItemC.h"

#include "app/MsgItemPictures.h"
#include "content/AddressC.h"
#include "mailstore/StoreAppHostC.h"
#include "prefs/SummaryPrefC.h"

#include <charconv>
#include <ctime>
#include <string>

MsgItemC::MsgItemC(MsgC* message) : msg(message)
{
    DeferFields();
    if (!StoreAppHost().Exiting())
        SetPixmaps(nullptr, MsgStatusPicture(*msg));
}

MsgItemC::~MsgItemC()
{
    if (prevInThread)
        prevInThread->nextInThread = nextInThread;
    if (nextInThread)
        nextInThread->prevInThread = prevInThread;
}

void MsgItemC::LinkAfter(MsgItemC* previous)
{
    prevInThread = previous;
    if (previous)
        previous->nextInThread = this;
}

// ---- Texts.

// An address's display name when it has one, else the address proper.
static const StringC& ShownText(const MsgC::SenderC& address)
{
    return address.name.length > 0 ? address.name : address.address;
}

void MsgItemC::AddressText(const AddressC* address, StringC& out)
{
    static MsgC::SenderC first;
    out.Clear();
    if (MsgC::FirstAddress(address, first))
        out = ShownText(first);
}

void MsgItemC::SenderText(MsgC* message, StringC& out)
{
    // Kept from row to row, as the row's texts are.
    static MsgC::SenderC sender, recipient;
    if (!message->FirstSender(sender)) {
        out = "Unknown";
        return;
    }
    // The To list only for the user's own mail: it may need the header
    // lines read again.
    if (IsMyAddress(sender.address) && MsgC::FirstAddress(message->To(), recipient)) {
        out = "TO ";
        out += ShownText(recipient);
        return;
    }
    out = ShownText(sender);
}

void MsgItemC::DateText(MsgC* message, StringC& out)
{
    out.Clear();
    const StringC& format = SummaryPrefs().dateFormat;
    // The header's text goes to out; a formatted date takes its place.
    bool hasHeader = message->GetDateText(out);
    // A date the header did not give (-1), or no header at all, is shown
    // as the header has it rather than as the start of the epoch.
    time_t date = message->Date();
    if (!hasHeader) {
        out = "[No date]";
        return;
    }
    if (format.length == 0 || date < 0)
        return;
    char buffer[128];
    struct tm local;
    if (localtime_r(&date, &local)) {
        size_t length = strftime(buffer, sizeof buffer, format.data, &local);
        if (length > 0)
            out = buffer;
    }
}

const StringC* MsgItemC::AddressSortText(SortAddress which)
{
    bool to = which == SortAddress::To;
    if (!sortTexts)
        sortTexts.reset(new SortTextsC);
    std::unique_ptr<StringC>& kept = to ? sortTexts->to : sortTexts->sender;
    if (!kept) {
        kept.reset(new StringC);
        static MsgC::SenderC first;
        if (to ? MsgC::FirstAddress(msg->To(), first) : msg->FirstSender(first))
            *kept = ShownText(first);
    }
    // The display text of an address is never empty: the address stands
    // in for a missing name.
    return kept->length > 0 ? kept.get() : nullptr;
}

// The decimal text of a number, for the counting columns (a formatted
// print costs more than the rest of a row's texts).
static const char* NumberText(long value, char (&buffer)[24])
{
    *std::to_chars(buffer, buffer + sizeof buffer - 1, value).ptr = '\0';
    return buffer;
}

// A folded header keeps the tab that began its next line, and an encoded
// word may decode to any byte; in a row a control character would show as
// the font's picture of it.
static void BlankControls(StringC& text)
{
    for (unsigned i = 0; i < text.length; ++i) {
        unsigned char c = text.data[i];
        if (c < 0x20 || c == 0x7f)
            text.data[i] = ' ';
    }
}

// The seven texts of a row in column order, a hidden column's empty.
// They point into buffers kept from row to row, and never shrunk: a
// folder's rows are measured in one go, and fresh buffers for each cost
// more than its texts.  They last until the next row's.
namespace {

class RowTextsC {
public:
    explicit RowTextsC(MsgC* message);

    CharSpanC texts[COLUMN_COUNT];

private:
    char number[24], lines[24], bytes[24];
};

}  // namespace

RowTextsC::RowTextsC(MsgC* msg)
{
    const SummaryPrefC& prefs = SummaryPrefs();
    for (CharSpanC& text : texts)
        text = CharSpanC("", 0);
    auto put = [&](int column, const CharSpanC& text) {
        int position = prefs.columnIndex[column];
        if (position >= 0 && position < COLUMN_COUNT && prefs.columns[position].visible)
            texts[position] = text;
    };
    static StringC status(128), sender(128), subject(128), date(128);
    put(COLUMN_NUMBER, NumberText(msg->Number(), number));
    status.Clear();
    msg->StatusLetters(status);
    put(COLUMN_STATUS, status);
    MsgItemC::SenderText(msg, sender);
    BlankControls(sender);
    put(COLUMN_SENDER, sender);
    subject.Clear();
    msg->GetSubject(subject);
    BlankControls(subject);
    put(COLUMN_SUBJECT, subject);
    MsgItemC::DateText(msg, date);
    put(COLUMN_DATE, date);
    put(COLUMN_LINES, NumberText(msg->BodyLines(), lines));
    put(COLUMN_BYTES, NumberText(msg->BodyBytes(), bytes));
}

void MsgItemC::MakeFields()
{
    RowTextsC made(msg);
    TakeFields(made.texts, COLUMN_COUNT);
}

void MsgItemC::UseFieldTexts(const FieldTextsUseT& use) const
{
    if (!FieldsDeferred()) {
        VItemC::UseFieldTexts(use);
        return;
    }
    RowTextsC made(msg);
    use(made.texts, COLUMN_COUNT);
}

void MsgItemC::LoadFields()
{
    sortTexts.reset();
    DeferFields();
    CallCallbackChain(Chain::FieldsChanged);
}

void MsgItemC::UpdateStatus()
{
    if (StoreAppHost().Exiting())
        return;
    // Texts not made yet are made with the new status; what was measured
    // of them may have changed.
    if (FieldsDeferred()) {
        CallCallbackChain(Chain::FieldsChanged);
        SetPixmaps(nullptr, MsgStatusPicture(*msg));
        return;
    }
    const SummaryPrefC& prefs = SummaryPrefs();
    auto visible = [&](int column) {
        int position = prefs.columnIndex[column];
        return position >= 0 && position < COLUMN_COUNT && prefs.columns[position].visible;
    };
    if (visible(COLUMN_STATUS)) {
        StringC letters;
        msg->StatusLetters(letters);
        SetField(prefs.columnIndex[COLUMN_STATUS], letters.data);
    }
    SetPixmaps(nullptr, MsgStatusPicture(*msg));
    if (visible(COLUMN_NUMBER))
        SetField(prefs.columnIndex[COLUMN_NUMBER], std::to_string(msg->Number()).c_str());
}

// ---- Status.

bool MsgItemC::IsViewed() const
{
    return msg->IsSet(MSG_VIEWED);
}
bool MsgItemC::IsDeleted() const
{
    return msg->IsSet(MSG_DELETED);
}
bool MsgItemC::IsFiltered() const
{
    return msg->IsSet(MSG_FILTERED);
}
bool MsgItemC::IsForwarded() const
{
    return msg->IsSet(MSG_FORWARDED);
}
bool MsgItemC::IsMime() const
{
    return msg->IsSet(MSG_MIME);
}
bool MsgItemC::IsNew() const
{
    return msg->IsSet(MSG_NEW);
}
bool MsgItemC::IsPartial() const
{
    return msg->IsSet(MSG_PARTIAL);
}
bool MsgItemC::IsPrinted() const
{
    return msg->IsSet(MSG_PRINTED);
}
bool MsgItemC::IsRead() const
{
    return msg->IsSet(MSG_READ);
}
bool MsgItemC::IsReplied() const
{
    return msg->IsSet(MSG_REPLIED);
}
bool MsgItemC::IsResent() const
{
    return msg->IsSet(MSG_RESENT);
}
bool MsgItemC::IsSaved() const
{
    return msg->IsSet(MSG_SAVED);
}
bool MsgItemC::IsUnread() const
{
    return !msg->IsSet(MSG_READ);
}

void MsgItemC::SetBit(uint32_t bit)
{
    if (msg->IsSet(bit))
        return;
    msg->SetStatus(bit, StatusStore::Write);
    UpdateStatus();
}

void MsgItemC::ClearBit(uint32_t bit)
{
    if (!msg->IsSet(bit))
        return;
    msg->ClearStatus(bit, StatusStore::Write);
    UpdateStatus();
}

void MsgItemC::SetDeleted()
{
    SetBit(MSG_DELETED);
}
void MsgItemC::SetFiltered()
{
    SetBit(MSG_FILTERED);
}
void MsgItemC::SetForwarded()
{
    SetBit(MSG_FORWARDED);
}
void MsgItemC::SetNew()
{
    SetBit(MSG_NEW);
}
void MsgItemC::SetPrinted()
{
    SetBit(MSG_PRINTED);
}
void MsgItemC::SetRead()
{
    SetBit(MSG_READ);
}
void MsgItemC::SetReplied()
{
    SetBit(MSG_REPLIED);
}
void MsgItemC::SetResent()
{
    SetBit(MSG_RESENT);
}
void MsgItemC::SetSaved()
{
    SetBit(MSG_SAVED);
}
void MsgItemC::SetViewed()
{
    SetBit(MSG_VIEWED);
}
void MsgItemC::ClearDeleted()
{
    ClearBit(MSG_DELETED);
}
void MsgItemC::ClearFiltered()
{
    ClearBit(MSG_FILTERED);
}
void MsgItemC::ClearForwarded()
{
    ClearBit(MSG_FORWARDED);
}
void MsgItemC::ClearNew()
{
    ClearBit(MSG_NEW);
}
void MsgItemC::ClearPrinted()
{
    ClearBit(MSG_PRINTED);
}
void MsgItemC::ClearRead()
{
    ClearBit(MSG_READ);
}
void MsgItemC::ClearReplied()
{
    ClearBit(MSG_REPLIED);
}
void MsgItemC::ClearResent()
{
    ClearBit(MSG_RESENT);
}
void MsgItemC::ClearSaved()
{
    ClearBit(MSG_SAVED);
}
void MsgItemC::ClearViewed()
{
    ClearBit(MSG_VIEWED);
}
