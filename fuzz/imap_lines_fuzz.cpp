// The bytes of an IMAP server's answer, arbitrary, read off a socket the
// way the connection reads them: reply lines, and after a line that
// announces a literal ("{n}" at its end) the literal's bytes and the line
// that goes on after them.  What comes out must be what a plain split of
// the same bytes gives: lines cut at LF, one CR before it dropped, and a
// literal taken whole; the end of the bytes ends the reading.
#include "fuzz/FuzzQuiet.h"
#include "mailstore/ImapText.h"
#include "mailstore/ImapTransportC.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

class FuzzTransportC : public ImapTransportC {
public:
    explicit FuzzTransportC(int fd) : ImapTransportC("fuzz.invalid") { socket = fd; }
    using ImapTransportC::AppendLiteral;

protected:
    void ConnectionLost(LinkLoss) override {}
};

// Literals above this are not asked for: the model would wait for bytes
// that never come just as the reader does, and both stop.
const unsigned long largestLiteral = 1 << 16;

// The pieces the connection hands on, read off the socket.
std::vector<std::string> Read(FuzzTransportC& transport)
{
    std::vector<std::string> pieces;
    StringC line;
    while (transport.GetLine(line)) {
        pieces.emplace_back(line.data ? line.data : "", line.length);
        long n = TrailingLiteralLength(line);
        if (n < 0)
            continue;
        StringC bytes;
        if (static_cast<unsigned long>(n) > largestLiteral ||
            !transport.AppendLiteral(static_cast<unsigned long>(n), bytes))
            break;
        pieces.emplace_back(bytes.data ? bytes.data : "", bytes.length);
    }
    return pieces;
}

// The same pieces from a plain split of the bytes.
std::vector<std::string> Split(const std::string& data)
{
    std::vector<std::string> pieces;
    size_t pos = 0;
    for (size_t end; (end = data.find('\n', pos)) != std::string::npos;) {
        std::string line = data.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        pos = end + 1;
        pieces.push_back(line);
        StringC text;
        text.Set(line.data(), static_cast<unsigned>(line.size()));
        long n = TrailingLiteralLength(text);
        if (n < 0)
            continue;
        if (static_cast<unsigned long>(n) > largestLiteral || pos + n > data.size())
            break;
        pieces.push_back(data.substr(pos, static_cast<size_t>(n)));
        pos += static_cast<size_t>(n);
    }
    return pieces;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzQuietC quiet;
    std::string data(reinterpret_cast<const char*>(bytes), size);
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
        abort();
    // Fuzz inputs fit the socket's buffer: the whole answer is sent first.
    if (write(ends[1], data.data(), data.size()) != static_cast<ssize_t>(data.size()))
        abort();
    close(ends[1]);
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    FuzzTransportC transport(ends[0]);
    if (Read(transport) != Split(data))
        abort();
    return 0;
}
