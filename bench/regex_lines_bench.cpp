// One search each through a 100,000-byte line or a 10 MB body of 70-byte
// lines, with patterns whose attempts run to the end of a line or of a run
// of bytes from every start, and nested repeats that backtrack without end,
// timed beside the C library's regular expressions in their Emacs syntax
// (the patterns mean the same in both).  Prints both results (-2: too
// complex to decide) and the median milliseconds of the rounds asked for
// (default 3).
#include "regex/RegexEngine.h"

#include <regex.h>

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
    const char* subject;  // how the text is described
    std::string text;
};

struct OutcomeT {
    int position;
    double seconds;
};

template <typename SearchT>
OutcomeT Timed(SearchT search)
{
    const auto begin = std::chrono::steady_clock::now();
    const int position = search();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
    return {position, elapsed.count()};
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

OutcomeT Own(const CaseT& c, int rounds)
{
    vre_pattern_buffer own;
    unsigned char map[256];
    own.fastmap = map;
    vre_compile_pattern(c.pattern, static_cast<int>(std::strlen(c.pattern)), &own);
    const int size = static_cast<int>(c.text.size());
    vre_registers registers;
    std::vector<double> seconds;
    OutcomeT outcome{};
    for (int round = 0; round < rounds; ++round) {
        outcome = Timed(
            [&] { return vre_search_text(&own, c.text.data(), size, 0, size, &registers); });
        seconds.push_back(outcome.seconds);
    }
    vre_free_pattern(&own);
    return {outcome.position, Median(seconds)};
}

OutcomeT Libc(const CaseT& c, int rounds)
{
    re_syntax_options = RE_SYNTAX_EMACS;
    re_pattern_buffer libc;
    std::memset(&libc, 0, sizeof libc);
    char map[256];
    libc.fastmap = map;
    re_compile_pattern(c.pattern, std::strlen(c.pattern), &libc);
    re_registers registers;
    std::memset(&registers, 0, sizeof registers);
    const int size = static_cast<int>(c.text.size());
    std::vector<double> seconds;
    OutcomeT outcome{};
    for (int round = 0; round < rounds; ++round) {
        outcome = Timed([&] { return re_search(&libc, c.text.data(), size, 0, size, &registers); });
        seconds.push_back(outcome.seconds);
    }
    libc.fastmap = nullptr;
    regfree(&libc);
    std::free(registers.start);
    std::free(registers.end);
    return {outcome.position, Median(seconds)};
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string as(100000, 'a');
    std::string runs;
    while (runs.size() < 100000)
        runs += std::string(16, 'a') + "c";
    std::string subject = "Subject: " + Body(100000).substr(0, 99990);
    std::replace(subject.begin(), subject.end(), '\n', ' ');
    const std::string body = Body(10u << 20);
    const CaseT cases[] = {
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
    std::printf("%-20s %-32s %9s %10s %9s %10s\n", "pattern", "text", "own", "own ms", "libc",
                "libc ms");
    for (const CaseT& c : cases) {
        const OutcomeT own = Own(c, rounds);
        const OutcomeT libc = Libc(c, rounds);
        std::printf("%-20s %-32s %9d %10.3f %9d %10.3f\n", c.pattern, c.subject, own.position,
                    own.seconds * 1000, libc.position, libc.seconds * 1000);
        std::fflush(stdout);
    }
    return 0;
}
