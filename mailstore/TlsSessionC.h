// A TLS client session over the connected, non-blocking socket of an IMAP
// connection (RFC 8314: TLS before any login).  The server's certificate
// must chain to the system's trust store (OpenSSL's default paths, which
// SSL_CERT_FILE and SSL_CERT_DIR override) and must name the host: its DNS
// name, or its address when the host is given as an address (RFC 6125).
// A certificate that fails those checks is accepted only when it is the
// very one the user trusted for the server (its SHA-256 fingerprint).
//
// No operation waits: one that needs the socket ready answers WantRead or
// WantWrite, and the caller waits with its own time-outs and then repeats
// the call with the same arguments.  Failed comes with the reason in
// ErrorText; Closed means the peer ended the connection, with or without
// TLS's closing alert (the IMAP replies carry their own lengths, so a cut
// reply is seen there).  SIGPIPE is held while OpenSSL works on the socket.
#ifndef QRV_MAILSTORE_TLSSESSIONC_H
#define QRV_MAILSTORE_TLSSESSIONC_H

#include "foundation/StringC.h"
#include "mailstore/ServerCertificateC.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <openssl/types.h>

enum class IoStep { Done, WantRead, WantWrite, Closed, Failed };

class TlsSessionC {
public:
    // Prepares the session for the host name (no port); trusted is the
    // fingerprint the user trusted for the server, or empty.  A set-up
    // failure is reported by Handshake.
    TlsSessionC(int socket, const StringC& host, const StringC& trusted);
    // Sends TLS's closing alert when the session is still sound.
    ~TlsSessionC();
    TlsSessionC(const TlsSessionC&) = delete;
    TlsSessionC& operator=(const TlsSessionC&) = delete;

    // Done once the session is up and the certificate was accepted.
    IoStep Handshake();
    // Done with got > 0 bytes placed in into.
    IoStep Read(char* into, unsigned size, unsigned& got);
    // Done with written > 0 bytes taken from bytes.
    IoStep Write(const char* bytes, unsigned length, unsigned& written);
    // Decrypted bytes wait to be read: the socket need not be ready.
    bool HasBuffered() const;
    // Why the last operation failed, as a sentence.
    const StringC& ErrorText() const { return reason; }
    // After a failed handshake: the server's certificate when the checks
    // refused it (and it is not the trusted one), else null.
    const ServerCertificateC* RefusedCertificate() const { return refused.get(); }

private:
    SSL_CTX* context = nullptr;
    SSL* session = nullptr;
    bool sound = false;  // the handshake is done and nothing failed since
    StringC reason;
    StringC trusted;
    std::unique_ptr<ServerCertificateC> refused;

    // OpenSSL's check of the server's chain, with the trusted certificate
    // let through.
    static int VerifyChain(X509_STORE_CTX* store, void* self);

    // What the result of an OpenSSL call asks for; errno is the one the
    // call left.
    IoStep Outcome(int result, int callErrno);
    IoStep Fail(const StringC& why);
    // Runs one OpenSSL call (1 on success) with SIGPIPE held; done gets
    // the count the call gave.
    IoStep Run(const std::function<int(size_t&)>& call, unsigned& done);
};

#endif
