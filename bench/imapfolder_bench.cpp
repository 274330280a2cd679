// How fast an IMAP folder opens a mailbox of 20,000 messages on a private
// Dovecot (the login, the SELECT and the pipelined fetch of every
// message's flags, size and header block, with the header lines parsed),
// beside mutt's time to its index of the same mailbox on the same server,
// and what the open folder keeps per message beyond the same mail opened
// as a local file.  Beside each time: the processor time of that side (the
// rest is waiting on the server), and the server's floor for that side's
// fetch, a bare client that sends the same FETCH and reads its answer to
// the tagged line without looking at it.  mutt's time includes its own
// start and exit, which the folder's does not.  Then the open and mutt's
// once more over STARTTLS, on a Dovecot that requires it.  Prints medians
// of three runs after one that warms the server's index; asserts nothing.
// Without Dovecot (or the rights to start it) it says so and exits 0.
#include "mailstore/ImapFolderC.h"
#include "mailstore/UnixFolderC.h"
#include "tests/mailstore/ImapPeers.h"
#include "tests/support/TestCertificates.h"

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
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

// Processor seconds, user and system, of this process or of its children
// that have been waited for.
static double ProcessorSeconds(int who)
{
    rusage usage = {};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A bare client: logs in, selects INBOX, sends "FETCH 1:n items" and reads
// the answer up to its tagged line without taking it apart.  Returns the
// seconds from the connection to the tagged line, negative on failure.
static double BareFetch(const std::string& address, const std::string& items)
{
    auto start = std::chrono::steady_clock::now();
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in where = {};
    where.sin_family = AF_INET;
    where.sin_port = htons(143);
    inet_pton(AF_INET, address.c_str(), &where.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) {
        close(fd);
        return -1;
    }
    std::string seen;
    std::vector<char> chunk(64 * 1024);
    // Reads until the text after a line start appears.
    auto readUntil = [&](const std::string& text) {
        size_t from = 0;
        for (;;) {
            size_t at = seen.find(text, from);
            if (at != std::string::npos && (at == 0 || seen[at - 1] == '\n'))
                return true;
            from = seen.size() > text.size() ? seen.size() - text.size() : 0;
            ssize_t got = read(fd, chunk.data(), chunk.size());
            if (got <= 0)
                return false;
            // Only the tail can hold the start of the text.
            if (seen.size() > 4096) {
                seen.erase(0, seen.size() - text.size() - 1);
                from = 0;
            }
            seen.append(chunk.data(), static_cast<size_t>(got));
        }
    };
    auto command = [&](const std::string& tag, const std::string& text) {
        std::string line = tag + " " + text + "\r\n";
        return write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
               readUntil(tag + " OK");
    };
    bool ok = readUntil("* OK") && command("b1", "LOGIN benchuser secret") &&
              command("b2", "SELECT INBOX") &&
              command("b3", "FETCH 1:" + std::to_string(messageCount) + " " + items);
    double seconds = Since(start);
    command("b4", "LOGOUT");
    close(fd);
    return ok ? seconds : -1;
}

// The folder's own request, and mutt's (2.2, without a header cache).
static const char* const ourItems = "(FLAGS RFC822.SIZE RFC822.HEADER UID)";
static const char* const muttItems =
    "(UID FLAGS INTERNALDATE RFC822.SIZE BODY.PEEK[HEADER.FIELDS (DATE FROM SENDER SUBJECT TO "
    "CC MESSAGE-ID REFERENCES CONTENT-TYPE CONTENT-DESCRIPTION IN-REPLY-TO REPLY-TO LINES "
    "LIST-POST X-LABEL)])";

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

// tlsAuthority: the certificate file of the authority that signed the
// server's certificate when mutt is to log in over STARTTLS; else empty.
static bool PrepareMutt(const std::string& home, const std::string& tlsAuthority)
{
    mkdir(home.c_str(), 0700);
    mkdir((home + "/Mail").c_str(), 0700);
    std::ofstream rc(home + "/muttrc");
    // sleep_time: no pause after an informational message, such as the
    // second mutt waits after it tells which TLS connection it made.
    rc << "set header_cache=\"\"\nset message_cachedir=\"\"\nset imap_passive=no\n"
          "set timeout=1\nset mail_check=3600\nset sort=mailbox-order\n"
          "set imap_check_subscribed=no\nset sleep_time=0\n";
    if (tlsAuthority.empty())
        rc << "set ssl_starttls=no\nset ssl_force_tls=no\n";
    else
        rc << "set ssl_starttls=yes\nset ssl_force_tls=yes\nset ssl_ca_certificates_file=\""
           << tlsAuthority << "\"\n";
    return rc.good();
}

// The figures of the runs after the first, which warms the server.
struct OpensT {
    std::vector<double> ours, mutts, ratios, ourCpu, muttCpu, ourFloor, muttFloor;
    size_t imapBytes = 0;
    long muttPeakKb = 0;
};

// Opens the in-box on the server at address four times, each followed by
// mutt's run (when haveMutt) and, when bare, the bare client's reads.
static bool MeasureOpens(const std::string& address, const std::string& home, bool haveMutt,
                         bool bare, OpensT& opens)
{
    const std::string name = "{" + address + "}INBOX";
    for (int run = 0; run < 4; run++) {
        // Each side has the server to itself: the folder is closed, and its
        // connection logged out, before mutt starts.
        size_t before = HeapInUse();
        double cpuBefore = ProcessorSeconds(RUSAGE_SELF);
        auto start = std::chrono::steady_clock::now();
        double seconds, cpu;
        {
            ImapFolderC folder(name.c_str(), false);
            if (!folder.connection || !folder.Scan() ||
                folder.MsgCount() != static_cast<unsigned>(messageCount)) {
                std::printf("imapfolder_bench: open failed (%u messages)\n", folder.MsgCount());
                return false;
            }
            seconds = Since(start);
            cpu = ProcessorSeconds(RUSAGE_SELF) - cpuBefore;
            opens.imapBytes = HeapInUse() - before;
        }
        CloseImapServers();
        double childrenBefore = ProcessorSeconds(RUSAGE_CHILDREN);
        double mutt = haveMutt ? MuttToIndex(home, address, opens.muttPeakKb) : -1;
        double muttSeconds = ProcessorSeconds(RUSAGE_CHILDREN) - childrenBefore;
        double floor = bare ? BareFetch(address, ourItems) : -1;
        double muttsFloor = bare ? BareFetch(address, muttItems) : -1;
        if (run == 0)
            continue;
        opens.ours.push_back(seconds);
        opens.ourCpu.push_back(cpu);
        opens.ourFloor.push_back(floor);
        opens.muttFloor.push_back(muttsFloor);
        if (mutt > 0) {
            opens.mutts.push_back(mutt);
            opens.muttCpu.push_back(muttSeconds);
            opens.ratios.push_back(seconds / mutt);
        }
    }
    return true;
}

// The open's time beside mutt's, and both sides' processor time.
static void PrintOpens(const char* how, const OpensT& opens)
{
    std::printf("imapfolder_bench: open of %d messages%s: %.3f s, mutt to its index %s; "
                "ratio %.2fx (medians of %zu)\n",
                messageCount, how, Median(opens.ours),
                opens.mutts.empty()
                    ? "not measured"
                    : (std::to_string(Median(opens.mutts)).substr(0, 5) + " s").c_str(),
                opens.ratios.empty() ? 0.0 : Median(opens.ratios), opens.ours.size());
    double muttProcessor = opens.muttCpu.empty() ? 0.0 : Median(opens.muttCpu);
    std::printf("imapfolder_bench: processor time of the open%s %.3f s, of mutt (with its start "
                "and exit) %.3f s, ratio %.2fx\n",
                how, Median(opens.ourCpu), muttProcessor,
                muttProcessor > 0 ? Median(opens.ourCpu) / muttProcessor : 0.0);
}

// The same mailbox on a Dovecot that requires STARTTLS, its certificate
// signed by an authority both sides are told to trust.
static void MeasureOverTls(const std::string& mbox)
{
    DovecotPeer dovecot;
    bool made = false;
    dovecot.tlsSettings = [&](const std::string& address) {
        TestCertificates certificates(dovecot.dir);
        made = certificates.MakeServerWithAuthority("IP:" + address);
        return "ssl = required\n" + certificates.DovecotFiles("server");
    };
    if (!dovecot.Start({{"benchuser", "secret"}}, mbox) || !made) {
        std::printf("imapfolder_bench: over TLS skipped, Dovecot could not be started\n");
        return;
    }
    const std::string authority = dovecot.dir + "/ca.pem";
    setenv("SSL_CERT_FILE", authority.c_str(), 1);
    const std::string home = dovecot.dir + "/mutt";
    OpensT opens;
    if (MeasureOpens(dovecot.address, home, PrepareMutt(home, authority), false, opens))
        PrintOpens(" over STARTTLS", opens);
    unsetenv("SSL_CERT_FILE");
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
    asker.logins = {{"benchuser", "secret"}, {"benchuser", "secret"}};
    const std::string home = dovecot.dir + "/mutt";
    OpensT opens;
    if (!MeasureOpens(dovecot.address, home, PrepareMutt(home, ""), true, opens))
        return 1;

    const std::string file = dovecot.dir + "/local.mbox";
    std::ofstream(file, std::ios::binary) << mbox;
    size_t localBytes;
    {
        size_t before = HeapInUse();
        UnixFolderC folder(file.c_str(), false);
        folder.Scan();
        localBytes = HeapInUse() - before;
    }

    PrintOpens("", opens);
    std::printf("imapfolder_bench: a bare client reading the same FETCH from the server: the "
                "folder's %.3f s, mutt's %.3f s\n",
                Median(opens.ourFloor), Median(opens.muttFloor));
    std::printf("imapfolder_bench: heap of the open folder %.1f MB (%.0f bytes per message), "
                "the same mail as a local file %.1f MB (%.0f); %.0f bytes per message more; "
                "mutt's peak resident size %.1f MB\n",
                opens.imapBytes / 1e6, double(opens.imapBytes) / messageCount, localBytes / 1e6,
                double(localBytes) / messageCount,
                (double(opens.imapBytes) - double(localBytes)) / messageCount,
                opens.muttPeakKb / 1024.0);
    MeasureOverTls(mbox);
    return 0;
}
