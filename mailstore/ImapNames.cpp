/*
 * Tells IMAP folder names from others and splits them into server, mailbox and host. The two
 * patterns are compiled once and shared by the calls; a match leaves its registers in the pattern
 * object, so they are read right after the match that filled them.
 */
#include "mailstore/ImapNames.h"

#include "foundation/RegexC.h"
#include "mailstore/FolderBasicsC.h"
#include "mailstore/StoreSettingsC.h"

static RegexC* serverPattern = nullptr;
static RegexC* inboxPattern = nullptr;

void InitImapNames()
{
    if (serverPattern)
        return;
    // "{host}box" gives "host" and "box"; empty braces do not match.
    serverPattern = new RegexC("{\\([^{}]+\\)}\\(.*\\)");
    inboxPattern = new RegexC("\\(INBOX.*\\)");
}

// Matches the server pattern at the start of the name; its registers then
// hold the server (1) and the mailbox (2).
static bool HasServerPart(const StringC& name)
{
    InitImapNames();
    return serverPattern->Match(name, 0) >= 0;
}

bool IsImapName(const StringC& name)
{
    if (!StoreSettings().UsingImap())
        return false;
    if (!FolderBasics().UsingLocal())
        return true;
    InitImapNames();
    return HasServerPart(name) || inboxPattern->Match(name, 0) >= 0;
}

StringC ImapServerName(const StringC& name)
{
    if (HasServerPart(name))
        return StringC(name.Span((*serverPattern)[1]));
    return StoreSettings().ImapServer();
}

StringC ImapMailboxName(const StringC& name)
{
    if (HasServerPart(name))
        return StringC(name.Span((*serverPattern)[2]));
    return name;
}

StringC ImapServerHost(const StringC& server, bool& implicitTls)
{
    static const CharSpanC port(":993");
    implicitTls = false;
    // A server named just ":993" has no host before the port and comes back whole.
    if (server.length <= port.length || !server.EndsWith(port, server.length - 1))
        return server;
    CharSpanC host = server.Span(0, server.length - port.length);
    // "[::1]:993" leaves "[::1]" here, and without its brackets "::1".
    if (host.length > 2 && host.StartsWith('[') && host.data[host.length - 1] == ']') {
        implicitTls = true;
        return StringC(host(1, host.length - 2));
    }
    // An IPv6 address without brackets may end in any group.
    if (host.Find(':'))
        return server;
    implicitTls = true;
    return StringC(host);
}
