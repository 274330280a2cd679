// The rich-text widget's layout and drawing on large messages, on a
// private X server: an 80x40 widget in misc-fixed with the cursor timer
// off.  Prints the time from SetString to the first paint of a 10 MB plain
// message of short lines with the peak memory and the new resident memory
// per byte of text, beside a memchr count of its lines; the layout of
// enriched text without blank lines at 10 MB beside ten times the 1 MB
// figure measured first in the same process (linear work matches it), a
// 10 MB token scrolled to its right end, and redraw times at the top,
// middle and end of the large document (they should not grow).
// Then, without drawing, reading and writing back single long lines of
// 30 kB and 300 kB made of one repeated piece (plain words, colons, URLs,
// commands), with the ratio: linear work gives about 10, a search of the
// line from its start at each URL or colon about 100.
// Each case runs in a fresh process of its own, so no case reuses memory
// an earlier one touched; the peaks are each case's own.
// The server helper first: the X headers define None.
#include "bench/BenchSupport.h"
#include "tests/support/XvfbEnvironment.h"
#include "richtext/DocumentForms.h"
#include "tests/support/RichTextHost.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The floor: the seconds of counting the text's lines with memchr.
double LineCountSeconds(const std::string& text)
{
    auto start = std::chrono::steady_clock::now();
    size_t lines = 0;
    for (const char* p = text.data();
         (p = static_cast<const char*>(std::memchr(p, '\n', text.data() + text.size() - p))); ++p)
        ++lines;
    // Used, so the count is not optimised away.
    if (lines == 0)
        std::printf("    (no lines counted)\n");
    return Seconds(start);
}

long PeakMegabytes()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

std::string EnrichedParagraph(size_t bytes)
{
    std::string text;
    text.reserve(bytes + 100);
    while (text.size() < bytes)
        text += "words <bold>in bold</bold> and <italic>italic</italic> running on\n";
    return text;
}

// The seconds from SetString to the first paint, printed with the memory.
double FirstPaint(const char* name, RichTextType type, const std::string& text)
{
    RichTextHost host(name);
    long residentBefore = ResidentBytes();
    auto start = std::chrono::steady_clock::now();
    host.widget->SetTextType(type);
    host.widget->SetString(CharSpanC(text.data(), text.size()));
    double read = Seconds(start);
    long readPeak = PeakMegabytes();
    host.Show();
    XSync(RichTextHost::GetDisplay(), False);
    double first = Seconds(start);
    RichScreenP* p = host.widget->priv;
    std::printf("%-28s %6.1f MB  first paint %6.3f s (reading %5.3f s)  measured %.2f per char  "
                "peak %ld MB (%ld MB after reading)\n",
                name, text.size() / 1e6, first, read,
                double(p->charsMeasured) / double(text.size()), PeakMegabytes(), readPeak);
    std::printf("    new resident memory %.2f bytes per byte of text; floor: memchr line count "
                "%.4f s (first paint %.0fx)\n",
                double(ResidentBytes() - residentBefore) / double(text.size()),
                LineCountSeconds(text), first / LineCountSeconds(text));
    const char* places[] = {"top", "middle", "end"};
    int offsets[] = {0, (p->vsbMax - p->textHeight) / 2, p->vsbMax - p->textHeight};
    for (int i = 0; i < 3; ++i) {
        p->scrollY = offsets[i];
        auto draw = std::chrono::steady_clock::now();
        for (int k = 0; k < 20; ++k)
            host.widget->DrawScreen();
        XSync(RichTextHost::GetDisplay(), False);
        std::printf("    redraw at the %-6s %8.3f ms\n", places[i], Seconds(draw) * 1000 / 20);
    }
    return first;
}

// 10 MB of enriched text beside ten times the first paint of 1 MB.
void EnrichedLinearity()
{
    double small = FirstPaint("enriched, one paragraph", RichTextType::Enriched,
                              EnrichedParagraph(1u << 20));
    double large = FirstPaint("enriched, one paragraph", RichTextType::Enriched,
                              EnrichedParagraph(10u << 20));
    std::printf("enriched 10 MB first paint %.3f s; floor: 10 x the 1 MB figure %.3f s "
                "(ratio %.2f, linear 1.0)\n",
                large, small * 10, large / (small * 10));
}

