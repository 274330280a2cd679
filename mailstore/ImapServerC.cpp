/*
 * Keeps the list of live connections and ties each one's lifetime to it. The constructor connects
 * and, when that works, joins the list; the destructor logs out, leaves the list and tells the
 * watching folders. FindImapServer searches it by host before making a connection.
 */
#include "mailstore/ImapServerC.h"

#include "foundation/PtrList2.h"
#include "mailstore/ImapWatcherC.h"
#include "mailstore/LoginCache.h"

#include <vector>

namespace {

PtrList2* registry = nullptr;

}  // namespace

ImapServerC* FindImapServer(const StringC& host)
{
    if (registry) {
        for (unsigned i = 0; i < registry->Size(); i++) {
            ImapServerC* server = static_cast<ImapServerC*>((*registry)[i]);
            if (server->host.Equals(host))
                return server;
        }
    }
    // A connection that fails is returned unlisted, so the next call for this host tries afresh.
    return new ImapServerC(host);
}

void CloseImapServers()
{
    if (!registry)
        return;
    // Each destructor removes its own entry, which is what ends this loop.
    while (registry->Size() > 0)
        delete static_cast<ImapServerC*>((*registry)[registry->Size() - 1]);
    delete registry;
    registry = nullptr;
}

ImapServerC::ImapServerC(const StringC& hostName)
    : ImapTransportC(hostName), protocolLevel(4), connected(false), connecting(false),
      findRefused(false)
{
    connected = Connect();
    if (connected) {
        Capability();
        if (!registry)
            registry = new PtrList2;
        registry->Append(this);
    }
}

ImapServerC::~ImapServerC()
{
    if (connected) {
        StringListC replies;
        Logout(replies);
    }
    if (registry)
        registry->Remove(static_cast<const void*>(this));
    // Iterates over a copy, so a folder may unwatch while it is being told.
    for (ImapWatcherC* folder : std::vector<ImapWatcherC*>(watchers))
        folder->ConnectionGone();
    Disconnect();
    ClearSecret(password);
}

bool ImapServerC::IsRegistered() const
{
    return registry && registry->Includes(static_cast<const void*>(this));
}
