// The peers of the IMAP tests, each on port 143 (or 993) of a loopback
// address of its own (any 127.x.y.z binds without set-up), so tests can run
// in parallel: a private Dovecot in a temporary directory, a scripted
// server that plays a transcript and records every byte the client sends,
// and a proxy that removes the server's offer of TLS.  Also the test's
// answers to the IMAP questions.
#ifndef QRV_TESTS_MAILSTORE_IMAPPEERS_H
#define QRV_TESTS_MAILSTORE_IMAPPEERS_H

#include "mailstore/ImapAskerC.h"
#include "mailstore/ImapCommandTimeC.h"
#include "mailstore/ImapTransportC.h"
#include "tests/support/StepUntil.h"
#include "tests/support/WorkGrowth.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <grp.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pwd.h>
#include <random>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

// A listening socket on port of a loopback address nobody else uses.
inline int ListenOnFreeLoopback(std::string& address, int port = 143)
{
    std::random_device seed;
    std::mt19937 random(seed() ^ static_cast<unsigned>(getpid()));
    for (int attempt = 0; attempt < 200; attempt++) {
        address = "127." + std::to_string(16 + random() % 224) + "." +
                  std::to_string(random() % 256) + "." + std::to_string(2 + random() % 250);
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in where = {};
        where.sin_family = AF_INET;
        where.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, address.c_str(), &where.sin_addr);
        if (bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0 && listen(fd, 4) == 0)
            return fd;
        close(fd);
    }
    return -1;
}

// A listening socket on port 143 of the IPv6 loopback address, -1 where
// the machine has none (or another test holds it).
inline int ListenOnIpv6Loopback(std::string& address)
{
    address = "::1";
    int fd = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in6 where = {};
    where.sin6_family = AF_INET6;
    where.sin6_port = htons(143);
    where.sin6_addr = in6addr_loopback;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0 &&
        listen(fd, 4) == 0)
        return fd;
    if (fd >= 0)
        close(fd);
    return -1;
}

// True once a connection to address:port is accepted.
inline bool PortAnswers(const std::string& address, int port = 143)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in where = {};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &where.sin_addr);
    bool answers = connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0;
    close(fd);
    return answers;
}

// A private Dovecot serving mbox folders of users with passwd-file entries.
class DovecotPeer {
public:
    std::string address;
    std::string dir;
    // When set, the TLS settings for the address chosen; else "ssl = no".
    // They come after the plaintext settings, which they may override.
    std::function<std::string(const std::string& address)> tlsSettings;
    // 993: the server speaks TLS from the first byte there (tlsSettings
    // must turn TLS on), and not on 143.
    int port = 143;

    // users: name and password; the entries are SHA512-CRYPT hashes, so any
    // password Dovecot accepts can be used.  inbox: the in-box as mbox text.
    bool Start(const std::vector<std::pair<std::string, std::string>>& users,
               const std::string& inbox)
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/imapd.XXXXXX";
        if (!mkdtemp(&pattern[0]))
            return false;
        dir = pattern;
        // Mail processes run as nobody: the directories must be searchable.
        chmod(dir.c_str(), 0755);
        mkdir((dir + "/home").c_str(), 0755);
        passwd* nobody = getpwnam("nobody");
        group* nogroup = getgrnam("nogroup");
        if (!nobody || !nogroup)
            return false;
        std::string passwd;
        for (const auto& user : users) {
            std::string home = dir + "/home/" + user.first;
            mkdir(home.c_str(), 0755);
            mkdir((home + "/mail").c_str(), 0700);
            std::ofstream(home + "/mail/inbox", std::ios::binary) << inbox;
            std::string own = "chown -R nobody:nogroup '" + home + "'";
            if (std::system(own.c_str()) != 0)
                return false;
            passwd += user.first + ":" + Hash(user.second) + "::::::\n";
        }
        std::ofstream(dir + "/passwd") << passwd;

