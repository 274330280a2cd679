/*
 * Gathers the alert texts out of server replies and reports them as one warning. Take counts each
 * alert but keeps the text of the first maxShown only; Show builds the message from these, clears
 * the state and reports it.
 */
#include "mailstore/ImapAlertsC.h"

#include "foundation/MessageReporterC.h"
#include "mailstore/ImapReplies.h"

bool ImapAlertsC::Take(const StringC& reply, bool encrypted)
{
    StringC alert;
    if (!ImapAlertText(reply, alert))
        return false;
    // One alert that came without encryption marks the whole batch as unverified until the next
    // Show.
    if (!encrypted)
        unverified = true;
    // The count runs on past maxShown so that Show can name the rest: 23 alerts end in "(and 3
    // more alerts)".
    if (count++ >= maxShown)
        return true;
    if (lines.length > 0)
        lines += '\n';
    if (alert.length <= maxShownLength) {
        lines += ImapShownText(alert);
        return true;
    }
    // Cut before a character, not inside one (UTF-8).
    unsigned cut = maxShownLength;
    // If byte 300 is the second byte of a two-byte character, cut becomes 299 and the whole
    // character is left out.
    while (cut > 0 && (static_cast<unsigned char>(alert.data[cut]) & 0xc0) == 0x80)
        cut--;
    lines += ImapShownText(alert.Span(0, cut));
    lines += "...";
    return true;
}

void ImapAlertsC::Show(const StringC& host)
{
    if (count == 0)
        return;
    StringC text = unverified ? "Unverified: the connection to the IMAP server on host " + host +
                                    "\nis not encrypted, so anyone on the way could have "
                                    "written this.\nThe server says:\n\n"
                              : "The IMAP server on host " + host + " says:\n\n";
    text += lines;
    if (count > maxShown) {
        text += "\n\n(and ";
        text += count - maxShown;
        text += " more alerts)";
    }
    // The state is cleared before the report, so an alert taken while the message is up starts a
    // new batch.
    lines.Clear();
    count = 0;
    unverified = false;
    ReportMessage(text.data, WARNING_MESSAGE);
}
