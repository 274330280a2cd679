/*
 * Carries bytes to and from an IMAP server over a plain or TLS socket and cuts what arrives into
 * lines and literals. OpenSocket connects, StartTls may then put a TLS session on the socket, and
 * GetLine and AppendLiteral take bytes from one buffer that FillBuffer refills. In it, head marks
 * the first byte not yet handed out and scanned the first not yet searched for a line end. The
 * socket is non-blocking, and waits on it go through WaitSocket, which keeps to a deadline shared
 * by reading and writing.
 */
#include "mailstore/ImapTransportC.h"

#include "foundation/MessageReporterC.h"
#include "foundation/ProcessSwitches.h"
#include "foundation/Trace.h"
#include "mailstore/ImapCommandTimeC.h"
#include "mailstore/ImapNames.h"
#include "mailstore/TlsSessionC.h"
#include "mailstore/TrustedCertificates.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const unsigned readSize = 64 * 1024;
const unsigned long literalReserve = 1 << 20;
// What was handed out is dropped from the buffer's front once it is this
// large and at least half the buffer: each byte is moved a bounded number
// of times.
const unsigned compactAfter = 64 * 1024;
// A literal earns more time while its bytes keep coming: each step of this
// many bytes that took no longer than literalStepTime pushes the deadline
// to literalGrace from now.
const unsigned long literalStep = 64 * 1024;
// With literalStep this sets the slowest rate that earns more time: 64 KiB in 16 seconds, or 4 KiB
// a second.
const std::chrono::seconds literalStepTime(16);
const std::chrono::seconds literalGrace(60);

std::chrono::seconds CommandTime()
{
    return std::chrono::seconds(Installed<ImapCommandTimeC>::Get().Seconds());
}

// Keeps the SIGPIPE-expected switch set while the socket is used.
struct SigpipeScopeC {
    SigpipeScopeC() { SetSigpipeExpected(true); }
    ~SigpipeScopeC() { SetSigpipeExpected(false); }
};

}  // namespace

ImapTransportC::ImapTransportC(const StringC& hostName)
    : host(hostName), socket(-1), deadline(Clock::now() + CommandTime())
{
    serverName = ImapServerHost(host, implicitTls);
}

void ImapTransportC::StartDeadline()
{
    deadline = Clock::now() + CommandTime();
}

ImapTransportC::~ImapTransportC()
{
    CloseSocket();
}

// The TLS session goes first because it works on the descriptor. The buffer is emptied so that
// bytes of this connection are not read as replies on the next; head and scanned index into it and
// return to 0 with it. Calling this again does no harm, as socket is then -1.
void ImapTransportC::CloseSocket()
{
    tls.reset();
    if (socket >= 0)
        close(socket);
    socket = -1;
    buffer.Clear();
    head = 0;
    scanned = 0;
}

