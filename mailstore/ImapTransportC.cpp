#include "mailstore/ImapTransportC.h"

#include "foundation/MessageReporterC.h"
#include "foundation/ProcessSwitches.h"
#include "foundation/Trace.h"

#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const unsigned lineReadSize = 255;
const unsigned long literalReserve = 1 << 20;

const char timeoutQuestion[] = "Timeout trying to select the IMAP server\n\n\nRetry?";
const char lostQuestion[] = "Lost connection to the IMAP server\n\n\nTry to re-connect ?";

// Keeps the SIGPIPE-expected switch set while the socket is used.
struct SigpipeScopeC {
    SigpipeScopeC() { SetSigpipeExpected(true); }
    ~SigpipeScopeC() { SetSigpipeExpected(false); }
};

}  // namespace

ImapTransportC::ImapTransportC(const StringC& hostName) : host(hostName), socket(-1) {}

ImapTransportC::~ImapTransportC() { CloseSocket(); }

void ImapTransportC::CloseSocket()
{
    if (socket >= 0)
        close(socket);
    socket = -1;
    buffer.Clear();
}

bool ImapTransportC::OpenSocket()
{
    CloseSocket();
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* entry = nullptr;
    int lookup = getaddrinfo(host.data ? host.data : "", "143", &hints, &entry);
    if (lookup != 0 || !entry) {
        StringC text = "Could not find entry for host: " + host + ".\n";
        text += lookup == EAI_SYSTEM ? SystemErrorText(errno) : StringC(gai_strerror(lookup));
        ReportMessage(text.data, ERROR_MESSAGE);
        return false;
    }
    socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        StringC text = "Could not create socket.\n" + SystemErrorText(errno);
        ReportMessage(text.data, ERROR_MESSAGE);
        freeaddrinfo(entry);
        return false;
    }
    int result = connect(socket, entry->ai_addr, entry->ai_addrlen);
    int connectError = errno;
    freeaddrinfo(entry);
    if (result != 0) {
        StringC text = "Could not connect to host: " + host + ".\n" + SystemErrorText(connectError);
        ReportMessage(text.data, ERROR_MESSAGE);
        CloseSocket();
        return false;
    }
    return true;
}

int ImapTransportC::WaitSocket(bool forWrite, int seconds, bool& failed)
{
    failed = false;
    for (;;) {
        pollfd watched = {socket, static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
        int ready = poll(&watched, 1, seconds * 1000);
        if (ready >= 0)
            return ready;
        if (errno != EINTR) {
            failed = true;
            return -1;
        }
        Trace(1, "Select got SIGINTR, retrying");
    }
}

bool ImapTransportC::WriteBytes(const char* bytes, unsigned length)
{
    SigpipeScopeC expectSigpipe;
    while (length > 0) {
        const char* question = nullptr;
        bool failed = false;
        if (socket < 0 || WaitSocket(true, 5, failed) == 0) {
            question = timeoutQuestion;
        } else if (failed) {
            StringC text = "Could not select socket ";
            text += socket;
            text += " for writing to the IMAP server " + host + ".\n" + SystemErrorText(errno);
            ReportMessage(text.data, ERROR_MESSAGE);
            return false;
        } else {
            ssize_t written = send(socket, bytes, length, MSG_NOSIGNAL);
            if (written > 0) {
                bytes += written;
                length -= static_cast<unsigned>(written);
                continue;
            }
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0 && errno != EPIPE && errno != ECONNRESET) {
                StringC text = "Could not write socket ";
                text += socket;
                text += " for IMAP server " + host + ".\n" + SystemErrorText(errno);
                ReportMessage(text.data, ERROR_MESSAGE);
                return false;
            }
            question = lostQuestion;
        }
        // The rest of a cut command is never sent on a new connection: it
        // would run there as a command of its own.
        CloseSocket();
        ConnectionLost(question);
        return false;
    }
    return true;
}

bool ImapTransportC::FillBuffer()
{
    SigpipeScopeC expectSigpipe;
    bool failed = false;
    int ready = socket < 0 ? 0 : WaitSocket(false, 10, failed);
    if (failed) {
        StringC text = "Could not select socket ";
        text += socket;
        text += " for IMAP server " + host + ".\n" + SystemErrorText(errno);
        ReportMessage(text.data, ERROR_MESSAGE);
        return false;
    }
    ssize_t got = 0;
    if (ready > 0) {
        char bytes[lineReadSize];
        do
            got = read(socket, bytes, sizeof bytes);
        while (got < 0 && errno == EINTR);
        if (got > 0) {
            Trace(3, "Buffer [%.*s]", static_cast<int>(got), bytes);
            buffer.Append(bytes, static_cast<unsigned>(got));
            return true;
        }
        if (got < 0 && errno != ECONNRESET) {
            StringC text = "Could not read socket ";
            text += socket;
            text += " for IMAP server " + host + ".\n" + SystemErrorText(errno);
            ReportMessage(text.data, ERROR_MESSAGE);
            return false;
        }
    }
    // A stall or a closed connection.
    CloseSocket();
    ConnectionLost(timeoutQuestion);
    return false;
}

bool ImapTransportC::GetLine(StringC& line)
{
    for (;;) {
        const char* end = buffer.Find('\n');
        if (end) {
            unsigned length = static_cast<unsigned>(end - buffer.data);
            unsigned taken = length + 1;
            if (length > 0 && buffer.data[length - 1] == '\r')
                length--;
            line = buffer.Span(0, length);
            buffer.CutHead(taken);
            Trace(2, "<< [%.*s]", static_cast<int>(line.length), line.data ? line.data : "");
            return true;
        }
        if (!FillBuffer())
            return false;
    }
}

bool ImapTransportC::GetLiteral(unsigned long n, StringC& bytes)
{
    // The announced size is the server's word: grow as the bytes arrive.
    bytes.Clear();
    bytes.Reserve(n < literalReserve ? static_cast<unsigned>(n) + 1 : literalReserve, false);
    while (bytes.length < n) {
        if (buffer.length == 0 && !FillBuffer())
            return false;
        unsigned missing = static_cast<unsigned>(n - bytes.length);
        unsigned take = buffer.length < missing ? buffer.length : missing;
        bytes.Append(buffer.data, take);
        buffer.CutHead(take);
    }
    return true;
}
