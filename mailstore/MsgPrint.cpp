// A message printed for tracing.
#include "mailstore/MsgC.h"

#include "content/AddressC.h"
#include "content/HeaderC.h"
#include "content/MimeCodes.h"
#include "content/MsgListC.h"
#include "foundation/ProcessSwitches.h"

#include <iostream>

// A null message prints nothing, not even a line end.
void MsgListTraitsC::Print(std::ostream& out, const MsgC* message)
{
    if (message)
        message->Print(out);
}

void MsgC::Print(std::ostream& out) const
{
    // Asked once, so that both detailed sections below are printed or left out together.
    bool detail = Debug2();
    if (detail) {
        out << "........................................\n";
        for (HeaderC* header = Headers(); header; header = header->next) {
            header->Print(out);
            out << '\n';
        }
        out << "........................................\n";
    }
    // The label and the line end are written for a null list too, so a missing field shows as a
    // bare label.
    auto printList = [&out](const char* label, const AddressC* list) {
        out << label;
        if (list)
            list->Print(out);
        out << '\n';
    };
    printList("  From: ", From());
    printList("    To: ", To());
    printList("    Cc: ", Cc());
    if (detail) {
        printList("   Reply-To: ", ReplyTo());
        printList("Return-Path: ", ReturnPath());
        printList("     Sender: ", Sender());
        // A null char pointer must not reach the stream, so a message without a thread key prints
        // an empty one; the date below is guarded the same way.
        out << "     Thread: " << (ThreadKey() ? ThreadKey() : "") << '\n';
    }
    StringC dateText;
    if (HeaderValC* value = HeaderValue("Date"))
        value->GetText(dateText);
    out << "  Date: " << (dateText.data ? dateText.data : "") << "\nStatus: ";
    // The order here is the order of the output, and each name brings its own trailing space. The
    // bits are tested independently: a status of MSG_READ and MSG_CHANGED prints "Read Changed ".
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
    // These two words come from the body part's kind and encoding, not from the status bits.
    if (body->kind != CT_TEXT_PLAIN)
        out << "Not-plain ";
    // Only these four encodings count as encoded; a body with another one gets no word.
    if (body->encoding == ENC_BASE64 || body->encoding == ENC_BINHEX ||
        body->encoding == ENC_QUOTED_PRINTABLE || body->encoding == ENC_UUENCODE)
        out << "Encoded ";
    out << '\n';
    body->Print(out);
}
