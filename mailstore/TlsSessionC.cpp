/*
 * Runs the client side of TLS over a socket the caller supplies and turns each OpenSSL result into
 * an IoStep. The constructor builds the context and session; a null session carries a set-up
 * failure to Handshake. Handshake, Read and Write each hand one OpenSSL call to Run, which passes
 * any result but success to Outcome. During the handshake OpenSSL calls back into VerifyChain,
 * which accepts the certificate or records its details for the caller. The flag sound, set by
 * Handshake and cleared on a close or failure, decides whether the destructor may send the closing
 * alert.
 */
#include "mailstore/TlsSessionC.h"

#include "foundation/SigpipeHoldC.h"
#include "foundation/Trace.h"

#include <arpa/inet.h>
#include <cerrno>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace {

bool IsAddress(const char* host)
{
    unsigned char bytes[16];
    return inet_pton(AF_INET, host, bytes) == 1 || inet_pton(AF_INET6, host, bytes) == 1;
}

// OpenSSL's reason for the newest error in its queue.
StringC QueuedReason()
{
    unsigned long code = ERR_peek_last_error();
    const char* text = code ? ERR_reason_error_string(code) : nullptr;
    return text ? StringC(text) : StringC("unknown TLS error");
}

// What a BIO received, as text.
StringC BioText(BIO* bio)
{
    char* bytes = nullptr;
    long length = BIO_get_mem_data(bio, &bytes);
    // A memory BIO's bytes have no terminating zero, so the length must go with them.
    return length > 0 ? StringC(CharSpanC(bytes, static_cast<unsigned>(length))) : StringC();
}

StringC NameText(const X509_NAME* name)
{
    BIO* bio = BIO_new(BIO_s_mem());
    X509_NAME_print_ex(bio, name, 0, XN_FLAG_RFC2253);
    StringC text = BioText(bio);
    BIO_free(bio);
    return text;
}

StringC TimeText(const ASN1_TIME* time)
{
    BIO* bio = BIO_new(BIO_s_mem());
    ASN1_TIME_print(bio, time);
    StringC text = BioText(bio);
    BIO_free(bio);
    return text;
}

StringC Fingerprint(X509* certificate)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    StringC text;
    if (X509_digest(certificate, EVP_sha256(), digest, &length) != 1)
        return text;
    // Each byte gives two digits, the high half first, with colons between bytes: 0x3A, 0x0F
    // becomes "3A:0F".
    const char hex[] = "0123456789ABCDEF";
    for (unsigned i = 0; i < length; i++) {
        if (i > 0)
            text += ':';
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}

StringC RefusalText(long verified)
{
    return StringC("The server's certificate was refused: ") +
           X509_verify_cert_error_string(verified) + ".";
}

}  // namespace

int TlsSessionC::VerifyChain(X509_STORE_CTX* store, void* self)
{
    if (X509_verify_cert(store) == 1)
        return 1;
    auto* tls = static_cast<TlsSessionC*>(self);
    X509* offered = X509_STORE_CTX_get0_cert(store);
    if (!offered)
        return 0;
    StringC fingerprint = Fingerprint(offered);
    // The length tests keep an unset trusted fingerprint from matching a digest that failed, as
    // both are empty. A match overrides a wrong host name as well as an unknown issuer.
    if (tls->trusted.length > 0 && fingerprint.length > 0 &&
        tls->trusted.Equals(fingerprint, 0, false)) {
        // SSL_get_verify_result later returns this value; with the old error left in place,
        // Outcome would blame the certificate for any later TLS failure.
        X509_STORE_CTX_set_error(store, X509_V_OK);
        return 1;
    }
    tls->refused = std::make_unique<ServerCertificateC>();
    ServerCertificateC& facts = *tls->refused;
    facts.subject = NameText(X509_get_subject_name(offered));
    facts.issuer = NameText(X509_get_issuer_name(offered));
    facts.validFrom = TimeText(X509_get0_notBefore(offered));
    facts.validUntil = TimeText(X509_get0_notAfter(offered));
    facts.fingerprint = fingerprint;
    facts.reason = RefusalText(X509_STORE_CTX_get_error(store));
    return 0;
}

