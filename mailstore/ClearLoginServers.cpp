/*
 * Keeps one process-wide record of hosts: a lookup joins the resource's servers with those agreed
 * to in this run, and an acceptance adds the host, then writes the joined list to the database and
 * the file.
 */
#include "mailstore/ClearLoginServers.h"

#include "content/MailText.h"
#include "foundation/StringListC.h"
#include "mailstore/AppResources.h"
#include "mailstore/PrefC.h"

namespace {

const char resource[] = "imapClearLoginServers";

class ClearLoginServersC : public PrefC {
public:
    // Servers agreed to in this run, which a run without a resource
    // database keeps only here.
    StringListC agreed;

    // The servers of the resource and of this run, blank-separated.
    StringC Servers() const
    {
        StringListC servers;
        // With "a b" in the resource and b and c agreed to in this run, the text becomes "a b c".
        servers.AllowDuplicates(false);
        ExtractList(GetAppStringResource(resource, ""), servers, " \t");
        for (unsigned i = 0; i < agreed.Size(); i++)
            servers.Add(*agreed[i]);
        StringC text;
        for (unsigned i = 0; i < servers.Size(); i++) {
            if (i > 0)
                text += ' ';
            text += *servers[i];
        }
        return text;
    }

    bool WriteDatabase() override
    {
        StoreString(resource, Servers());
        return true;
    }
    bool WriteFile() override
    {
        return PutToFile([this] { PutString(resource, Servers()); });
    }
};

ClearLoginServersC& Record()
{
    static ClearLoginServersC record;
    return record;
}

}  // namespace

bool ClearLoginAccepted(const StringC& host)
{
    StringListC servers;
    ExtractList(Record().Servers(), servers, " ");
    return servers.Includes(host);
}

bool AcceptClearLogin(const StringC& host)
{
    // This comes first because both writes take their text from Servers(), which reads this list.
    Record().agreed.Add(host);
    Record().WriteDatabase();
    return Record().WriteFile();
}
