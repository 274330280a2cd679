// Figures for the body-part tree of a large message: a generated message of
// 200 MiB (or the MiB given as the first argument) with 20,000 parts, text
// and base64 attachments in multiparts nested two levels.  Three phases run
// each in a fresh process with the file in the page cache, best of several
// runs: a plain pass that reads the file the way the tree build does and
// counts boundary lines, the tree build, and decoding every part.  Printed
// with each phase's peak memory; the goals are a tree build within 3 times
// the plain pass and under 10% of the message size in memory beyond it.
#include "proc/SafeSystem.h"
#include "foundation/MimeLineReaderC.h"
#include "content/MsgPartC.h"
#include "foundation/StringC.h"
#include "foundation/TempFile.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr int OUTER_PARTS = 200;
constexpr int INNER_PARTS = 100;  // 20,000 leaves in all
constexpr int RUNS = 5;

long PeakKilobytes()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One leaf of about size bytes: plain text or a base64 attachment.
void WriteLeaf(FILE* out, int index, long size)
{
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (index % 2 == 0) {
        fputs("Content-Type: text/plain; charset=us-ascii\n\n", out);
        for (long written = 0; written < size; written += 61)
            fputs("The quick brown fox jumps over the lazy dog, line by line.\n", out);
    } else {
        fprintf(out,
                "Content-Type: application/octet-stream; name=\"file%d.bin\"\n"
                "Content-Transfer-Encoding: base64\n"
                "Content-Disposition: attachment; filename=\"file%d.bin\"\n\n",
                index, index);
        char line[78];
        for (long written = 0; written < size; written += 77) {
            for (int i = 0; i < 76; i++)
                line[i] = alphabet[(written + i * 7 + index) % 64];
            line[76] = '\n';
            line[77] = '\0';
            fputs(line, out);
        }
    }
}

bool Generate(const StringC& path, long megabytes)
{
    FILE* out = fopen(path.data, "w");
    if (!out)
        return false;
    long leaf = megabytes * 1024 * 1024 / (OUTER_PARTS * INNER_PARTS);
    fputs("From: bench@example.org\nSubject: many parts\nMIME-Version: 1.0\n"
          "Content-Type: multipart/mixed; boundary=\"outer\"\n\npreamble\n",
          out);
    for (int o = 0; o < OUTER_PARTS; o++) {
        fprintf(out, "--outer\nContent-Type: multipart/mixed; boundary=\"inner%d\"\n\n", o);
        for (int i = 0; i < INNER_PARTS; i++) {
            fprintf(out, "--inner%d\n", o);
            WriteLeaf(out, o * INNER_PARTS + i, leaf);
        }
        fprintf(out, "--inner%d--\n", o);
    }
    fputs("--outer--\n", out);
    return fclose(out) == 0;
}

long CountBoundaryLines(const char* path)
{
    FILE* in = fopen(path, "r");
    if (!in)
        return -1;
    MimeLineReaderC reader(in);
    long boundaries = 0;
    while (reader.Next() > 0)
        if (reader.LineStart() && reader.Piece().StartsWith("--", 2, 0, true))
            boundaries++;
    fclose(in);
    return boundaries;
}

long DecodeAll(MsgPartC* part)
{
    long bytes = 0;
    if (!part->child) {
        StringC data;
        part->GetData(data);
        bytes += data.length;
    }
    for (MsgPartC* c = part->child; c; c = c->next)
        bytes += DecodeAll(c);
    return bytes;
}

