// What another reader finds in a folder, as tests compare it: one line per
// message in the folder's order, "<id> header-MD5 body-MD5 body-size", read
// by Python's mailbox module (or imaplib) through MailCensus.py, which says
// what the hashes leave out.  Two folders hold the same messages, each
// once, whole and in the same order, when their censuses are equal.
#ifndef QRV_TESTS_SUPPORT_MAILCENSUS_H
#define QRV_TESTS_SUPPORT_MAILCENSUS_H

#include "tests/support/CommandOutput.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using CensusT = std::vector<std::string>;

// The folder formats as the census script names them.
enum class CensusFormat { Mbox, Mmdf, Mh };

// How line ends are compared: a header block's CR LF as LF (the default,
// as the mail store writes header lines with LF), every byte as it is, or
// every CR LF as LF (as a mailbox on a server is compared).
enum class LineEnds { HeaderAsLf, Exact, AllAsLf };

inline CensusT CensusLines(const std::string& output)
{
    CensusT lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline std::string CensusScript()
{
    return ShellWord(std::string(QRV_SOURCE_DIR) + "/tests/support/MailCensus.py");
}

// The census of a local folder (a file, or an MH directory).  *status,
// when given, is the script's exit code.
inline CensusT LocalCensus(CensusFormat format, const std::string& path, LineEnds ends,
                           int* status = nullptr)
{
    static const char* const names[] = {"mbox", "mmdf", "mh"};
    static const char* const modes[] = {"", " exact", " lf"};
    return CensusLines(CommandOutput("/usr/bin/python3 " + CensusScript() + " " +
                                         names[static_cast<int>(format)] + " " + ShellWord(path) +
                                         modes[static_cast<int>(ends)],
                                     status));
}

// The census of a mailbox on an IMAP server on port 143, with every CR LF
// as LF.
inline CensusT ImapCensus(const std::string& host, const std::string& user,
                          const std::string& password, const std::string& mailbox,
                          int* status = nullptr)
{
    return CensusLines(CommandOutput("/usr/bin/python3 " + CensusScript() + " imap " +
                                         ShellWord(host) + " " + ShellWord(user) + " " +
                                         ShellWord(password) + " " + ShellWord(mailbox),
                                     status));
}

// The Message-ID of a census line.
inline std::string CensusId(const std::string& line)
{
    return line.substr(0, line.find(' '));
}

inline std::vector<std::string> CensusIds(const CensusT& census)
{
    std::vector<std::string> ids;
    for (const std::string& line : census)
        ids.push_back(CensusId(line));
    return ids;
}

// The lines of census whose id is (keep) or is not (!keep) among ids, in
// the census's order.
inline CensusT CensusSelected(const CensusT& census, const std::set<std::string>& ids,
                              bool keep = true)
{
    CensusT out;
    for (const std::string& line : census) {
        if ((ids.count(CensusId(line)) > 0) == keep)
            out.push_back(line);
    }
    return out;
}

inline CensusT CensusJoined(CensusT first, const CensusT& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

inline CensusT CensusReversed(CensusT census)
{
    std::reverse(census.begin(), census.end());
    return census;
}

// One line per message, for an assertion's message.
inline std::string CensusText(const CensusT& census)
{
    std::string text;
    for (const std::string& line : census)
        text += line + "\n";
    return text;
}

#endif
