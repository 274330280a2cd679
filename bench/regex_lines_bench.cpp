// One search each through long lines or a 10 MB body of 70-byte lines,
// with patterns whose attempts run to the end of a line or of a run of
// bytes from every start, and nested repeats that backtrack without end,
// timed beside the C library's regular expressions in their Emacs syntax
// (the patterns mean the same in both); then every match in turn of a
// pattern over a text where each line holds one.  Prints both results (-2:
// too complex to decide), the median milliseconds of the rounds asked for
// (default 3; a second argument runs only the cases whose text it names)
// and how many times faster the own engine is.  The C library
// runs in a child given kLibcSeconds a round: past them it is shown as
// more than that.
#include "bench/BenchSupport.h"
#include "regex/RegexEngine.h"

#include <regex.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Words of lines that hold no "zzz", "@" or digit.
std::string Body(size_t size)
{
    static const char* const words[] = {"the",    "mail",   "folder", "message", "zone",
                                        "server", "puzzle", "report", "of",      "and"};
    std::string text;
    text.reserve(size + 80);
    unsigned state = 2463534242u;
    while (text.size() < size) {
        std::string line;
        while (line.size() < 69) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            line += words[state % 10];
            line += ' ';
        }
        line.resize(69);
        text += line + '\n';
    }
    return text;
}

struct CaseT {
    const char* pattern;
    std::string subject;  // how the text is described
    std::string text;
    bool everyMatch = false;  // step through every match rather than search once
    // Searched in turn with pattern through each line, as a find with two
    // terms searches each message: the number of lines both find.
    const char* second = nullptr;
};

struct OutcomeT {
    int position;  // of the first match; stepping: the number of matches
    double seconds;
};

// The most a round of the C library may take.
const int kLibcSeconds = 10;

template <typename SearchT>
OutcomeT Timed(SearchT search)
{
    const auto begin = std::chrono::steady_clock::now();
    const int position = search();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
    return {position, elapsed.count()};
}

// One search from the start, or every match in turn, with search(start,
// range) returning a position and setting *end to the match's end; or
// with second(start, range), the two in turn through each line.
template <typename SearchT>
int SearchCase(const CaseT& c, SearchT search, SearchT second)
{
    const int size = static_cast<int>(c.text.size());
    if (c.second) {
        int both = 0;
        int end = 0;
        for (int line = 0; line < size; line = end + 1) {
            end = static_cast<int>(
                static_cast<const char*>(std::memchr(c.text.data() + line, '\n', size - line)) -
                c.text.data());
            int ignored = 0;
            both += search(line, end - line, &ignored) >= 0 &&
                    second(line, end - line, &ignored) >= 0;
        }
        return both;
    }
    if (!c.everyMatch) {
        int end = 0;
        return search(0, size, &end);
    }
    return static_cast<int>(CountMatches(size, search));
}

OutcomeT Own(const CaseT& c, int rounds)
{
    vre_pattern_buffer own[2];
    unsigned char maps[2][256];
    const char* patterns[2] = {c.pattern, c.second ? c.second : c.pattern};
    for (int i = 0; i < 2; ++i) {
        own[i].fastmap = maps[i];
        vre_compile_pattern(patterns[i], static_cast<int>(std::strlen(patterns[i])), &own[i]);
    }
    vre_registers registers;
    auto searcher = [&](vre_pattern_buffer* buffer) {
        return [&, buffer](int start, int range, int* end) {
            const int found = vre_search_text(
                buffer, c.text.data(), static_cast<int>(c.text.size()), start, range, &registers);
            *end = found >= 0 ? registers.end[0] : 0;
            return found;
        };
    };
    std::vector<double> seconds;
    OutcomeT outcome{};
    for (int round = 0; round < rounds; ++round) {
        outcome = Timed([&] { return SearchCase(c, searcher(&own[0]), searcher(&own[1])); });
        seconds.push_back(outcome.seconds);
    }
    for (vre_pattern_buffer& buffer : own)
        vre_free_pattern(&buffer);
    return {outcome.position, Median(seconds)};
}