// Drops an existing connection and any certificate refused earlier, then connects. Success means a
// connected socket only: TLS is begun by StartTls.
bool ImapTransportC::OpenSocket()
{
    CloseSocket();
    refused.reset();
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* entry = nullptr;
    int lookup = getaddrinfo(serverName.data ? serverName.data : "", implicitTls ? "993" : "143",
                             &hints, &entry);
    if (lookup != 0 || !entry) {
        StringC text = "Could not find entry for host: " + host + ".\n";
        // For EAI_SYSTEM the cause is in errno; the other codes have texts of their own.
        text += lookup == EAI_SYSTEM ? SystemErrorText(errno) : StringC(gai_strerror(lookup));
        ReportMessage(text.data, ERROR_MESSAGE);
        return false;
    }
    // Started after the name lookup, so a slow lookup takes nothing from the time to connect. All
    // addresses share this one deadline.
    StartDeadline();
    int connectError = 0;
    // Each address of the host in turn, IPv6 or IPv4, until one answers.
    for (addrinfo* address = entry; address; address = address->ai_next) {
        socket = ::socket(address->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (socket < 0) {
            StringC text = "Could not create socket.\n" + SystemErrorText(errno);
            ReportMessage(text.data, ERROR_MESSAGE);
            freeaddrinfo(entry);
            return false;
        }
        connectError = ConnectSocket(address->ai_addr, address->ai_addrlen);
        if (connectError == 0)
            break;
        // Closes the failed socket before the next address gets a new one. If none answers, the
        // error of the last is reported.
        CloseSocket();
    }
    freeaddrinfo(entry);
    if (connectError != 0) {
        StringC text = "Could not connect to host: " + host + ".\n" + SystemErrorText(connectError);
        ReportMessage(text.data, ERROR_MESSAGE);
        return false;
    }
    return true;
}

// A host that drops the request would hold the program for the system's
// own time-out, minutes: the connection gets the wait of a reply.
int ImapTransportC::ConnectSocket(const sockaddr* address, unsigned length)
{
    // Returns 0 or an errno value. On a non-blocking socket connect normally gives EINPROGRESS,
    // and the attempt is over when the socket becomes writable.
    if (connect(socket, address, length) != 0) {
        if (errno != EINPROGRESS)
            return errno;
        bool failed = false;
        int ready = WaitSocket(true, connectSeconds, failed);
        if (ready <= 0)
            return failed ? errno : ETIMEDOUT;
        // Writable means only that the attempt has ended. SO_ERROR tells whether it succeeded.
        int error = 0;
        socklen_t size = sizeof error;
        if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
            return errno;
        if (error != 0)
            return error;
    }
    // The socket stays non-blocking: TLS can need it in the other
    // direction, and every wait has its own time-out.
    return 0;
}

// True leaves a working session in tls. False comes in two forms: with refused set and nothing
// reported, so that the caller can offer the certificate to the user, or with the reason already
// reported. The socket is closed in both.
bool ImapTransportC::StartTls()
{
    // Bytes after the go-ahead came before TLS began, so anyone on the way
    // could have put them there.
    StringC reason = "The server sent unencrypted data after agreeing to start TLS.";
    // TLS may begin only when each plain byte received has been handed out.
    if (head == buffer.length) {
        StringC trusted;
        // A file of trusted certificates that others could have changed
        // can keep none: the user is not asked to trust one into it.
        bool trustUsable = TrustedFingerprint(host, trusted);
        tls = std::make_unique<TlsSessionC>(socket, serverName, trusted);
        reason = Handshake();
        if (reason.length == 0)
            return true;
        const ServerCertificateC* offered = tls->RefusedCertificate();
        if (offered && trusted.length == 0 && trustUsable) {
            // The certificate is copied because CloseSocket destroys the session it was obtained
            // from.
            refused = std::make_unique<ServerCertificateC>(*offered);
            CloseSocket();
            return false;
        }
        if (offered && trusted.length > 0) {
            reason += "\nIt is not the certificate trusted for this server in\n" +
                      TrustedCertificatesFileName() + ":\ntrusted SHA-256 " + trusted +
                      "\noffered SHA-256 " + offered->fingerprint;
        }
    }
    CloseSocket();
    ReportTlsFailure(reason);
    return false;
}

// Judges the address actually connected to, not the host name. Without a connection the answer is
// false.
bool ImapTransportC::PeerIsLoopback() const
{
    sockaddr_storage peer = {};
    socklen_t size = sizeof peer;
    if (socket < 0 || getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &size) != 0)
        return false;
    if (peer.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&peer);
        return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    if (peer.ss_family != AF_INET6)
        return false;
    const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(&peer)->sin6_addr;
    return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
}

// An empty text means success; any other is the reason for the failure. Each round waits in the
// direction the TLS step asked for, at most 10 seconds and never past the deadline.
StringC ImapTransportC::Handshake()
{
    SigpipeScopeC expectSigpipe;
    for (;;) {
        IoStep step = tls->Handshake();
        if (step == IoStep::Done)
            return StringC();
        if (step == IoStep::Failed)
            return tls->ErrorText();
        if (step == IoStep::Closed)
            return "The server closed the connection.";
        bool failed = false;
        int ready = WaitSocket(step == IoStep::WantWrite, 10, failed);
        if (failed)
            return SystemErrorText(errno);
        if (ready == 0)
            return "The server did not answer in time.";
    }
}

void ImapTransportC::ReportTlsFailure(const StringC& reason)
{
    StringC text = "The IMAP server on host " + host + "\ngave no secure (TLS) connection:\n\n" +
                   reason + "\n\nNo login was sent.";
    ReportMessage(text.data, ERROR_MESSAGE);
}

void ImapTransportC::ReportSocketError(const char* action, const char* to, const StringC& reason)
{
    StringC text = action;
    text += socket;
    text += to + host + ".\n" + reason;
    ReportMessage(text.data, ERROR_MESSAGE);
}

// Turns the result of read or send into the steps TLS uses, so that the loops above it treat both
// alike. It must run straight after the call, while errno still belongs to it. done is set only
// for Done.
IoStep ImapTransportC::PlainStep(ssize_t result, unsigned& done, IoStep wouldBlock)
{
    if (result > 0) {
        done = static_cast<unsigned>(result);
        return IoStep::Done;
    }
    // A read of 0 is the end of the stream. A reset or broken pipe is also treated as a closed
    // link, not as an error to report.
    if (result == 0 || errno == EPIPE || errno == ECONNRESET)
        return IoStep::Closed;
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return wouldBlock;
    failure = SystemErrorText(errno);
    return IoStep::Failed;
}

