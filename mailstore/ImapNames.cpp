#include "mailstore/ImapNames.h"

#include "foundation/RegexC.h"
#include "mailstore/MailStoreHostC.h"

static RegexC* serverPattern = nullptr;

void InitImapNames()
{
    if (serverPattern)
        return;
    serverPattern = new RegexC("{\\([^{}]+\\)}\\(.*\\)");
}

StringC ImapServerName(const StringC& name)
{
    InitImapNames();
    if (serverPattern->Match(name, 0) >= 0)
        return StringC(name.Span((*serverPattern)[1]));
    return MailStoreHost().ImapServer();
}

StringC ImapMailboxName(const StringC& name)
{
    InitImapNames();
    if (serverPattern->Match(name, 0) >= 0)
        return StringC(name.Span((*serverPattern)[2]));
    return name;
}
