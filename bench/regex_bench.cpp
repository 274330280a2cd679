// Searches typical mail patterns through 64 MiB of mail-like lines with the
// system's own engine and with the C library's regular expressions in their
// Emacs syntax (the patterns below mean the same in both), finding every
// match in turn.  Prints MB/s for both and their ratio (median of five runs).
#include "bench/BenchSupport.h"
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

// Run() and main() cast the text's size to int for the search calls, so this size plus one message
// must stay below INT_MAX.
const size_t kTextSize = 64u << 20;

// A xorshift generator with a fixed seed: every run searches the same text, so match counts can be
// compared between runs. The state must start nonzero, since shifts and xors of zero give zero for
// ever.
class RandomC {
public:
    unsigned Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Gives 0 to n - 1; n must not be 0.
    unsigned Below(unsigned n) { return Next() % n; }

private:
    unsigned state_ = 2463534242u;
};

// Messages of headers and body lines, every line under 200 bytes.
std::string MailText()
{
    static const char* const words[] = {
        "the",    "of",     "and",     "to",       "in",      "is",      "that",   "for",
        "it",     "with",   "as",      "was",      "on",      "be",      "at",     "by",
        "this",   "had",    "not",     "are",      "but",     "from",    "or",     "have",
        "an",     "they",   "which",   "one",      "you",     "were",    "her",    "all",
        "she",    "there",  "would",   "their",    "we",      "him",     "been",   "has",
        "when",   "who",    "will",    "more",     "no",      "if",      "out",    "so",
        "mail",   "folder", "message", "server",   "report",  "project", "Monday", "schedule",
        "please", "thanks", "regards", "attached", "version", "release", "build",  "test",
    };
    static const char* const rare[] = {"invoice", "meeting", "urgent", "password", "holiday"};
    static const char* const users[] = {"anna", "bert", "chris", "dana", "erik", "fay"};
    static const char* const hosts[] = {"example.org", "mail.example.com", "host.net"};
    const unsigned wordCount = sizeof words / sizeof words[0];
    RandomC random;
    std::string text;
    text.reserve(kTextSize + 512);
    // Adds words until line holds at least limit bytes, prefix included, then turns the last space
    // into the line end. limit must exceed the prefix's length, or the prefix would lose its own
    // last byte. The longest limit is 169: at 168 bytes an eight-letter word and its space still
    // go in, making 177.
    auto sentence = [&](std::string& line, unsigned limit) {
        while (line.size() < limit) {
            if (random.Below(60) == 0)
                line += rare[random.Below(5)];
            else
                line += words[random.Below(wordCount)];
            line += ' ';
        }
        line.back() = '\n';
    };
    // Tested only between messages, so the text ends with a whole one.
    while (text.size() < kTextSize) {
        char stamp[80];
        // The stamp goes into three lines of each message, and nothing else there holds a digit,
        // so the time pattern matches three times a message.
        std::snprintf(stamp, sizeof stamp, "Tue Dec %2u %02u:%02u:%02u 2026", 1 + random.Below(28),
                      random.Below(24), random.Below(60), random.Below(60));
        const char* user = users[random.Below(6)];
        const char* host = hosts[random.Below(3)];
        text += std::string("From ") + user + "@" + host + " " + stamp + "\n";
        text += std::string("Received: from ") + host + " by mx.example.org; " + stamp + "\n";
        text += std::string("From: ") + user + " <" + user + "@" + host + ">\n";
        std::string subject = "Subject: ";
        sentence(subject, 20 + random.Below(40));
        text += subject;
        text += std::string("Date: ") + stamp + "\n\n";
        const unsigned lines = 3 + random.Below(30);
        for (unsigned i = 0; i < lines; ++i) {
            std::string line = random.Below(5) == 0 ? "> " : "";
            sentence(line, 20 + random.Below(150));
            text += line;
        }
        text += '\n';
    }
    return text;
}

struct ResultT {
    long matches;
    double seconds;
};