        int probe = ListenOnFreeLoopback(address, port);
        if (probe < 0)
            return false;
        close(probe);
        std::ofstream(dir + "/dovecot.conf")
            << "base_dir = " << dir << "/run\n"
            << "state_dir = " << dir << "/state\n"
            << "log_path = " << dir << "/dovecot.log\n"
            << "instance_name = qrvtest-" << getpid() << "-" << address << "\n"
            << "protocols = imap\nlisten = " << address << "\n"
            << "disable_plaintext_auth = no\nauth_mechanisms = plain login\n"
            << (tlsSettings ? tlsSettings(address) : "ssl = no\n")
            << "auth_failure_delay = 0\nfirst_valid_uid = 1\n"
            << "mail_location = mbox:~/mail:INBOX=~/mail/inbox\n"
            << "passdb {\n  driver = passwd-file\n  args = scheme=SHA512-CRYPT username_format=%u "
            << dir << "/passwd\n}\n"
            << "userdb {\n  driver = static\n  args = uid=nobody gid=nogroup home=" << dir
            << "/home/%u\n}\n"
            << "service imap-login {\n  inet_listener imap {\n    port = "
            << (port == 993 ? 0 : 143) << "\n  }\n"
            << "  inet_listener imaps {\n    port = " << (port == 993 ? 993 : 0) << "\n  }\n}\n"
            << "service anvil {\n  unix_listener anvil-auth-penalty {\n    mode = 0\n  }\n}\n"
            << "namespace inbox {\n  inbox = yes\n  separator = /\n}\n";
        pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            std::string conf = dir + "/dovecot.conf";
            execlp("dovecot", "dovecot", "-F", "-c", conf.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return StepUntil([this] { return PortAnswers(address, port); }, [] { usleep(20000); });
    }