OutcomeT LibcRounds(const CaseT& c, int rounds)
{
    re_syntax_options = RE_SYNTAX_EMACS;
    re_pattern_buffer libc[2];
    char maps[2][256];
    const char* patterns[2] = {c.pattern, c.second ? c.second : c.pattern};
    for (int i = 0; i < 2; ++i) {
        std::memset(&libc[i], 0, sizeof libc[i]);
        libc[i].fastmap = maps[i];
        re_compile_pattern(patterns[i], std::strlen(patterns[i]), &libc[i]);
    }
    re_registers registers;
    std::memset(&registers, 0, sizeof registers);
    auto searcher = [&](re_pattern_buffer* buffer) {
        return [&, buffer](int start, int range, int* end) {
            const int found = re_search(buffer, c.text.data(), static_cast<int>(c.text.size()),
                                        start, range, &registers);
            *end = found >= 0 ? static_cast<int>(registers.end[0]) : 0;
            return found;
        };
    };
    std::vector<double> seconds;
    OutcomeT outcome{};
    for (int round = 0; round < rounds; ++round) {
        alarm(kLibcSeconds);
        outcome = Timed([&] { return SearchCase(c, searcher(&libc[0]), searcher(&libc[1])); });
        seconds.push_back(outcome.seconds);
    }
    for (re_pattern_buffer& buffer : libc) {
        buffer.fastmap = nullptr;
        regfree(&buffer);
    }
    std::free(registers.start);
    std::free(registers.end);
    return {outcome.position, Median(seconds)};
}

// The C library's rounds in a child, which is stopped past its time: some
// of these searches take it time in the square of the line.  seconds is
// negative then.
OutcomeT Libc(const CaseT& c, int rounds)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {0, -1};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const OutcomeT outcome = LibcRounds(c, rounds);
        const ssize_t written = write(fds[1], &outcome, sizeof outcome);
        _exit(written == sizeof outcome ? 0 : 1);
    }
    close(fds[1]);
    OutcomeT outcome{0, -1};
    if (read(fds[0], &outcome, sizeof outcome) != sizeof outcome)
        outcome = {0, -1};
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return outcome;
}

// A line of size bytes: unit over and over, then tail.
std::string Line(const std::string& unit, const std::string& tail, size_t size)
{
    std::string line;
    line.reserve(size + unit.size());
    while (line.size() + tail.size() < size)
        line += unit;
    line.resize(size - tail.size());
    return line + tail;
}

// Lines of 70 bytes, the line end included, up to 10 MB: every one ends
// with lineTail but the last, which ends with tail.
std::string Lines(const std::string& unit, const std::string& tail, const std::string& lineTail)
{
    const std::string line = Line(unit, lineTail, 69) + "\n";
    std::string text;
    text.reserve((10u << 20) + line.size());
    while (text.size() < (10u << 20) - line.size())
        text += line;
    return text + Line(unit, tail, 69) + "\n";
}

void Print(const CaseT& c, const OutcomeT& own, const OutcomeT& libc)
{
    char libcMs[32];
    char ratio[32] = "";
    if (libc.seconds < 0) {
        std::snprintf(libcMs, sizeof libcMs, "> %d000", kLibcSeconds);
        std::snprintf(ratio, sizeof ratio, "> %.0fx", kLibcSeconds / own.seconds);
    } else {
        std::snprintf(libcMs, sizeof libcMs, "%.3f", libc.seconds * 1000);
        std::snprintf(ratio, sizeof ratio, "%.2fx", libc.seconds / own.seconds);
    }
    std::printf("%-26s %-32s %9d %10.3f %9d %10s %9s\n", c.pattern, c.subject.c_str(), own.position,
                own.seconds * 1000, libc.seconds < 0 ? 0 : libc.position, libcMs, ratio);
    std::fflush(stdout);
}

