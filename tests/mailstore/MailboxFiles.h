// Single-file folders as the tests check them from outside: the folder
// file taken apart the plain way other programs do it, numbered messages
// whose ids and bodies tell them apart, and the output of a command.
//
// The splitter trusts its input: in a "From "-separated file every line
// that begins with "From " starts a message (the fixtures escape such body
// lines), in an MMDF file every message stands between two lines of four
// Ctrl-A characters.
#ifndef QRV_TESTS_MAILSTORE_MAILBOXFILES_H
#define QRV_TESTS_MAILSTORE_MAILBOXFILES_H

#include "foundation/ShellQuote.h"
#include "tests/support/CommandOutput.h"

#include <cstdio>
#include <string>
#include <vector>

namespace mailbox {

const std::string mmdfSeparator = "\1\1\1\1\n";

// One message of a folder file.  separator is the "From " line of a
// "From "-separated file (without its newline; empty in MMDF); headers run
// up to, not including, the empty line that ends them; body runs from
// after that line to the empty line before the next "From " line, or to
// the closing separator line.  [start, end) is the message's whole extent
// in the file, its framing included.
struct StoredMsg {
    std::string separator;
    std::string headers;
    std::string body;
    std::string id;  // the Message-ID value, blanks trimmed
    size_t start = 0;
    size_t end = 0;
};

inline std::string HeaderValue(const std::string& headers, const std::string& key)
{
    size_t at = 0;
    while (at < headers.size()) {
        size_t eol = headers.find('\n', at);
        if (eol == std::string::npos)
            eol = headers.size();
        if (headers.compare(at, key.size() + 1, key + ":") == 0) {
            std::string value = headers.substr(at + key.size() + 1, eol - at - key.size() - 1);
            size_t first = value.find_first_not_of(" \t");
            size_t last = value.find_last_not_of(" \t");
            return first == std::string::npos ? "" : value.substr(first, last - first + 1);
        }
        at = eol + 1;
    }
    return "";
}

// Splits a message text (header block, empty line, body) into msg.
inline void SplitHeaders(const std::string& text, StoredMsg& msg)
{
    size_t blank = text.find("\n\n");
    if (text.compare(0, 1, "\n") == 0) {
        msg.headers.clear();
        msg.body = text.substr(1);
    } else if (blank == std::string::npos) {
        msg.headers = text;
        msg.body.clear();
    } else {
        msg.headers = text.substr(0, blank + 1);
        msg.body = text.substr(blank + 2);
    }
    msg.id = HeaderValue(msg.headers, "Message-ID");
}

inline std::vector<StoredMsg> SplitUnix(const std::string& file)
{
    std::vector<size_t> starts;
    for (size_t at = 0; at < file.size();) {
        if (file.compare(at, 5, "From ") == 0)
            starts.push_back(at);
        size_t eol = file.find('\n', at);
        if (eol == std::string::npos)
            break;
        at = eol + 1;
    }
    std::vector<StoredMsg> messages;
    for (size_t i = 0; i < starts.size(); ++i) {
        StoredMsg msg;
        msg.start = starts[i];
        msg.end = i + 1 < starts.size() ? starts[i + 1] : file.size();
        size_t eol = file.find('\n', msg.start);
        msg.separator = file.substr(msg.start, eol - msg.start);
        SplitHeaders(file.substr(eol + 1, msg.end - eol - 1), msg);
        // The empty line before the next separator line is framing.
        if (!msg.body.empty() && msg.body.back() == '\n' &&
            (msg.body.size() == 1 || msg.body[msg.body.size() - 2] == '\n'))
            msg.body.pop_back();
        messages.push_back(msg);
    }
    return messages;
}

inline std::vector<StoredMsg> SplitMmdf(const std::string& file)
{
    std::vector<StoredMsg> messages;
    size_t at = 0;
    while ((at = file.find(mmdfSeparator, at)) != std::string::npos) {
        size_t textStart = at + mmdfSeparator.size();
        size_t close = file.find("\n" + mmdfSeparator, textStart - 1);
        if (close == std::string::npos)
            break;
        StoredMsg msg;
        msg.start = at;
        msg.end = close + 1 + mmdfSeparator.size();
        SplitHeaders(file.substr(textStart, close + 1 - textStart), msg);
        messages.push_back(msg);
        at = msg.end;
    }
    return messages;
}

inline std::vector<StoredMsg> Split(const std::string& file, bool mmdf)
{
    return mmdf ? SplitMmdf(file) : SplitUnix(file);
}

inline std::vector<std::string> Ids(const std::vector<StoredMsg>& messages)
{
    std::vector<std::string> ids;
    for (const StoredMsg& msg : messages)
        ids.push_back(msg.id);
    return ids;
}

// A message of the tests: "<name.n@example.org>" as its id and a body of
// about size bytes that names it on every line, so a piece of it found
// anywhere tells whose it is.
inline std::string NumberedId(const std::string& name, int n)
{
    return "<" + name + "." + std::to_string(n) + "@example.org>";
}

inline std::string NumberedBody(const std::string& name, int n, size_t size)
{
    std::string line = "line of " + name + " " + std::to_string(n) + " ";
    std::string body;
    for (int i = 0; body.size() < size; ++i)
        body += line + std::to_string(i) + "\n";
    return body;
}

inline std::string NumberedMessage(const std::string& name, int n, size_t size)
{
    return "From " + name + "@example.org Mon Dec 14 10:00:00 2026\nFrom: " + name +
           "@example.org\nTo: user@example.org\nSubject: " + name + " " + std::to_string(n) +
           "\nMessage-ID: " + NumberedId(name, n) + "\n\n" + NumberedBody(name, n, size) + "\n";
}

// The standard output of a shell command, with its exit status.
inline std::string Output(const std::string& command, int* status = nullptr)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (status)
            *status = -1;
        return out;
    }
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    int result = pclose(pipe);
    if (status)
        *status = result;
    return out;
}

inline std::string Quoted(const std::string& text)
{
    StringC quoted = ShellQuoted(CharSpanC(text.data(), text.size()));
    return quoted.data ? quoted.data : "";
}

// What Python's mailbox module reads in a folder of the kind ("mbox",
// "mmdf" or "mh"): for each message its Message-ID with how often it
// occurs, the MD5 of its body as stored (the newlines at its end taken off)
// and that body's line count, one line per id, in sorted order.  Two
// folders hold the same messages, once each and whole, when their censuses
// agree.
inline std::string PythonCensus(const std::string& file, const std::string& kind = "mbox")
{
    static const char script[] =
        "import collections, hashlib, mailbox, sys\n"
        "kind = {'mbox': mailbox.mbox, 'mmdf': mailbox.MMDF, 'mh': mailbox.MH}[sys.argv[2]]\n"
        "box = kind(sys.argv[1], create=False)\n"
        "seen = collections.defaultdict(list)\n"
        "for key in box.keys():\n"
        "    data = box.get_bytes(key)\n"
        "    body = data[1:] if data.startswith(b'\\n') else data.partition(b'\\n\\n')[2]\n"
        "    body = body.rstrip(b'\\n')\n"
        "    seen[box.get_message(key)['message-id']].append('%s %d' % ("
        "hashlib.md5(body).hexdigest(), body.count(b'\\n') + 1))\n"
        "for key in sorted(seen):\n"
        "    print(key, len(seen[key]), ' '.join(sorted(seen[key])))\n";
    return CommandOutput("/usr/bin/python3 -c " + ShellWord(script) + " " + ShellWord(file) + " " +
                         ShellWord(kind));
}

}  // namespace mailbox

#endif
