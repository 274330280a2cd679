// The message find's costs on a generated folder (100,000 messages by
// default): the substring search over every header value, every body and
// both, with and without regard to case, for patterns found nowhere, in a
// few, in about half and in every message, in MB/s of text searched (the
// bodies read once before, so the figures are warm); and matching 100,000
// server numbers against 100,000 rows.  Then the dialog's own test
// (MsgFindWinC::MsgMatches) over every message of the folder as a find
// pass makes it, on a private X server: two passes per case, each beside
// `grep -c -F` over the same file, with the memory held before and after.
// Then the complex search's Body AND From over every row of a folder just
// opened, two passes, the same way.  Prints figures; asserts nothing.
// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "tests/support/XvfbEnvironment.h"
#include "tests/support/DialogTestApp.h"

#include "GeneratedFolder.h"
#include "app/BodyTermC.h"
#include "app/FromTermC.h"
#include "app/ImapMatchesC.h"
#include "app/MsgItemC.h"
#include "app/MsgRowSearch.h"
#include "app/MsgFindWinC.h"
#include "app/TextFinderC.h"
#include "content/HeaderC.h"
#include "foundation/IntListC.h"
#include "foundation/TempFile.h"
#include "mailstore/UnixFolderC.h"
#include "tests/support/StoreHosts.h"
#include "toolkit/ExpNodeC.h"

#include <sys/wait.h>
#include <unistd.h>

#include <X11/Shell.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <chrono>
#include <fstream>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each message's header values and body, as the dialog tests them.
struct TextsC {
    std::vector<std::vector<std::string>> headers;
    std::vector<std::string> bodies;
};

void Load(FolderC& folder, TextsC& texts)
{
    for (unsigned i = 0; i < folder.MsgCount(); ++i) {
        MsgC* message = folder.MsgAt(i);
        std::vector<std::string> values;
        for (HeaderC* line = message->Headers(); line; line = line->next) {
            StringC value;
            line->GetValueText(value);
            values.emplace_back(value.data ? value.data : "", value.length);
        }
        texts.headers.push_back(std::move(values));
        StringC body;
        message->GetBodyText(body);
        texts.bodies.emplace_back(body.data ? body.data : "", body.length);
    }
}

enum class Where { Headers, Body, Both };

void Measure(const TextsC& texts, const char* pattern, Where where, bool matchCase)
{
    TextFinderC finder(pattern, std::strlen(pattern), matchCase);
    size_t bytes = 0, found = 0;
    Clock::time_point start = Clock::now();
    for (size_t i = 0; i < texts.bodies.size(); ++i) {
        bool hit = false;
        if (where != Where::Body) {
            for (const std::string& value : texts.headers[i]) {
                bytes += value.size();
                if (finder.In(value.data(), value.size())) {
                    hit = true;
                    break;
                }
            }
        }
        if (!hit && where != Where::Headers) {
            bytes += texts.bodies[i].size();
            hit = finder.In(texts.bodies[i].data(), texts.bodies[i].size());
        }
        found += hit;
    }
    double seconds = Since(start);
    static const char* const names[] = {"headers", "body", "both"};
    std::printf("%-22s %-8s case %-3s %5.1f%% found  %8.1f MB/s  %7.3f s\n", pattern,
                names[static_cast<int>(where)], matchCase ? "on" : "off",
                100.0 * found / std::max<size_t>(1, texts.bodies.size()),
                seconds > 0 ? bytes / seconds / 1e6 : 0.0, seconds);
}

void MeasureImapMatching(long count)
{
    IntListC numbers;
    for (long n = 1; n <= count; ++n)
        numbers.Append(static_cast<int>(count + 1 - n));  // servers need not sort
    ImapMatchesC matches;
    Clock::time_point start = Clock::now();
    matches.Take(nullptr, numbers);
    size_t hits = 0;
    for (long n = 1; n <= count; ++n)
        hits += matches.Includes(static_cast<int>(n));
    std::printf("IMAP result matching: %ld numbers against %ld rows, %zu hits  %.2f ms\n", count,
                count, hits, Since(start) * 1e3);
}

// Resident and peak resident memory in MB, from /proc.
void Memory(long& resident, long& peak)
{
    std::ifstream status("/proc/self/status");
    resident = peak = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, 6, "VmRSS:") == 0)
            resident = std::atol(line.c_str() + 6) / 1024;
        else if (line.compare(0, 6, "VmHWM:") == 0)
            peak = std::atol(line.c_str() + 6) / 1024;
    }
}

double GrepSeconds(const std::string& file, const char* pattern, bool matchCase)
{
    // Into a file: with its output on /dev/null grep stops at the first match.
    std::string count = file + ".count";
    std::string command = std::string("grep -c -F ") + (matchCase ? "" : "-i ") + "'" + pattern +
                          "' '" + file + "' > '" + count + "'";
    Clock::time_point start = Clock::now();
    int status = std::system(command.c_str());
    double seconds = Since(start);
    unlink(count.c_str());
    return status < 0 ? 0 : seconds;
}

void PrintPass(const char* what, int pass, unsigned found, double seconds, double grep)
{
    long resident, peak;
    Memory(resident, peak);
    std::printf("%-40s pass %d: %6u found %7.2f s = %5.1f x grep (%.2f s)  %ld MB resident, "
                "peak %ld MB\n",
                what, pass, found, seconds, grep > 0 ? seconds / grep : 0.0, grep, resident, peak);
    std::fflush(stdout);
}

