// The byte stream under an IMAP connection: the TCP socket to the server's
// port 143, plain or, once StartTls has run, under TLS (TlsSessionC), or
// to its port 993 where the host is given as "name:993" ("[address]:993"
// for an IPv6 address), under TLS from the first byte (RFC 8314); the
// waits on it with their time-outs, and the reader that cuts what arrives
// into reply lines and literal bytes.  Every byte read or written passes
// ReadSome and WriteSome, whichever the stream is.
//
// System-call failures are shown to the user here, with the socket and the
// host in the text; the operation then returns false.  A stall, a closed
// peer or a broken pipe closes the socket and hands the retry question to
// the connection above (ConnectionLost), which decides whether to connect
// again; the read or write that met it still returns false.
//
// Each command has an overall deadline (StartDeadline, ImapCommandTimeC)
// besides the wait of each read: a server that sends a byte now and then is
// given up when the deadline passes, as if it had stalled.  A literal whose bytes keep coming
// at a useful rate earns more time.  A line or a literal longer than
// maxReplyBytes is refused: the connection is dropped, and the user is
// asked whether to connect again.
#ifndef QRV_MAILSTORE_IMAPTRANSPORTC_H
#define QRV_MAILSTORE_IMAPTRANSPORTC_H

#include "foundation/StringC.h"
#include "foundation/WorkCountC.h"
#include "mailstore/ServerCertificateC.h"

#include <chrono>
#include <memory>
#include <sys/types.h>

class TlsSessionC;
enum class IoStep;

// How a link was lost: no answer in time, the server's end closed, or
// the stream broke (a write that could not go, a reply refused as too
// long, a socket closed before the command).
enum class LinkLoss { Stalled, Closed, Broken };

class ImapTransportC {
public:
    StringC host;  // the server's name exactly as given
    int socket;    // -1 when closed
    // The server's name without the port, as looked up and as its
    // certificate must name it.
    StringC serverName;
    // The server's port is 993: TLS from the first byte.
    bool implicitTls;

    ImapTransportC(const ImapTransportC&) = delete;
    ImapTransportC& operator=(const ImapTransportC&) = delete;

    static constexpr unsigned long maxReplyBytes = 64ul << 20;
    // The longest wait for the server to take the connection.
    static constexpr int connectSeconds = 10;

    // The next reply line without its line end (LF, or CR LF).
    bool GetLine(StringC& line);

    // The work of every connection's reader, so that how reading grows with
    // a reply can be bounded without timing it.  Touched: the bytes searched
    // for line ends or copied out as literals, which depends only on the
    // replies.  Moved: the bytes shifted or copied inside the buffer, which
    // depends on how the replies happened to arrive, so it is bounded
    // against the bytes received rather than compared between sizes.
    static inline WorkCountC bytesTouched;
    static inline WorkCountC bytesMoved;
    static inline WorkCountC bytesReceived;

protected:
    explicit ImapTransportC(const StringC& host);
    virtual ~ImapTransportC();

    // The socket is closed already; why says what happened, for the
    // retry question.
    virtual void ConnectionLost(LinkLoss why) = 0;

    // Looks the host up and connects to the first of its addresses that
    // takes the connection within connectSeconds (or the command deadline,
    // when sooner); false, shown to the user, when none does or a step
    // fails (the socket is then closed).
    bool OpenSocket();
    // Begins TLS on the open socket and checks the server's certificate;
    // false, shown to the user with the reason, when that fails or when the
    // server sent anything after its go-ahead (the socket is then closed).
    // A certificate refused by the checks while none is trusted for the
    // host is not shown: it is left in RefusedCertificate, for the user to
    // be asked.  A trusted one that changed is refused with both
    // fingerprints.
    bool StartTls();
    // The certificate the last StartTls left to be asked about, else null.
    const ServerCertificateC* RefusedCertificate() const { return refused.get(); }
    // Whether the stream runs under TLS.
    bool Encrypted() const { return tls != nullptr; }
    // Whether the server's end of the socket is a loopback address.
    bool PeerIsLoopback() const;
    // Shows that no secure connection could be made, and why; nothing of
    // the login was sent.
    void ReportTlsFailure(const StringC& reason);
    // Closes the socket and forgets every byte read but not handed out.
    void CloseSocket();
    // Writes every byte; false when the connection failed or was lost.
    bool WriteBytes(const char* bytes, unsigned length);
    // Appends the next n bytes as they stand (a literal's contents) to
    // bytes.  False for a literal above maxReplyBytes, refused before
    // anything is read.
    bool AppendLiteral(unsigned long n, StringC& bytes);
    // A command begins: its replies must be in before the deadline.
    void StartDeadline();
    // Drops the connection over a reply part (what) above maxReplyBytes.
    void RefuseOversized(const char* what);

private:
    // poll's answer for the socket: 1 ready, 0 timed out, -1 failed (failed
    // is then true and errno tells why).
    int WaitSocket(bool forWrite, int seconds, bool& failed);
    // Connects the new, non-blocking socket to address; 0, or
    // why not (ETIMEDOUT once the wait is over).
    int ConnectSocket(const struct sockaddr* address, unsigned length);
    // Appends what one read brings to the buffer.
    bool FillBuffer();
    // One read or write on the socket, through TLS once it has begun;
    // Failed leaves the reason in failure.
    IoStep ReadSome(char* into, unsigned size, unsigned& got);
    IoStep WriteSome(const char* bytes, unsigned length, unsigned& written);
    // What a plain read's or send's result (errno after a failure) means.
    IoStep PlainStep(ssize_t result, unsigned& done, IoStep wouldBlock);
    // The session's step, its reason kept when it failed.
    IoStep TlsStep(IoStep step);
    // The TLS handshake with its waits; the empty text when it succeeded,
    // else the reason.
    StringC Handshake();
    // Shows action, the socket, to, the host and reason: "Could not read
    // socket 5 for IMAP server host.\n" and why.
    void ReportSocketError(const char* action, const char* to, const StringC& reason);
    // Drops the bytes handed out from the buffer's front, now and then.
    void Compact();

    using Clock = std::chrono::steady_clock;
    StringC buffer;  // bytes read; those from head on are not handed out
    unsigned head = 0;
    unsigned scanned = 0;  // buffer searched for a line end up to here
    Clock::time_point deadline;
    std::unique_ptr<TlsSessionC> tls;  // null while the stream is plain
    std::unique_ptr<ServerCertificateC> refused;
    StringC failure;  // why the last ReadSome or WriteSome failed
};

#endif