// Times one pass over the text. search(start, range, &end) returns the match's position, or a
// negative number for none, and stores where the match ends.
template <typename SearchT>
ResultT Run(const std::string& text, SearchT search)
{
    const int size = static_cast<int>(text.size());
    const auto begin = std::chrono::steady_clock::now();
    const long matches = CountMatches(size, search);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
    return {matches, elapsed.count()};
}

}  // namespace

int main()
{
    const std::string text = MailText();
    const int size = static_cast<int>(text.size());
    // Millions of bytes, not MiB: the 64 MiB text prints as 67.1 MB.
    const double megabytes = text.size() / 1e6;
    std::printf("%.1f MB of mail-like text\n", megabytes);
    std::printf("%-44s %9s %10s %10s %7s\n", "pattern", "matches", "own MB/s", "libc MB/s",
                "ratio");

    const char* const patterns[] = {
        "password",
        "^From ",
        "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]",
        "^Subject:.*urgent",
        "invoice\\|meeting\\|urgent\\|password\\|holiday",
    };
    // A global that re_compile_pattern reads, so it is set before the first pattern is compiled.
    re_syntax_options = RE_SYNTAX_EMACS;
    for (const char* pattern : patterns) {
        vre_pattern_buffer own;
        unsigned char ownMap[256];
        own.fastmap = ownMap;
        if (const char* error = vre_compile_pattern(pattern, static_cast<int>(std::strlen(pattern)),
                                                    &own)) {
            std::printf("%s: %s\n", pattern, error);
            return 1;
        }
        vre_registers ownRegisters;

        re_pattern_buffer libc;
        // A null buffer with zero allocated bytes makes re_compile_pattern allocate its own; a
        // null translate means bytes are compared as they are.
        std::memset(&libc, 0, sizeof libc);
        char libcMap[256];
        libc.fastmap = libcMap;
        if (const char* error = re_compile_pattern(pattern, std::strlen(pattern), &libc)) {
            std::printf("%s: %s\n", pattern, error);
            return 1;
        }
        re_registers libcRegisters;
        // re_search allocates the start and end arrays at the first search and reuses them in
        // later ones.
        std::memset(&libcRegisters, 0, sizeof libcRegisters);

        std::vector<double> ownRates, libcRates, ratios;
        long ownMatches = 0, libcMatches = 0;
        // The engines take turns within a round, so a slow spell of the machine tends to hit both.
        for (int round = 0; round < 5; ++round) {
            const ResultT a = Run(text, [&](int start, int range, int* end) {
                const int found = vre_search_text(&own, text.data(), size, start, range,
                                                  &ownRegisters);
                *end = found >= 0 ? ownRegisters.end[0] : 0;
                return found;
            });
            const ResultT b = Run(text, [&](int start, int range, int* end) {
                const int found = re_search(&libc, text.data(), size, start, range, &libcRegisters);
                *end = found >= 0 ? static_cast<int>(libcRegisters.end[0]) : 0;
                return found;
            });
            ownMatches = a.matches;
            libcMatches = b.matches;
            ownRates.push_back(megabytes / a.seconds);
            libcRates.push_back(megabytes / b.seconds);
            // Above 1 the own engine is faster: 2 s against 0.5 s gives 4.00x. The median is taken
            // over the rounds' ratios, so it can differ from the quotient of the two printed
            // speeds.
            ratios.push_back(b.seconds / a.seconds);
        }
        std::printf("%-44s %9ld %10.0f %10.0f %6.2fx%s\n", pattern, ownMatches, Median(ownRates),
                    Median(libcRates), Median(ratios),
                    ownMatches == libcMatches ? "" : "  (match counts differ)");
        vre_free_pattern(&own);
        // regfree would call free on the fastmap, which is an array on the stack here.
        libc.fastmap = nullptr;
        regfree(&libc);
        // regfree leaves the register arrays alone; they belong to the caller.
        std::free(libcRegisters.start);
        std::free(libcRegisters.end);
    }
    return 0;
}
