// Speed of alias expansion as sending does it (depth 16): a text of fifty
// names from a thousand aliases, an alias loop, and fan-out that stops at
// the lookup limit.  Prints milliseconds per expansion (medians of three
// runs) and the pieces of each result; asserts nothing.
#include "prefs/AliasPrefC.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Writes a generated .mailrc into a new temporary directory, points HOME at it, and then builds
// the AliasPrefC whose Expand is timed on four inputs. The directory, HOME and the finished file
// have to come before that object. One helper writes the aliases and collects the fifty names to
// expand; another times each expansion and keeps the median.
constexpr int RUNS = 3;

double Seconds(const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < RUNS; ++i) {
        auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[RUNS / 2];
}

std::string MailrcText(std::string& manyNames)
{
    std::string text = "alias x x x x\nalias ring1 ring2 ring1\nalias ring2 ring1 ring2\n";
    // Each level names the next three times, so f1 would grow to 3^16 = 43,046,721 names at depth
    // 16; twenty levels keep the chain from ending before that depth.
    for (int level = 1; level <= 20; level++) {
        std::string next = "f" + std::to_string(level + 1);
        text += "alias f" + std::to_string(level) + " " + next + " " + next + " " + next + "\n";
    }
    for (int i = 0; i < 1000; i++) {
        text += "alias n" + std::to_string(i) + " n" + std::to_string(i) + "@example.org (N " +
                std::to_string(i) + ") g" + std::to_string(i % 10) + "\n";
        // Takes 0, 20, ... 980, which makes fifty names; the first goes in without a comma.
        if (i % 20 == 0)
            manyNames += (manyNames.empty() ? "n" : ", n") + std::to_string(i);
    }
    for (int i = 0; i < 10; i++)
        text += "alias g" + std::to_string(i) + " a" + std::to_string(i) + "@example.org\n";
    return text;
}

}  // namespace

int main()
{
    char dir[] = "/tmp/aliases_bench.XXXXXX";
    if (!mkdtemp(dir))
        return 1;
    setenv("HOME", dir, 1);
    std::string names;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the next line. The same statement fills names, which the table below copies.
    std::ofstream(std::string(dir) + "/.mailrc") << MailrcText(names);
    AliasPrefC aliases;

    const std::pair<const char*, std::string> texts[] = {{"fifty names of a thousand", names},
                                                         {"loop x -> x x x", "x"},
                                                         {"two-alias ring", "ring1"},
                                                         {"fan-out 3^16", "f1"}};
    for (const auto& [what, text] : texts) {
        StringC result;
        double seconds = Seconds([&] { result = aliases.Expand(text.c_str(), 16, true); });
        // Pieces are separators plus one, so even an empty result counts as one.
        unsigned pieces = CharSpanC(result).Count(CharSpanC(", ")) + 1;
        std::printf("%-28s %10.3f ms/expansion %8u pieces\n", what, seconds * 1e3, pieces);
    }
    std::system((std::string("rm -rf '") + dir + "'").c_str());
    return 0;
}
