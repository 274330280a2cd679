// A relay between an IMAP client and port 143 of a real server that breaks
// the link where a test says: once the client has sent a command holding a
// chosen text, it cuts both sides after a number of bytes of the server's
// answer (sending "* BYE" first when asked, best at a line's start), stalls
// there (the server's bytes stop, the sockets stay open), or answers that
// command itself with a tagged NO without passing it on.  Each fault
// happens once, on the first command that matches; every later connection
// is relayed as it comes.  The relay runs on threads of the test process,
// on a loopback address of its own, and keeps every command line the
// client sent.
#ifndef QRV_TESTS_SUPPORT_IMAPFAULTPROXY_H
#define QRV_TESTS_SUPPORT_IMAPFAULTPROXY_H

#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

class ImapFaultProxy {
public:
    enum class Fault { Cut, Stall, Refuse };
    struct RuleC {
        std::string command;  // a text the client's command line holds
        Fault fault;
        size_t afterBytes = 0;  // of the server's bytes after the command
        std::string bye;        // Cut: the text of a "* BYE" sent first
        bool fired = false;
    };

    std::string address;

    // Relays to server:143; false when no address could be had.
    bool Start(const std::string& server)
    {
        target = server;
        std::random_device seed;
        std::mt19937 random(seed() ^ static_cast<unsigned>(getpid()));
        for (int attempt = 0; attempt < 200 && listener < 0; attempt++) {
            address = "127." + std::to_string(16 + random() % 224) + "." +
                      std::to_string(random() % 256) + "." + std::to_string(2 + random() % 250);
            int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in where = Where(address);
            if (bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0 &&
                listen(fd, 8) == 0)
                listener = fd;
            else
                close(fd);
        }
        if (listener < 0)
            return false;
        acceptor = std::thread([this] { Accept(); });
        return true;
    }

    ImapFaultProxy& Cut(const std::string& command, size_t afterBytes, const std::string& bye = "")
    {
        return Add({command, Fault::Cut, afterBytes, bye});
    }
    ImapFaultProxy& Stall(const std::string& command, size_t afterBytes)
    {
        return Add({command, Fault::Stall, afterBytes, ""});
    }
    ImapFaultProxy& Refuse(const std::string& command) { return Add({command, Fault::Refuse, 0, ""}); }

    // The command lines the client sent, tags included, over every
    // connection, in order.
    std::vector<std::string> Commands()
    {
        std::lock_guard<std::mutex> hold(lock);
        return commands;
    }
    // Those lines that hold text.
    int CountCommands(const std::string& text)
    {
        int n = 0;
        for (const std::string& line : Commands())
            n += line.find(text) != std::string::npos;
        return n;
    }
    int Connections() const { return connections; }

    ~ImapFaultProxy()
    {
        stop = true;
        if (listener >= 0)
            shutdown(listener, SHUT_RDWR);
        if (acceptor.joinable())
            acceptor.join();
        for (std::thread& relay : relays)
            relay.join();
        if (listener >= 0)
            close(listener);
    }

private:
    std::string target;
    int listener = -1;
    std::atomic<bool> stop{false};
    std::atomic<int> connections{0};
    std::thread acceptor;
    std::vector<std::thread> relays;
    std::mutex lock;
    std::vector<RuleC> rules;
    std::vector<std::string> commands;

    ImapFaultProxy& Add(RuleC rule)
    {
        std::lock_guard<std::mutex> hold(lock);
        rules.push_back(rule);
        return *this;
    }

    static sockaddr_in Where(const std::string& host)
    {
        sockaddr_in where = {};
        where.sin_family = AF_INET;
        where.sin_port = htons(143);
        inet_pton(AF_INET, host.c_str(), &where.sin_addr);
        return where;
    }

    static bool Readable(int fd)
    {
        pollfd watched = {fd, POLLIN, 0};
        return poll(&watched, 1, 100) > 0;
    }

    void Accept()
    {
        while (!stop) {
            if (!Readable(listener))
                continue;
            int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in where = Where(target);
            if (connect(server, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) {
                close(server);
                close(client);
                continue;
            }
            connections++;
            relays.emplace_back([this, client, server] { Relay(client, server); });
        }
    }

    // The rule the command line sets off, marked fired; null for none.
    const RuleC* Match(const std::string& line)
    {
        std::lock_guard<std::mutex> hold(lock);
        commands.push_back(line);
        for (RuleC& rule : rules) {
            if (!rule.fired && line.find(rule.command) != std::string::npos) {
                rule.fired = true;
                return &rule;
            }
        }
        return nullptr;
    }

    static void SendAll(int fd, const std::string& bytes)
    {
        for (size_t sent = 0; sent < bytes.size();) {
            ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += static_cast<size_t>(n);
        }
    }

    void Relay(int client, int server)
    {
        std::string fromClient;  // bytes of an unfinished command line
        RuleC armed;
        bool isArmed = false;
        size_t passed = 0;  // of the server's bytes since the rule was armed
        bool stalled = false;
        pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        while (!stop) {
            ends[1].events = stalled ? 0 : POLLIN;
            if (poll(ends, 2, 100) <= 0)
                continue;
            char bytes[16384];
            if (ends[0].revents) {
                ssize_t n = read(client, bytes, sizeof bytes);
                if (n <= 0)
                    break;
                fromClient.append(bytes, static_cast<size_t>(n));
                for (size_t end; (end = fromClient.find("\r\n")) != std::string::npos;) {
                    std::string line = fromClient.substr(0, end + 2);
                    fromClient.erase(0, end + 2);
                    const RuleC* rule = Match(line.substr(0, end));
                    if (rule && rule->fault == Fault::Refuse) {
                        SendAll(client, line.substr(0, line.find(' ')) +
                                            " NO [UNAVAILABLE] refused for the test\r\n");
                        continue;
                    }
                    if (rule) {
                        armed = *rule;
                        isArmed = true;
                        passed = 0;
                    }
                    SendAll(server, line);
                }
                // A literal's bytes carry no line end of their own.
                if (fromClient.size() > 4096) {
                    SendAll(server, fromClient);
                    fromClient.clear();
                }
            }
            if (!stalled && ends[1].revents) {
                ssize_t n = read(server, bytes, sizeof bytes);
                if (n <= 0)
                    break;
                size_t take = static_cast<size_t>(n);
                if (isArmed && passed + take >= armed.afterBytes) {
                    SendAll(client, std::string(bytes, armed.afterBytes - passed));
                    if (armed.fault == Fault::Stall) {
                        stalled = true;
                        continue;
                    }
                    if (!armed.bye.empty())
                        SendAll(client, "* BYE " + armed.bye + "\r\n");
                    break;
                }
                passed += take;
                SendAll(client, std::string(bytes, take));
            }
        }
        close(client);
        close(server);
    }
};

#endif