// Patterns a user writes whose backtracking takes time in the square of a
// line or more, each with a line it meets: a unit repeated and a tail.
struct HardT {
    const char* pattern;
    const char* unit;
    const char* tail;
    // Of every 70-byte line but the last, which ends as the long line.
    const char* lineTail;
};

const HardT kHard[] = {
    {"\\(ab\\)*c", "ab", "xc", "x"},                              // found at the end
    {"\\([a-z]+\\.\\)*example", "mail.", "-example", "-exampl"},  // found at the end
    {"\\(a\\)*bc", "a", "b bc", "b bd"},                          // found at the end
    {"\\(a*\\)*b", "a", "cb", "c"},                               // found at the end
    {"a.*b.*c", "a", "cb", "cb"},                                 // not found
    {"\\(a\\|aa\\)*b[0-9]", "a", "b", "b"},                       // not found
};

// 900,000 lines of words of 20 to 69 bytes.
std::string Lines900k()
{
    const std::string body = Body(900000 * 70);
    std::string text;
    text.reserve(900000 * 45);
    size_t at = 0;
    for (int line = 0; line < 900000; ++line) {
        const size_t length = 20 + line % 50;
        text.append(body, at, length);
        text += '\n';
        at += 70;
    }
    return text;
}

std::vector<CaseT> Cases()
{
    const std::string as(100000, 'a');
    std::string runs;
    while (runs.size() < 100000)
        runs += std::string(16, 'a') + "c";
    std::string subject = "Subject: " + Body(100000).substr(0, 99990);
    std::replace(subject.begin(), subject.end(), '\n', ' ');
    const std::string body = Body(10u << 20);
    std::vector<CaseT> cases = {
        {".*x", "100,000 a", as},
        {"a*b", "100,000 a", as},
        {"[a-z]*@example", "100,000 a", as},
        {"a*b", "100,000 a, c, b", as + "cb"},
        {"[a-z]*@example", "100,000 a, a space, x@example", as + " x@example"},
        {".*x[0-9]", "100,000 a, x", as + "x"},
        {"\\(a\\|a\\)*b", "runs of 16 a and a c, b", runs + "b"},
        {"\\(a*\\)*b", "runs of 16 a and a c, b", runs + "b"},
        {".*@spam\\.example", "a 100 KB Subject", subject},
        {".*zzz", "10 MB of 70-byte lines", body},
        {".*z[0-9]", "10 MB of 70-byte lines", body},
    };
    for (const HardT& hard : kHard) {
        const std::string shape = std::string(hard.unit) + "... " + hard.tail;
        for (size_t size : {10000u, 100000u, 1000000u}) {
            const std::string bytes = size < 1000000 ? std::to_string(size / 1000) + " KB"
                                                     : std::to_string(size / 1000000) + " MB";
            cases.push_back(
                {hard.pattern, bytes + " line " + shape, Line(hard.unit, hard.tail, size)});
        }
        cases.push_back({hard.pattern, "10 MB of 70-byte lines " + shape,
                         Lines(hard.unit, hard.tail, hard.lineTail)});
    }
    std::string matching;
    for (int i = 0; i < 900000; ++i)
        matching += "aaab\n";
    cases.push_back({"a*b", "900,000 lines aaab, every match", matching, true});
    // Lines of words, as in the body above, each searched for two terms.
    cases.push_back(
        {"m[a-z]*e", "900,000 lines, two terms a line", Lines900k(), false, "s[a-z]*r"});
    return cases;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::printf("%-26s %-32s %9s %10s %9s %10s %9s\n", "pattern", "text", "own", "own ms", "libc",
                "libc ms", "speed");
    // A second argument picks the cases whose text description holds it.
    const char* only = argc > 2 ? argv[2] : "";
    for (const CaseT& c : Cases()) {
        if (c.subject.find(only) == std::string::npos)
            continue;
        const OutcomeT own = Own(c, rounds);
        const OutcomeT libc = Libc(c, rounds);
        Print(c, own, libc);
    }
    return 0;
}