IoStep ImapTransportC::TlsStep(IoStep step)
{
    if (step == IoStep::Failed)
        failure = tls->ErrorText();
    return step;
}

IoStep ImapTransportC::ReadSome(char* into, unsigned size, unsigned& got)
{
    if (tls)
        return TlsStep(tls->Read(into, size, got));
    ssize_t n;
    do
        n = read(socket, into, size);
    while (n < 0 && errno == EINTR);
    return PlainStep(n, got, IoStep::WantRead);
}

IoStep ImapTransportC::WriteSome(const char* bytes, unsigned length, unsigned& written)
{
    if (tls)
        return TlsStep(tls->Write(bytes, length, written));
    ssize_t n;
    // MSG_NOSIGNAL makes a send on a broken connection fail with EPIPE instead of raising SIGPIPE.
    do
        n = send(socket, bytes, length, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    return PlainStep(n, written, IoStep::WantWrite);
}

// Gives a positive number when the socket is ready, 0 when time has run out, and -1 with failed
// set on an error. Once the deadline has passed it gives 0 without looking at the socket.
int ImapTransportC::WaitSocket(bool forWrite, int seconds, bool& failed)
{
    failed = false;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return 0;
        // The shorter of the two limits counts: with 10 seconds asked and 2500 ms left it waits
        // 2500 ms. After a signal the remaining time is worked out again, so interruptions cannot
        // stretch the deadline.
        long wait = std::min<long>(seconds * 1000L, static_cast<long>(left.count()));
        pollfd watched = {socket, static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
        int ready = poll(&watched, 1, static_cast<int>(wait));
        if (ready >= 0)
            return ready;
        if (errno != EINTR) {
            failed = true;
            return -1;
        }
        Trace(1, "Select got SIGINTR, retrying");
    }
}

// True only when all bytes are written. A lost link closes the socket and goes to ConnectionLost;
// an error is reported and leaves the socket open.
bool ImapTransportC::WriteBytes(const char* bytes, unsigned length)
{
    SigpipeScopeC expectSigpipe;
    bool forWrite = true;
    while (length > 0) {
        LinkLoss why = LinkLoss::Broken;
        bool failed = false;
        unsigned written = 0;
        if (socket < 0) {
            // Closed before: an earlier loss the user gave up on.
        } else if (WaitSocket(forWrite, 5, failed) == 0) {
            why = LinkLoss::Stalled;
        } else if (failed) {
            ReportSocketError("Could not select socket ", " for writing to the IMAP server ",
                              SystemErrorText(errno));
            return false;
        } else {
            IoStep step = WriteSome(bytes, length, written);
            // A TLS write may first have to read, so the next wait follows what the session needs.
            forWrite = step != IoStep::WantRead;
            if (step == IoStep::Done) {
                // A write may take only part of the bytes; the loop goes on with the rest.
                bytes += written;
                length -= written;
                continue;
            }
            if (step == IoStep::WantRead || step == IoStep::WantWrite)
                continue;
            if (step == IoStep::Failed) {
                ReportSocketError("Could not write socket ", " for IMAP server ", failure);
                return false;
            }
        }
        // The rest of a cut command is never sent on a new connection: it
        // would run there as a command of its own.
        CloseSocket();
        ConnectionLost(why);
        return false;
    }
    return true;
}

// Adds at least one byte to the buffer or returns false. It may move the buffer's contents, so
// pointers into buffer.data do not outlive a call.
bool ImapTransportC::FillBuffer()
{
    SigpipeScopeC expectSigpipe;
    Compact();
    // Taken after Compact, which may have shortened the buffer. New bytes are written from this
    // position.
    unsigned had = buffer.length;
    unsigned room = buffer.capacity;
    buffer.Reserve(had + readSize, false);
    if (buffer.capacity != room)
        bytesMoved.Add(had);
    bool forWrite = false;
    LinkLoss why = LinkLoss::Stalled;
    for (;;) {
        if (socket < 0) {
            why = LinkLoss::Broken;
            break;
        }
        bool failed = false;
        // The session may hold decrypted bytes already taken off the socket. Polling would not
        // show them, and the wait could run out with data at hand.
        bool ready = (tls && tls->HasBuffered()) || WaitSocket(forWrite, 10, failed) > 0;
        if (failed) {
            ReportSocketError("Could not select socket ", " for IMAP server ",
                              SystemErrorText(errno));
            return false;
        }
        if (!ready)
            break;
        unsigned got = 0;
        IoStep step = ReadSome(buffer.data + had, readSize, got);
        if (step == IoStep::Done) {
            buffer.length = had + got;
            buffer.data[buffer.length] = '\0';
            bytesReceived.Add(got);
            if (Tracing(3))
                Trace(3, "Buffer [%s]", TraceText(CharSpanC(buffer.data + had, got)).data);
            return true;
        }
        forWrite = step == IoStep::WantWrite;
        if (step == IoStep::Failed) {
            ReportSocketError("Could not read socket ", " for IMAP server ", failure);
            return false;
        }
        if (step == IoStep::Closed) {
            why = LinkLoss::Closed;
            break;
        }
    }
    // A stall or a closed connection.
    CloseSocket();
    ConnectionLost(why);
    return false;
}

void ImapTransportC::Compact()
{
    // With 150000 bytes in the buffer, a head of 70000 is below half and nothing moves. At 80000
    // the remaining 70000 bytes are moved to the front. No more bytes are moved than are dropped.
    if (head < compactAfter || head < buffer.length / 2)
        return;
    buffer.CutHead(head);
    bytesMoved.Add(buffer.length);
    // scanned counts from the same front as head, so it shifts by the same amount and must not be
    // below head here.
    scanned -= head;
    head = 0;
}

void ImapTransportC::RefuseOversized(const char* what)
{
    fprintf(stderr, "The IMAP server %s sent %s longer than %lu bytes.\n",
            host.data ? host.data : "", what, maxReplyBytes);
    // The rest of the oversized reply is still on its way and would be read as further replies, so
    // the connection is given up.
    CloseSocket();
    ConnectionLost(LinkLoss::Broken);
}

// Hands out one line without its line end, CR LF or a bare LF. When the buffer holds no whole line
// it is refilled and the search goes on. False means that the connection failed or was given up.
bool ImapTransportC::GetLine(StringC& line)
{
    for (;;) {
        // Only the bytes that came since the last look are searched.
        const char* from = buffer.data + std::max(head, scanned);
        const void* end = buffer.length > std::max(head, scanned)
                              ? std::memchr(from, '\n', buffer.data + buffer.length - from)
                              : nullptr;
        bytesTouched.Add((end ? static_cast<const char*>(end) + 1 : buffer.data + buffer.length) -
                         from);
        if (end) {
            unsigned stop = static_cast<unsigned>(static_cast<const char*>(end) - buffer.data);
            // For "* OK" CR LF at head 0, stop is 5; dropping the CR leaves a length of 4, and
            // head moves to 6.
            unsigned length = stop - head;
            if (length > 0 && buffer.data[stop - 1] == '\r')
                length--;
            line = buffer.Span(head, length);
            head = stop + 1;
            scanned = head;
            if (Tracing(2))
                Trace(2, "<< [%s]", TraceText(line).data);
            return true;
        }
        scanned = buffer.length;
        // Checked before each refill, so a server that never ends its line cannot make the buffer
        // grow without limit.
        if (buffer.length - head > maxReplyBytes) {
            RefuseOversized("a reply line");
            return false;
        }
        if (!FillBuffer())
            return false;
    }
}

// Appends exactly n bytes to what bytes already holds, line ends included. For n of 0 it succeeds
// without reading. After a failure the part that arrived stays in bytes.
bool ImapTransportC::AppendLiteral(unsigned long n, StringC& bytes)
{
    if (n > maxReplyBytes) {
        RefuseOversized("a literal");
        return false;
    }
    // The announced size is the server's word: grow as the bytes arrive.
    const unsigned start = bytes.length;
    bytes.Reserve(start + (n < literalReserve ? static_cast<unsigned>(n) : literalReserve), false);
    Clock::time_point stepStarted = Clock::now();
    unsigned long stepFrom = 0;
    while (bytes.length - start < n) {
        if (buffer.length == head && !FillBuffer())
            return false;
        unsigned missing = static_cast<unsigned>(n - (bytes.length - start));
        unsigned available = buffer.length - head;
        // Bytes past the literal stay in the buffer, where GetLine finds the rest of the reply.
        unsigned take = available < missing ? available : missing;
        bytes.Append(buffer.data + head, take);
        bytesTouched.Add(take);
        head += take;
        // Line ends inside the literal are not ends of reply lines, so the search must resume
        // behind them.
        scanned = std::max(scanned, head);
        if (bytes.length - start - stepFrom >= literalStep) {
            Clock::time_point now = Clock::now();
            // A step finished in 5 seconds with 20 left moves the deadline to 60 seconds from now;
            // with 90 left it stays, as max never shortens it. A step of 20 seconds earns nothing,
            // but the next one is timed afresh.
            if (now - stepStarted <= literalStepTime)
                deadline = std::max(deadline, now + literalGrace);
            stepStarted = now;
            stepFrom = bytes.length - start;
        }
    }
    return true;
}