TlsSessionC::TlsSessionC(int socket, const StringC& host, const StringC& trusted) : trusted(trusted)
{
    ERR_clear_error();
    context = SSL_CTX_new(TLS_client_method());
    if (!context || SSL_CTX_set_default_verify_paths(context) != 1)
        return;
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_cert_verify_callback(context, VerifyChain, this);
    // A peer that ends the connection without a closing alert then gives SSL_ERROR_ZERO_RETURN,
    // which Outcome reports as Closed.
    SSL_CTX_set_options(context, SSL_OP_IGNORE_UNEXPECTED_EOF);
    session = SSL_new(context);
    if (!session)
        return;
    // A write may take only part of the bytes, and a repeated write may pass the same bytes from a
    // different buffer address.
    SSL_set_mode(session, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    const char* name = host.data ? host.data : "";
    // An address is checked against the certificate's IP entries and is not sent as a server name,
    // which TLS allows only for DNS names.
    bool named = IsAddress(name) ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(session), name) == 1
                                 : SSL_set_tlsext_host_name(session, name) == 1 &&
                                       SSL_set1_host(session, name) == 1;
    if (!named || SSL_set_fd(session, socket) != 1) {
        SSL_free(session);
        session = nullptr;
    }
}

TlsSessionC::~TlsSessionC()
{
    // OpenSSL forbids SSL_shutdown after a fatal error or before the handshake is complete.
    if (session && sound) {
        SigpipeHoldC holdSigpipe;
        SSL_shutdown(session);
    }
    SSL_free(session);
    SSL_CTX_free(context);
}

IoStep TlsSessionC::Fail(const StringC& why)
{
    sound = false;
    reason = why;
    return IoStep::Failed;
}

IoStep TlsSessionC::Outcome(int result, int callErrno)
{
    switch (SSL_get_error(session, result)) {
    case SSL_ERROR_WANT_READ:
        return IoStep::WantRead;
    case SSL_ERROR_WANT_WRITE:
        return IoStep::WantWrite;
    case SSL_ERROR_ZERO_RETURN:
        sound = false;
        return IoStep::Closed;
    case SSL_ERROR_SYSCALL:
        // Run zeroes errno before the call, so 0 here means the connection ended without any
        // system error.
        if (callErrno == 0 || callErrno == EPIPE || callErrno == ECONNRESET) {
            sound = false;
            return IoStep::Closed;
        }
        return Fail(SystemErrorText(callErrno));
    default:
        break;
    }
    long verified = SSL_get_verify_result(session);
    if (verified != X509_V_OK)
        return Fail(RefusalText(verified));
    return Fail("TLS error: " + QueuedReason() + ".");
}

IoStep TlsSessionC::Run(const std::function<int(size_t&)>& call, unsigned& done)
{
    SigpipeHoldC holdSigpipe;
    // SSL_get_error also looks at the error queue, so an entry left by earlier work would make it
    // misjudge this call.
    ERR_clear_error();
    errno = 0;
    size_t count = 0;
    int result = call(count);
    if (result != 1)
        return Outcome(result, errno);
    done = static_cast<unsigned>(count);
    return IoStep::Done;
}

IoStep TlsSessionC::Handshake()
{
    if (!session)
        return Fail("TLS could not be set up: " + QueuedReason() + ".");
    unsigned none = 0;
    IoStep step = Run([this](size_t&) { return SSL_connect(session); }, none);
    sound = step == IoStep::Done;
    if (sound)
        Trace(1, "TLS: %s, %s", SSL_get_version(session), SSL_get_cipher_name(session));
    return step;
}

IoStep TlsSessionC::Read(char* into, unsigned size, unsigned& got)
{
    return Run([&](size_t& count) { return SSL_read_ex(session, into, size, &count); }, got);
}

IoStep TlsSessionC::Write(const char* bytes, unsigned length, unsigned& written)
{
    return Run([&](size_t& count) { return SSL_write_ex(session, bytes, length, &count); },
               written);
}

bool TlsSessionC::HasBuffered() const
{
    // A 1000-byte record read with a size of 400 leaves 600 bytes here, which polling the socket
    // would not show.
    return SSL_pending(session) > 0;
}
