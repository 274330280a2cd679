// How fast an IMAP folder scans a mailbox of 10,000 messages on a private
// Dovecot: the SELECT and the pipelined fetch of every message's flags,
// size and header block, with the header lines parsed.  Prints messages
// per second (median of three scans after one that warms the server's
// index); asserts nothing.  Without Dovecot (or the rights to start it)
// it says so and exits 0.
#include "mailstore/ImapFolderC.h"
#include "tests/mailstore/ImapPeers.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

static const int messageCount = 10000;

static std::string Mailbox()
{
    std::string mbox;
    mbox.reserve(static_cast<size_t>(messageCount) * 1400);
    std::string body;
    for (int line = 0; line < 12; line++)
        body += "A line of the message body, long enough to look like mail text.\n";
    for (int n = 1; n <= messageCount; n++) {
        std::string number = std::to_string(n);
        mbox += "From sender" + number +
                "@example.org Mon Jan  1 00:00:00 2024\n"
                "Return-Path: <sender" +
                number +
                "@example.org>\n"
                "Received: from mail.example.org (mail.example.org [192.0.2.1])\n"
                "\tby mx.example.net with ESMTP id " +
                number +
                "\n"
                "\tfor <reader@example.net>; Mon, 1 Jan 2024 00:00:00 +0000\n"
                "From: Sender " +
                number + " <sender" + number +
                "@example.org>\n"
                "To: Reader <reader@example.net>\n"
                "Subject: Message number " +
                number +
                " of the benchmark\n"
                "Date: Mon, 1 Jan 2024 00:00:00 +0000\n"
                "Message-Id: <" +
                number +
                "@example.org>\n"
                "MIME-Version: 1.0\nContent-Type: text/plain; charset=us-ascii\n\n" +
                body + "\n";
    }
    return mbox;
}

int main()
{
    DovecotPeer dovecot;
    if (!dovecot.Start({{"benchuser", "secret"}}, Mailbox())) {
        std::printf("imapfolder_bench: skipped, Dovecot could not be started\n");
        return 0;
    }
    TestAsker asker;
    asker.logins = {{"benchuser", "secret"}};
    std::string name = "{" + dovecot.address + "}INBOX";
    std::vector<double> rates;
    {
        ImapFolderC folder(name.c_str(), false);
        if (!folder.connection) {
            std::printf("imapfolder_bench: skipped, no login to the private Dovecot\n");
            return 0;
        }
        for (int run = 0; run < 4; run++) {
            auto start = std::chrono::steady_clock::now();
            bool scanned = folder.Rescan();
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                                 .count();
            if (!scanned || folder.MsgCount() != static_cast<unsigned>(messageCount)) {
                std::printf("imapfolder_bench: scan failed (%u messages)\n", folder.MsgCount());
                return 1;
            }
            if (run > 0)
                rates.push_back(messageCount / seconds);
        }
    }
    CloseImapServers();
    std::sort(rates.begin(), rates.end());
    std::printf("imapfolder_bench: scan of %d messages: %.0f messages per second (median of %zu)\n",
                messageCount, rates[rates.size() / 2], rates.size());
    return 0;
}