void MeasureDialog(const std::string& file)
{
    StartApp({}, {});
    Widget shell = XtVaAppCreateShell("findBench", "Quorvel", topLevelShellWidgetClass,
                                      vekApp->display, nullptr);
    MsgFindWinC win(shell);
    UnixFolderC folder(file.c_str(), false);
    folder.Scan();
    long resident, peak;
    Memory(resident, peak);
    std::printf("Dialog test over %u messages: after the scan %ld MB resident, peak %ld MB\n",
                folder.MsgCount(), resident, peak);
    struct {
        const char* pattern;
        bool head, body, matchCase;
    } cases[] = {{"zebra crossing", true, true, true},
                 {"zebra crossing", true, false, false},
                 {"lazy dog", false, true, true}};
    for (const auto& c : cases) {
        XmToggleButtonSetState(win.HeadTB(), c.head, False);
        XmToggleButtonSetState(win.BodyTB(), c.body, False);
        XmToggleButtonSetState(win.CaseTB(), c.matchCase, False);
        StringC pattern(c.pattern);
        double grep = GrepSeconds(file, c.pattern, c.matchCase);
        for (int pass = 1; pass <= 2; ++pass) {
            // The file held open over the pass, as the dialog's find does.
            Clock::time_point start = Clock::now();
            unsigned found = 0;
            {
                SearchPassC held(&folder);
                for (unsigned i = 0; i < folder.MsgCount(); ++i)
                    found += win.MsgMatches(folder.MsgAt(i), pattern);
            }
            std::string what = std::string(c.pattern) + " " +
                               (c.head && c.body ? "headers+body" : c.head ? "headers" : "body") +
                               " case " + (c.matchCase ? "on" : "off");
            PrintPass(what.c_str(), pass, found, Since(start), grep);
        }
    }
}

// The complex search's test of each row as its find all makes it: the
// expression over the rows, the folder's file held over the pass, on the
// folder opened afresh without its index.
void MeasureComplex(const std::string& file)
{
    StartApp({}, {});
    // Opened as for the first time: no "From " line of a body checked yet.
    unlink(UnixFolderC(file.c_str(), false).IndexFile().data);
    UnixFolderC folder(file.c_str(), false);
    folder.Scan();
    std::vector<std::unique_ptr<MsgItemC>> rows;
    for (unsigned i = 0; i < folder.MsgCount(); ++i)
        rows.push_back(std::make_unique<MsgItemC>(folder.MsgAt(i)));
    long resident, peak;
    Memory(resident, peak);
    std::printf("Complex search over %u rows: after the scan %ld MB resident, peak %ld MB\n",
                folder.MsgCount(), resident, peak);
    // Found nowhere, so every body is searched; then in every body, so
    // every From is tested too.
    for (const char* body : {"zebra crossing", "lazy dog"}) {
        BodyTermC bodyTerm(body);
        FromTermC fromTerm("alice");
        std::unique_ptr<ExpNodeC> expression =
            ExpNodeC::MakeBinary(ExpNodeC::MakeTerminal(&bodyTerm), ExpOperator::And,
                                 ExpNodeC::MakeTerminal(&fromTerm));
        double grep = GrepSeconds(file, body, true);
        std::string what = std::string("Body \"") + body + "\" AND From \"alice\"";
        for (int pass = 1; pass <= 2; ++pass) {
            Clock::time_point start = Clock::now();
            unsigned found = 0;
            {
                SearchPassC held(&folder);
                for (const auto& row : rows)
                    found += expression->Evaluate(row.get());
            }
            PrintPass(what.c_str(), pass, found, Since(start), grep);
        }
    }
}

// Runs measure in a child of its own, so its memory figures are its alone.
template <typename Fn>
void InChild(Fn measure)
{
    pid_t child = fork();
    if (child == 0) {
        StoreHostsC hosts;
        XvfbEnvironment server;
        if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
            server.SetUp();
        measure();
        std::fflush(stdout);
        _exit(0);
    }
    waitpid(child, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    long messages = argc > 1 ? std::atol(argv[1]) : 100000;
    std::string dir = argc > 2 ? argv[2] : TempDirectory().data;
    std::string file = dir + "/find_bench.mbox";
    std::printf("Generating %ld messages in %s ...\n", messages, file.c_str());
    std::fflush(stdout);
    if (!Generate(file, 0, messages)) {
        std::printf("Could not write the folder file.\n");
        return 1;
    }
    InChild([&] { MeasureDialog(file); });
    InChild([&] { MeasureComplex(file); });

    StoreHostsC hosts;
    TextsC texts;
    {
        UnixFolderC folder(file.c_str(), false);
        folder.Scan();
        Load(folder, texts);
    }

    // Nowhere; in about one message in a hundred (42, 420 to 429 ...); in
    // the replies' subjects (a third); in every body.
    const char* patterns[] = {"zebra crossing", "message 42", "(Re: follow-up)", "lazy dog"};
    for (const char* pattern : patterns)
        for (Where where : {Where::Headers, Where::Body, Where::Both})
            for (bool matchCase : {true, false})
                Measure(texts, pattern, where, matchCase);
    MeasureImapMatching(100000);
    unlink(file.c_str());
    return 0;
}