    ~DovecotPeer()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            StepUntil([this] { return !PortAnswers(address, port); }, [] { usleep(20000); });
        }
        if (!dir.empty())
            std::system(("rm -rf '" + dir + "'").c_str());
    }

    std::string Log() const
    {
        std::ifstream in(dir + "/dovecot.log");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The log once it holds text after its first from bytes (Dovecot's log
    // process writes a moment after the event), or after ten seconds.
    std::string WaitForLog(const std::string& text, size_t from = 0) const
    {
        std::string log = Log();
        for (int wait = 0; wait < 500 && log.find(text, from) == std::string::npos; wait++) {
            usleep(20000);
            log = Log();
        }
        return log;
    }

private:
    pid_t pid = -1;

    static std::string Hash(const std::string& password)
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return "";
        pid_t child = fork();
        if (child == 0) {
            dup2(pipeEnds[1], 1);
            close(pipeEnds[0]);
            execlp("doveadm", "doveadm", "pw", "-s", "SHA512-CRYPT", "-p", password.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        std::string out;
        char bytes[256];
        for (ssize_t n; (n = read(pipeEnds[0], bytes, sizeof bytes)) > 0;)
            out.append(bytes, static_cast<size_t>(n));
        close(pipeEnds[0]);
        waitpid(child, nullptr, 0);
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        return out;
    }
};

// A fixture base whose test suite shares one private Dovecot, with the user
// testuser (password "secret") and an empty in-box.
template <class Base = ::testing::Test>
class DovecotSuite : public Base {
protected:
    static inline DovecotPeer* dovecot = nullptr;

    static void SetUpTestSuite()
    {
        dovecot = new DovecotPeer;
        ASSERT_TRUE(dovecot->Start({{"testuser", "secret"}}, "")) << dovecot->Log();
    }
    static void TearDownTestSuite()
    {
        delete dovecot;
        dovecot = nullptr;
    }
};

// A man in the middle: relays between the client and port 143 of a server,
// deleting the words STARTTLS and LOGINDISABLED from the server's lines,
// and keeps every byte the client sent in a file.  A Python child that
// takes over the listening socket.  With strip false it changes nothing
// and relays bytes as they come (so TLS passes through it); injected, when
// set, reaches the client before anything of the server's.
class StrippingProxy {
public:
    std::string address;
    bool strip = true;
    std::string injected;

    bool Start(const std::string& server, const std::string& logFile)
    {
        int listener = ListenOnFreeLoopback(address);
        if (listener < 0)
            return false;
        pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            std::string fd = std::to_string(listener);
            fcntl(listener, F_SETFD, 0);
            execlp("python3", "python3", "-c", script, fd.c_str(), server.c_str(), logFile.c_str(),
                   strip ? "strip" : "relay", injected.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(listener);
        return pid > 0;
    }

    ~StrippingProxy()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }

private:
    pid_t pid = -1;
    static constexpr const char* script = R"(
import re, socket, sys, threading
listener = socket.socket(fileno=int(sys.argv[1]))
log = open(sys.argv[3], 'ab', buffering=0)
strip = sys.argv[4] == 'strip'
def chunks(source):
    while True:
        data = source.recv(65536)
        if not data:
            return
        yield data
def pieces(source):
    return source.makefile('rb') if strip else chunks(source)
def relay(source, sink, change):
    try:
        for piece in pieces(source):
            sink.sendall(change(piece))
        sink.shutdown(socket.SHUT_WR)
    except OSError:
        pass
def logged(piece):
    log.write(piece)
    return piece
def stripped(line):
    return re.sub(rb' (STARTTLS|LOGINDISABLED)\b', b'', line) if strip else line
while True:
    client, _ = listener.accept()
    server = socket.create_connection((sys.argv[2], 143))
    client.sendall(sys.argv[5].encode())
    threading.Thread(target=relay, args=(client, server, logged), daemon=True).start()
    threading.Thread(target=relay, args=(server, client, stripped), daemon=True).start()
)";
};

// A server that plays a transcript on its own thread.  In sent text "$T"
// stands for the tag of the last command line received.
class ScriptedPeer {
public:
    std::string address;

    ScriptedPeer& Send(const std::string& text) { return Add({SEND, text, 0}); }
    // Sends text one byte per write, so the client reads it in pieces.
    ScriptedPeer& Trickle(const std::string& text) { return Add({TRICKLE, text, 0}); }
    // Reads one command line (through CR LF).
    ScriptedPeer& Receive() { return Add({RECEIVE, "", 0}); }
    ScriptedPeer& ReceiveBytes(size_t n) { return Add({RECEIVE_BYTES, "", n}); }
    ScriptedPeer& Stall(size_t milliseconds) { return Add({STALL, "", milliseconds}); }
    // Sends text one byte every milliseconds.
    ScriptedPeer& Drip(const std::string& text, size_t milliseconds)
    {
        return Add({DRIP, text, milliseconds});
    }
    // Closes the connection; the next step accepts a new one.
    ScriptedPeer& Drop() { return Add({DROP, "", 0}); }

    bool Start(bool ipv6 = false)
    {
        listener = ipv6 ? ListenOnIpv6Loopback(address) : ListenOnFreeLoopback(address);
        if (listener < 0)
            return false;
        worker = std::thread([this] { Play(); });
        return true;
    }

    // Waits until the transcript has been played (or the client left).
    void Finish()
    {
        if (worker.joinable())
            worker.join();
    }

    ~ScriptedPeer()
    {
        stop = true;
        Finish();
        if (connection >= 0)
            close(connection);
        if (listener >= 0)
            close(listener);
    }

    // Every byte the client sent, over all connections.
    std::string Received()
    {
        Finish();
        return received;
    }
    int Connections() const { return connections; }

private:
    enum KindT { SEND, TRICKLE, DRIP, RECEIVE, RECEIVE_BYTES, STALL, DROP };
    struct StepC {
        KindT kind;
        std::string text;
        size_t count;
    };
    std::vector<StepC> steps;
    std::thread worker;
    std::atomic<bool> stop{false};
    int listener = -1;
    int connection = -1;
    int connections = 0;
    std::string received;
    std::string pending;  // received bytes not consumed by a step yet
    std::string tag;

    ScriptedPeer& Add(StepC step)
    {
        steps.push_back(step);
        return *this;
    }

    bool Ready(int fd)
    {
        for (int waited = 0; waited < 300 && !stop; waited++) {
            pollfd watched = {fd, POLLIN, 0};
            if (poll(&watched, 1, 100) > 0)
                return true;
        }
        return false;
    }

    bool Connected()
    {
        if (connection >= 0)
            return true;
        if (!Ready(listener))
            return false;
        connection = accept(listener, nullptr, nullptr);
        int on = 1;
        setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        connections++;
        pending.clear();
        return connection >= 0;
    }

    bool ReadMore()
    {
        char bytes[4096];
        if (!Ready(connection))
            return false;
        ssize_t n = read(connection, bytes, sizeof bytes);
        if (n <= 0)
            return false;
        received.append(bytes, static_cast<size_t>(n));
        pending.append(bytes, static_cast<size_t>(n));
        return true;
    }

    void Write(const std::string& text)
    {
        send(connection, text.data(), text.size(), MSG_NOSIGNAL);
    }

    std::string Expand(const std::string& text) const
    {
        if (text.find("$T") == std::string::npos)
            return text;
        std::string out;
        for (size_t i = 0; i < text.size(); i++) {
            if (text.compare(i, 2, "$T") == 0) {
                out += tag;
                i++;
            } else {
                out += text[i];
            }
        }
        return out;
    }

    void Play()
    {
        for (const StepC& step : steps) {
            if (stop || !Connected())
                return;
            switch (step.kind) {
            case SEND:
                Write(Expand(step.text));
                break;
            case TRICKLE:
                for (char c : Expand(step.text)) {
                    Write(std::string(1, c));
                    usleep(300);
                }
                break;
            case DRIP:
                for (char c : Expand(step.text)) {
                    if (stop)
                        break;
                    Write(std::string(1, c));
                    usleep(static_cast<useconds_t>(step.count * 1000));
                }
                break;
            case RECEIVE: {
                size_t end;
                while ((end = pending.find("\r\n")) == std::string::npos)
                    if (!ReadMore())
                        return;
                std::string line = pending.substr(0, end);
                pending.erase(0, end + 2);
                if (line.compare(0, 3, "QRV") == 0)
                    tag = line.substr(0, line.find(' '));
                break;
            }
            case RECEIVE_BYTES:
                while (pending.size() < step.count)
                    if (!ReadMore())
                        return;
                pending.erase(0, step.count);
                break;
            case STALL:
                for (size_t waited = 0; waited < step.count && !stop; waited += 10)
                    usleep(10000);
                break;
            case DROP:
                close(connection);
                connection = -1;
                break;
            }
        }
    }
};

// A command time of a few seconds, for the tests of the deadline; installed
// and removed by the test (Installed<ImapCommandTimeC>::Set).
class FewCommandSeconds : public ImapCommandTimeC {
public:
    explicit FewCommandSeconds(int seconds) : seconds(seconds) {}
    int Seconds() const override { return seconds; }

private:
    int seconds;
};

// The user's answers: retry, clear-login and trust answers and logins are
// taken in order; when they run out the answer is No or Cancel.
class TestAsker : public ImapAskerC {
public:
    std::deque<bool> retryAnswers;
    std::deque<std::pair<std::string, std::string>> logins;
    std::deque<bool> clearLoginAnswers;
    std::deque<bool> trustAnswers;
    std::vector<std::string> questions;
    std::vector<std::string> loginHosts;
    std::vector<std::string> clearLoginHosts;
    std::vector<ServerCertificateC> certificates;  // those the user was shown
    int rescans = 0;
    bool asksOnLoopback = false;  // a loopback server is asked about too

    TestAsker() : previous(SetImapAsker(this)) {}
    ~TestAsker() override { SetImapAsker(previous); }

    bool AskRetry(const StringC& text) override
    {
        questions.emplace_back(text.data ? text.data : "", text.length);
        return Next(retryAnswers);
    }

    bool QueryLogin(const StringC& host, StringC& user, StringC& password) override
    {
        loginHosts.emplace_back(host.data ? host.data : "", host.length);
        if (logins.empty())
            return false;
        user.Set(logins.front().first.data(), static_cast<unsigned>(logins.front().first.size()));
        password.Set(logins.front().second.data(),
                     static_cast<unsigned>(logins.front().second.size()));
        logins.pop_front();
        return true;
    }

    bool AskClearLogin(const StringC& host) override
    {
        clearLoginHosts.emplace_back(host.data ? host.data : "", host.length);
        return Next(clearLoginAnswers);
    }

    bool AsksClearLoginOnLoopback() override { return asksOnLoopback; }

    bool AskTrustCertificate(const StringC&, const ServerCertificateC& certificate) override
    {
        certificates.push_back(certificate);
        return Next(trustAnswers);
    }

    void RescanShownFolder() override { rescans++; }

private:
    ImapAskerC* previous;

    static bool Next(std::deque<bool>& answers)
    {
        if (answers.empty())
            return false;
        bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Counts the list slots and the bytes the IMAP reader touched in one
// operation, as name + " slots" and name + " bytes touched".  The bytes it
// moved inside its buffer depend on how the replies arrived, so they are
// not compared between sizes but bounded here by the bytes received: a
// buffer that compacts once it is half consumed and grows by half again
// moves at most about four times what came in.
template <class Operation>
void CountImapWork(WorkCountsT& counts, const std::string& name, Operation operation)
{
    unsigned long long bytes = ImapTransportC::bytesTouched.Total();
    unsigned long long moved = ImapTransportC::bytesMoved.Total();
    unsigned long long received = ImapTransportC::bytesReceived.Total();
    CountListWork(counts, name, operation);
    counts[name + " bytes touched"] = ImapTransportC::bytesTouched.Total() - bytes;
    moved = ImapTransportC::bytesMoved.Total() - moved;
    received = ImapTransportC::bytesReceived.Total() - received;
    EXPECT_LE(moved, 4 * received + (1u << 20))
        << name << ": " << moved << " bytes moved in the reader's buffer for " << received
        << " received";
}

#endif
