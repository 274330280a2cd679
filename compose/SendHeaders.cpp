/*
 * Assembles the header lines of an outgoing message in a fixed order: the date, the sender's own
 * lines, the recipients, the Other text, then subject, threading and mailer lines. BuildHeaders
 * stops at the first line that fails, so the lists may then hold part of a block. A resend takes a
 * shorter path on which the added names get a "Resent-" prefix and bodyHeaders is not touched. For
 * the other kinds MoveContentLines comes last, since it sorts the finished list.
 */
#include "compose/SendHeaders.h"

#include "compose/HeaderLines.h"
#include "compose/ParamText.h"
#include "compose/ProgramVersion.h"
#include "compose/ReplyReferences.h"
#include "compose/SendSettingsC.h"
#include "content/MailDate.h"
#include "content/MailIdentityC.h"
#include "content/MailText.h"
#include "content/UniqueId.h"
#include "foundation/MessageReporterC.h"

namespace {

bool StartsWithName(const CharSpanC& line, const char* name)
{
    return HeaderLineIs(line, name) && line.Find(':');
}

// A To line of the Other text stands in for the To field's line.
bool OtherHasTo(const StringC& other)
{
    for (const StringC& line : SplitHeaderText(other))
        if (StartsWithName(line, "To"))
            return true;
    return false;
}

// Every Other line must be "name: value" with a name of printable
// characters other than the colon (RFC 5322, 2.2).
bool HasName(const StringC& line)
{
    const char* colon = line.Find(':');
    if (!colon || colon == line.data)
        return false;
    // Blanks, control characters, DEL and 8-bit bytes are refused, so "My Field: x" fails at its
    // blank.
    for (const char* p = line.data; p < colon; ++p)
        if (static_cast<unsigned char>(*p) <= ' ' || static_cast<unsigned char>(*p) >= 127)
            return false;
    return true;
}

void ReportNameless(const StringC& line)
{
    StringC text("Header line without a name: ");
    text += VisibleText(line);
    ReportMessage(text.data, ERROR_MESSAGE);
}

// Adds the "Resent-" form of a user's line. A line with a name not listed here is passed over and
// still counts as success, so it does not stop the resend.
bool AddResentLine(const StringC& line, StringListC& headers)
{
    if (HeaderLineIs(line, "Cc") || HeaderLineIs(line, "To"))
        return AddHeaderLine("Resent-" + line, headers, true);
    for (const char* name : {"Date", "From", "Message-id", "Reply-to", "Sender"})
        if (HeaderLineIs(line, name))
            return AddHeaderLine("Resent-" + line, headers, false);
    return true;
}

bool AddOtherLines(const StringC& other, bool resend, StringListC& headers)
{
    for (const StringC& line : SplitHeaderText(other)) {
        if (!HasName(line)) {
            ReportNameless(line);
            return false;
        }
        // Bcc and Fcc lines count as handled without being added, which keeps them out of the
        // header that recipients see.
        bool ok = resend ? AddResentLine(line, headers)
                         : HeaderLineIs(line, "Bcc") || HeaderLineIs(line, "Fcc") ||
                               AddHeaderLine(line, headers, false);
        if (!ok)
            return false;
    }
    return true;
}

// The Content- lines leave the header list for the body's list, which
// gets text/plain when none of them gave a type.
void MoveContentLines(StringListC& headers, StringListC& bodyHeaders)
{
    bool typed = false;
    // Walking backwards keeps a removal from shifting the lines still to be visited. The moved
    // lines therefore reach bodyHeaders in reverse order.
    for (unsigned i = headers.count; i > 0; --i) {
        const StringC& line = *headers[i - 1];
        // A Status line is dropped altogether, not moved.
        if (line.StartsWith("Status:", 7, 0, false)) {
            headers.Remove(i - 1);
        } else if (line.StartsWith("Content-", 8, 0, false)) {
            if (line.StartsWith("Content-type:", 13, 0, false))
                typed = true;
            bodyHeaders.Append(line);
            headers.Remove(i - 1);
        }
    }
    if (!typed)
        AddHeaderLine("Content-Type: text/plain\n", bodyHeaders, false);
}

// The user's own lines: a From line of the configured name and the own
// address, and a new Message-ID.  Lines of the Other text replace them.
bool AddOwnLines(StringListC& headers)
{
    StringC id;
    MakeUniqueId(id);
    return AddHeaderLine(FromLine(TheSendSettings().fullName, OwnAddress()), headers, false) &&
           AddHeaderLine("Message-ID: <" + id + ">", headers, false);
}

StringC MailerLine()
{
    StringC line("X-Mailer: ");
    line += programName;
    line += " ";
    line += programVersion;
    const StringC& tag = TheSendSettings().xMailerTagLine;
    if (tag.length) {
        line += " ";
        line += OneLine(tag);
    }
    return line;
}

}  // namespace

bool BuildHeaders(const CompositionC& c, const RecipientsC& r, SendHostC& host,
                  StringListC& headers, StringListC& bodyHeaders)
{
    StringC subject = OneLine(c.subject);
    subject.Trim();
    // Only a comment report must have a subject; the other kinds simply go without the line when
    // trimming leaves nothing.
    if (c.kind == SendKind::Comment && !subject.length) {
        host.MarkSubjectInvalid();
        ReportMessage("Please enter a subject", ERROR_MESSAGE);
        return false;
    }
    bool resend = c.kind == SendKind::Resend;
    // Empty unless resending, so the same statements below give "Date: " or "Resent-Date: ".
    StringC prefix(resend ? "Resent-" : "");
    if (!AddHeaderLine(prefix + "Date: " + CurrentDateString(), headers, false))
        return false;
    if (!resend && !AddOwnLines(headers))
        return false;
    // RFC 5322, 3.6.6: each resent block names who resent it; a From line
    // of the Other text takes its place.
    if (resend &&
        !AddHeaderLine("Resent-" + FromLine(TheSendSettings().fullName, OwnAddress()), headers,
                       false))
        return false;
    if (r.toHeader.length && !OtherHasTo(r.otherText) &&
        !AddHeaderLine(prefix + "To: " + r.toHeader, headers, true))
        return false;
    if (r.ccHeader.length && !AddHeaderLine(prefix + "Cc: " + r.ccHeader, headers, true))
        return false;
    // This has to follow AddOwnLines, since a From line given here is meant to take the place of
    // the one made there.
    if (!AddOtherLines(r.otherText, resend, headers))
        return false;
    // A resend ends here, without new Subject, threading, X-Mailer or MIME-Version lines.
    if (resend)
        return true;
    if (subject.length && !AddHeaderLine("Subject: " + subject, headers, false))
        return false;
    if (c.kind == SendKind::Reply && c.inReplyTo.length &&
        !AddHeaderLine("In-Reply-To: " + OneLine(c.inReplyTo), headers, false))
        return false;
    // Only a reply refers to a parent. The text is empty when the parent gave no usable id, and
    // then no References line is added.
    StringC references = c.kind == SendKind::Reply
                             ? ReplyReferences(c.parentReferences, c.parentInReplyTo,
                                               c.parentMessageId)
                             : StringC();
    if (references.length && !AddHeaderLine("References: " + references, headers, false))
        return false;
    if (!AddHeaderLine(MailerLine(), headers, false))
        return false;
    if (!AddHeaderLine("MIME-Version: 1.0\n", headers, false))
        return false;
    // By now the Other lines are in the list, so a Content-Type among them is found and keeps the
    // text/plain default away.
    MoveContentLines(headers, bodyHeaders);
    return true;
}
