// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/StatusTermC.h"

#include "app/MsgItemC.h"
#include "app/PatternTermC.h"

namespace {

// Ties one status bit to its label and to the row method that tests it, so a new status needs just
// one more entry in the table.
struct StatusKindC {
    uint32_t bit;
    const char* name;
    bool (MsgItemC::*test)() const;
};

const StatusKindC kinds[] = {
    {MSG_NEW, "New", &MsgItemC::IsNew},
    {MSG_READ, "Read", &MsgItemC::IsRead},
    {MSG_DELETED, "Deleted", &MsgItemC::IsDeleted},
    {MSG_SAVED, "Saved", &MsgItemC::IsSaved},
    {MSG_REPLIED, "Replied to", &MsgItemC::IsReplied},
    {MSG_FORWARDED, "Forwarded", &MsgItemC::IsForwarded},
    {MSG_RESENT, "Resent", &MsgItemC::IsResent},
    {MSG_PRINTED, "Printed", &MsgItemC::IsPrinted},
    {MSG_FILTERED, "Filtered", &MsgItemC::IsFiltered},
    {MSG_MIME, "MIME format", &MsgItemC::IsMime},
};

// Gives null for a bit that is not in the table; both callers check for that. The bit must equal
// an entry's exactly, so two bits combined find nothing.
const StatusKindC* KindOf(uint32_t bit)
{
    for (const StatusKindC& kind : kinds)
        if (kind.bit == bit)
            return &kind;
    return nullptr;
}

}  // namespace

const char* StatusTermC::StatusName(uint32_t bit)
{
    const StatusKindC* kind = KindOf(bit);
    return kind ? kind->name : "";
}

// The row must really be a MsgItemC, as the cast is unchecked. A term with an unknown bit matches
// no row.
bool StatusTermC::Matches(void* row)
{
    const StatusKindC* kind = KindOf(bit);
    return kind && (static_cast<MsgItemC*>(row)->*(kind->test))();
}

Widget StatusTermC::CreateLabel(Widget parent, ArgList args, Cardinal count)
{
    return CreateTermLabel(parent, "statusLabel", "Status is ", StatusName(bit), args, count);
}