void Token(size_t bytes)
{
    std::string text(bytes, 'i');
    text += "MMMM";
    RichTextHost host("token");
    auto start = std::chrono::steady_clock::now();
    host.widget->SetString(CharSpanC(text.data(), text.size()));
    host.Show();
    double first = Seconds(start);
    RichScreenP* p = host.widget->priv;
    p->scrollX = p->hsbMax - p->textWidth;
    auto draw = std::chrono::steady_clock::now();
    host.widget->Refresh();
    XSync(RichTextHost::GetDisplay(), False);
    double scrolled = Seconds(draw);
    auto steps = std::chrono::steady_clock::now();
    for (int k = 0; k < 20; ++k) {
        p->scrollX -= p->textWidth / 2;
        host.widget->DrawScreen();
    }
    XSync(RichTextHost::GetDisplay(), False);
    std::printf(
        "%-28s %6.1f MB  first paint %6.3f s  scrolled right %7.3f ms, then %7.3f ms a step\n",
        "one token", bytes / 1e6, first, scrolled * 1000, Seconds(steps) * 1000 / 20);
}

// The seconds of reading text as enriched text and writing the document
// back in both forms; the best of three.
double ReadAndWrite(const std::string& text)
{
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        auto start = std::chrono::steady_clock::now();
        MimeRichTextP doc;
        doc.editable = false;
        AppendInForm(doc, RichTextType::Enriched, CharSpanC(text.data(), text.size()));
        for (RichForm form : {RichForm::Plain, RichForm::Enriched}) {
            StringC out;
            WriteDocument(doc, out, form);
        }
        double seconds = Seconds(start);
        best = run == 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

void LongLines()
{
    for (const char* piece :
         {"abcdefgh", "a:b:c:d:", "http://x", "see http://a.b/c ", "<bold>x</bold>y"}) {
        std::string small, large;
        while (small.size() < 30000)
            small += piece;
        while (large.size() < 300000)
            large += piece;
        double smallSeconds = ReadAndWrite(small), largeSeconds = ReadAndWrite(large);
        std::printf("long line of \"%s\"%*s %8.3f ms %8.3f ms   ratio %5.1f\n", piece,
                    static_cast<int>(20 - std::string(piece).size()), "", smallSeconds * 1000,
                    largeSeconds * 1000, smallSeconds > 0 ? largeSeconds / smallSeconds : 0.0);
    }
}

// Runs one case by its name; false for an unknown name.
bool RunCase(const std::string& name)
{
    if (name == "plain-10")
        FirstPaint("plain, 150,000 lines", RichTextType::Plain, PlainLines(10u << 20));
    else if (name == "plain-1")  // small enough to profile
        FirstPaint("plain, 15,000 lines", RichTextType::Plain, PlainLines(1u << 20));
    else if (name == "enriched")
        EnrichedLinearity();
    else if (name == "enriched-1")  // small enough to profile
        FirstPaint("enriched, one paragraph", RichTextType::Enriched, EnrichedParagraph(1u << 20));
    else if (name == "token-10")
        Token(10u << 20);
    else if (name == "long-lines")
        LongLines();
    else
        return false;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2) {
        RichTextHost::AddResources({"*timerOk: False", "*rowCount: 40", "*columnCount: 80"});
        return RunCase(argv[1]) ? 0 : 2;
    }
    XvfbEnvironment server;
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
        server.SetUp();
    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 1;
    self[length] = '\0';
    for (const char* name : {"plain-10", "enriched", "token-10", "long-lines"}) {
        std::fflush(stdout);
        std::string command = std::string("'") + self + "' " + name;
        if (std::system(command.c_str()) != 0)
            std::printf("case %s FAILED\n", name);
    }
    return 0;
}
