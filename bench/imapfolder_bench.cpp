// How fast an IMAP folder opens a mailbox of 20,000 messages on a private
// Dovecot (the login, the SELECT and the pipelined fetch of every
// message's flags, size and header block, with the header lines parsed),
// beside mutt's time to its index of the same mailbox on the same server,
// and what the open folder keeps per message beyond the same mail opened
// as a local file.  Prints medians of three runs after one that warms the
// server's index; asserts nothing.  Without Dovecot (or the rights to start
// it) it says so and exits 0.
#include "mailstore/ImapFolderC.h"
#include "mailstore/UnixFolderC.h"
#include "tests/mailstore/ImapPeers.h"

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

static const int messageCount = 20000;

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

static double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

static double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Heap bytes in use, big blocks included.
static size_t HeapInUse()
{
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// mutt, in a terminal of its own, logs in, reads the headers of every
// message into its index (no header cache) and quits at once.  Returns
// the seconds, or a negative figure when mutt could not run; peakKb is
// its largest resident size.
static double MuttToIndex(const std::string& home, const std::string& address, long& peakKb)
{
    std::string url = "imap://benchuser:secret@" + address + "/INBOX";
    std::string peakFile = home + "/peak";
    std::string command = "HOME='" + home + "' TERM=vt100 script -qec \"/usr/bin/time -o '" +
                          peakFile + "' -f %M mutt -n -R -F '" + home + "/muttrc' -f " + url +
                          " -e 'push <quit>'\" /dev/null >/dev/null 2>&1";
    auto start = std::chrono::steady_clock::now();
    int status = std::system(command.c_str());
    double seconds = Since(start);
    std::ifstream(peakFile) >> peakKb;
    return status == 0 ? seconds : -1;
}

static bool PrepareMutt(const std::string& home)
{
    mkdir(home.c_str(), 0700);
    mkdir((home + "/Mail").c_str(), 0700);
    std::ofstream rc(home + "/muttrc");
    rc << "set header_cache=\"\"\nset message_cachedir=\"\"\nset imap_passive=no\n"
          "set timeout=1\nset mail_check=3600\nset sort=mailbox-order\n"
          "set ssl_starttls=no\nset ssl_force_tls=no\nset imap_check_subscribed=no\n";
    return rc.good();
}

int main()
{
    const std::string mbox = Mailbox();
    DovecotPeer dovecot;
    if (!dovecot.Start({{"benchuser", "secret"}}, mbox)) {
        std::printf("imapfolder_bench: skipped, Dovecot could not be started\n");
        return 0;
    }
    TestAsker asker;
    asker.logins = {{"benchuser", "secret"}};
    const std::string name = "{" + dovecot.address + "}INBOX";
    const std::string home = dovecot.dir + "/mutt";
    const bool haveMutt = PrepareMutt(home);

    std::vector<double> ours, mutts, ratios;
    size_t imapBytes = 0;
    long muttPeakKb = 0;
    for (int run = 0; run < 4; run++) {
        size_t before = HeapInUse();
        auto start = std::chrono::steady_clock::now();
        {
            ImapFolderC folder(name.c_str(), false);
            if (!folder.connection || !folder.Scan() ||
                folder.MsgCount() != static_cast<unsigned>(messageCount)) {
                std::printf("imapfolder_bench: open failed (%u messages)\n", folder.MsgCount());
                return 1;
            }
            double seconds = Since(start);
            imapBytes = HeapInUse() - before;
            double mutt = haveMutt ? MuttToIndex(home, dovecot.address, muttPeakKb) : -1;
            if (run > 0) {
                ours.push_back(seconds);
                if (mutt > 0) {
                    mutts.push_back(mutt);
                    ratios.push_back(seconds / mutt);
                }
            }
        }
        CloseImapServers();
    }

    const std::string file = dovecot.dir + "/local.mbox";
    std::ofstream(file, std::ios::binary) << mbox;
    size_t localBytes;
    {
        size_t before = HeapInUse();
        UnixFolderC folder(file.c_str(), false);
        folder.Scan();
        localBytes = HeapInUse() - before;
    }

    std::printf("imapfolder_bench: open of %d messages: %.3f s, mutt to its index %s; "
                "ratio %.2fx (medians of %zu)\n",
                messageCount, Median(ours),
                mutts.empty() ? "not measured"
                              : (std::to_string(Median(mutts)).substr(0, 5) + " s").c_str(),
                ratios.empty() ? 0.0 : Median(ratios), ours.size());
    std::printf("imapfolder_bench: heap of the open folder %.1f MB (%.0f bytes per message), "
                "the same mail as a local file %.1f MB (%.0f); %.0f bytes per message more; "
                "mutt's peak resident size %.1f MB\n",
                imapBytes / 1e6, double(imapBytes) / messageCount, localBytes / 1e6,
                double(localBytes) / messageCount,
                (double(imapBytes) - double(localBytes)) / messageCount, muttPeakKb / 1024.0);
    return 0;
}
