// Kept in a program of its own: the tag counter is process-wide.
#include "mailstore/ImapServerC.h"

#include "ImapPeers.h"

#include <gtest/gtest.h>

TEST(ImapFirstTag, TheFirstCommandOfTheProcessIsTaggedQRV0)
{
    ScriptedPeer peer;
    peer.Send("* PREAUTH hi\r\n").Receive().Send("$T OK\r\n").Receive().Send("$T OK\r\n");
    ASSERT_TRUE(peer.Start());
    ImapServerC* server = FindImapServer(peer.address.c_str());
    ASSERT_TRUE(server->connected);
    CloseImapServers();
    EXPECT_EQ(peer.Received(), "QRV0 CAPABILITY\r\nQRV1 LOGOUT\r\n");
}