// Runs one phase in this process and prints "seconds peak-KiB result".
int RunPhase(const char* phase, const char* path)
{
    auto start = std::chrono::steady_clock::now();
    long result = 0;
    if (!strcmp(phase, "plain")) {
        result = CountBoundaryLines(path);
    } else {
        MsgPartC root;
        root.messageFile = path;
        if (!root.ScanHeaders() || !root.Scan())
            return 1;
        result = root.LeafCount();
        if (!strcmp(phase, "decode"))
            result = DecodeAll(&root);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                         .count();
    printf("%.4f %ld %ld\n", seconds, PeakKilobytes(), result);
    return 0;
}

struct Figures {
    double seconds = 1e9;
    long peak = 0;
    long result = 0;
};

bool Measure(const std::string& self, const char* phase, const StringC& path, Figures& best)
{
    for (int run = 0; run < RUNS; run++) {
        StringC output;
        std::string command = self + " --phase " + phase + " " + path.data;
        if (SafeSystem(command.c_str(), &output) != 0 || !output.length)
            return false;
        Figures f;
        if (sscanf(output.data, "%lf %ld %ld", &f.seconds, &f.peak, &f.result) != 3)
            return false;
        if (f.seconds < best.seconds)
            best.seconds = f.seconds;
        if (f.peak > best.peak)
            best.peak = f.peak;
        best.result = f.result;
    }
    return true;
}

// Paths go to the shell unquoted: allow only plain characters.
bool Plain(const std::string& text)
{
    return text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                  "0123456789/._-") == std::string::npos;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && !strcmp(argv[1], "--phase"))
        return RunPhase(argv[2], argv[3]);

    long megabytes = argc > 1 ? atol(argv[1]) : 200;
    if (megabytes <= 0)
        megabytes = 200;
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 1;
    self[n] = '\0';

    if (!Plain(self)) {
        fprintf(stderr, "mimetree_bench: run it from a path of plain characters\n");
        return 1;
    }
    std::string pattern = std::string(TempDirectory().data) + "/mimetree-bench.XXXXXX";
    if (!mkdtemp(&pattern[0]))
        return 1;
    StringC dir(pattern.c_str());
    StringC message = dir + "/message";
    StringC mailcap = dir + "/mailcap";
    if (!Plain(dir.data)) {
        fprintf(stderr, "mimetree_bench: TMPDIR must be a path of plain characters\n");
        rmdir(dir.data);
        return 1;
    }
    StringC("text/plain; cat %s; copiousoutput\napplication/octet-stream; false\n")
        .WriteFile(mailcap.data);
    setenv("MAILCAPS", mailcap.data, 1);
    setenv("TMPDIR", dir.data, 1);

    int status = 0;
    if (!Generate(message, megabytes)) {
        fprintf(stderr, "mimetree_bench: cannot write %s\n", message.data);
        status = 1;
    } else {
        CountBoundaryLines(message.data);  // warm the page cache
        Figures plain, tree, decode;
        if (!Measure(self, "plain", message, plain) || !Measure(self, "tree", message, tree) ||
            !Measure(self, "decode", message, decode)) {
            fprintf(stderr, "mimetree_bench: a phase failed\n");
            status = 1;
        } else {
            double size = megabytes * 1024.0 * 1024.0;
            printf("message: %ld MiB, %d parts; best of %d runs, each in a fresh process\n",
                   megabytes, OUTER_PARTS * INNER_PARTS, RUNS);
            printf("plain pass   %8.3f s  peak %7ld KiB  (%ld boundary lines)\n", plain.seconds,
                   plain.peak, plain.result);
            printf("tree build   %8.3f s  peak %7ld KiB  (%ld leaves)\n", tree.seconds, tree.peak,
                   tree.result);
            printf("decode all   %8.3f s  peak %7ld KiB  (%ld bytes)\n", decode.seconds,
                   decode.peak, decode.result);
            printf("tree / plain time: %.2f (goal at most 3)\n", tree.seconds / plain.seconds);
            printf("tree memory beyond plain: %.2f%% of the message (goal under 10%%)\n",
                   100.0 * (tree.peak - plain.peak) * 1024.0 / size);
        }
    }
    unlink(message.data);
    unlink(mailcap.data);
    rmdir(dir.data);
    return status;
}
