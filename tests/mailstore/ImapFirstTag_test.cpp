// The tag counter is process-wide, and the other cases of the program use it
// first: the case runs in a process of its own, started afresh.
#include "mailstore/ImapServerC.h"

#include "ImapPeers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

// Ends the process with status 0 when the first commands had the first tags,
// else with 1 after writing what the server received.
static void TalkFirst()
{
    ScriptedPeer peer;
    peer.Send("* PREAUTH hi\r\n").Receive().Send("$T OK\r\n").Receive().Send("$T OK\r\n");
    if (!peer.Start())
        _exit(2);
    ImapServerC* server = FindImapServer(peer.address.c_str());
    if (!server->connected)
        _exit(3);
    CloseImapServers();
    std::string received = peer.Received();
    std::fprintf(stderr, "%s", received.c_str());
    _exit(received == "QRV0 CAPABILITY\r\nQRV1 LOGOUT\r\n" ? 0 : 1);
}

TEST(ImapFirstTag, TheFirstCommandOfTheProcessIsTaggedQRV0)
{
    // A forked child would inherit the counter; this style executes the
    // program again.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(TalkFirst(), ::testing::ExitedWithCode(0), "");
}
