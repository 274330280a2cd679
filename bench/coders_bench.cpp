// Speed of the Base64 and quoted-printable coders on 256 MiB, text to text,
// file to file and file to text, beside a plain memory copy of the same data and the
// coreutils base64 program on the same files.  Text to text runs twice:
// into a fresh string, as a caller has it, and into a string whose buffer
// was written before, which shows the coder apart from the first writes
// to new memory; both are set beside the file-to-file form.  Prints MB/s
// (medians of three runs); asserts nothing.
#include "content/Base64Coder.h"
#include "content/QpCoder.h"
#include "foundation/StringC.h"
#include "foundation/TempFile.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Times each coder on the same 256 MiB in several forms and checks that decoding gives back the
// input. Random bytes feed the Base64 coders, and generated mail text feeds the quoted-printable
// ones. Each decoder reads what the encoder before it left in a shared string or temporary file,
// so the phases must keep their order. Text-to-text times are stored first and printed last,
// because the file-to-file times they are compared with come later.
constexpr size_t DATA_SIZE = 256u << 20;
constexpr int RUNS = 3;

// Sorts the three times and returns the middle one, so a single slow or fast run doesn't set the
// figure. Whatever work leaves behind is the result of its last run.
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

// The reference is a time in seconds for the same number of bytes, so the ratio is above 1 when
// this run is faster: 0.5 s against a reference of 1 s prints 536.9 MB/s and 2.00 x. A reference
// of 0 leaves the ratio out.
void Print(const char* what, size_t bytes, double seconds, double reference = 0,
           const char* peer = "coreutils")
{
    double rate = bytes / seconds / 1e6;
    if (reference > 0)
        printf("%-50s %9.1f MB/s  (%.2f x %s)\n", what, rate, reference / seconds, peer);
    else
        printf("%-50s %9.1f MB/s\n", what, rate);
    fflush(stdout);
}

// Creates the file and keeps only its name, as the coders and the shell commands open it by path.
// The caller unlinks it.
std::string TempName(const char* prefix)
{
    StringC path;
    int fd = MakeTempFile(path, prefix);
    if (fd < 0) {
        perror("temporary file");
        exit(1);
    }
    close(fd);
    return std::string(path.data, path.length);
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* out = fopen(path.c_str(), "w");
    // fclose is checked too, because buffered bytes may reach the disk only then and a full disk
    // would show up there.
    if (!out || fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || fclose(out) != 0) {
        perror(path.c_str());
        exit(1);
    }
}

// A command that fails ends the benchmark, so its time is never printed as a result.
void Run(const std::string& command)
{
    if (system(command.c_str()) != 0) {
        fprintf(stderr, "failed: %s\n", command.c_str());
        exit(1);
    }
}

// Text as mail carries it: words, line ends, some 8-bit letters and "=".
std::string MailText(std::mt19937& random)
{
    static const char* words[] = {"the ",     "message ",  "From ",  "folder ", "=",
                                  "caf\xe9 ", "na\xefve ", "of ",    "a ",      "and ",
                                  ".",        "\n",        "index ", "to ",     "\t"};
    std::string text;
    // The last word starts below DATA_SIZE and the longest has 8 characters, so the text
    // overshoots by at most 7 and the 16 spare bytes avoid a reallocation. The resize below cuts
    // the overshoot off.
    text.reserve(DATA_SIZE + 16);
    while (text.size() < DATA_SIZE)
        text += words[random() % (sizeof words / sizeof *words)];
    text.resize(DATA_SIZE);
    return text;
}

}  // namespace

int main()
{
    // The fixed seed gives the same data on every start, so figures from different builds can be
    // compared.
    std::mt19937 random(256);
    std::string binary(DATA_SIZE, '\0');
    for (size_t i = 0; i < DATA_SIZE; i += 4) {
        uint32_t r = random();
        memcpy(&binary[i], &r, 4);
    }
    std::string text = MailText(random);
    // The spans point into the two strings, which must stay alive and unchanged while the coders
    // run.
    CharSpanC binarySpan(binary.data(), DATA_SIZE), textSpan(text.data(), DATA_SIZE);

    printf("Coders on %zu MiB (medians of %d runs)\n", DATA_SIZE >> 20, RUNS);
    // The vector is filled with zeros here, so its pages have been written before memcpy is timed.
    std::vector<char> copy(DATA_SIZE);
    Print("memcpy", DATA_SIZE, Seconds([&] { memcpy(copy.data(), binary.data(), DATA_SIZE); }));

    // Text to text, each run into a fresh string as a caller has it, and
    // into one whose buffer is already written (its length only reset).
    StringC encoded, decoded;
    auto fresh = [](StringC& string) { string.Set(nullptr, 0); };
    // Keeps the buffer and resets only the length and the terminator; a string without a buffer
    // has no terminator to write.
    auto written = [](StringC& string) {
        string.length = 0;
        if (string.data)
            string.data[0] = '\0';
    };
    // The first index is 0 for fresh and 1 for written strings; the second follows the order of
    // forms below.
    double textTimes[2][4];
    // The second pass starts with strings the first one emptied, so its first Base64 runs may
    // still meet new memory. When that run is the slowest of the three, the median comes from a
    // later one.
    for (int reuse = 0; reuse < 2; ++reuse) {
        auto clear = [&](StringC& string) { reuse ? written(string) : fresh(string); };
        textTimes[reuse][0] = Seconds([&] {
            clear(encoded);
            Base64EncodeText(binarySpan, encoded, false, true);
        });
        textTimes[reuse][1] = Seconds([&] {
            clear(decoded);
            // Decodes what the last encoding run left in encoded, so nothing may clear that string
            // between the two measurements.
            Base64DecodeText(CharSpanC(encoded), decoded, false);
        });
        // The length is compared first, so memcmp never reads past a short result. A mismatch is
        // printed and the benchmark goes on.
        if (decoded.length != DATA_SIZE || memcmp(decoded.data, binary.data(), DATA_SIZE) != 0)
            printf("  Base64 round trip FAILED\n");
        clear(encoded);
        clear(decoded);
        textTimes[reuse][2] = Seconds([&] {
            clear(encoded);
            QpEncodeText(textSpan, encoded, true);
        });
        textTimes[reuse][3] = Seconds([&] {
            clear(decoded);
            QpDecodeText(CharSpanC(encoded), decoded);
        });
        if (decoded.length != DATA_SIZE || memcmp(decoded.data, text.data(), DATA_SIZE) != 0)
            printf("  QP round trip FAILED\n");
        clear(encoded);
        clear(decoded);
    }
    fresh(encoded);
    fresh(decoded);

    // File to file, and coreutils on the same files.
    std::string plainFile = TempName("bench."), codedFile = TempName("bench."),
                backFile = TempName("bench.");
    WriteFile(plainFile, binary);
    const char* plain = plainFile.c_str();
    const char* coded = codedFile.c_str();
    const char* back = backFile.c_str();

    double toolEncode = Seconds(
        [&] { Run("base64 -w 72 < '" + plainFile + "' > '" + codedFile + "'"); });
    double toolDecode = Seconds(
        [&] { Run("base64 -d < '" + codedFile + "' > '" + backFile + "'"); });
    Print("coreutils base64 -w 72, file to file", DATA_SIZE, toolEncode);
    Print("coreutils base64 -d, file to file", DATA_SIZE, toolDecode);
    double fileTimes[4];
    // Overwrites the files coreutils produced, so the decoder on the next line reads this
    // encoder's output and the cmp below judges the coders here.
    fileTimes[0] = Seconds([&] { Base64EncodeFile(plain, coded, false, nullptr, nullptr, 0, 0); });
    fileTimes[1] = Seconds([&] { Base64DecodeFile(coded, back, false, nullptr, nullptr, 0, 0); });
    Print("Base64 encode, file to file", DATA_SIZE, fileTimes[0], toolEncode);
    Print("Base64 decode, file to file", DATA_SIZE, fileTimes[1], toolDecode);
    if (system(("cmp -s '" + plainFile + "' '" + backFile + "'").c_str()) != 0)
        printf("  Base64 file round trip FAILED\n");
    Print("Base64 encode, file to text", DATA_SIZE, Seconds([&] {
              fresh(encoded);
              Base64EncodeFileToText(plain, encoded, false, nullptr, 0, 0);
          }));
    // Reads the coded file that Base64EncodeFile wrote above.
    Print("Base64 decode, file to text", DATA_SIZE, Seconds([&] {
              fresh(decoded);
              Base64DecodeFileToText(coded, decoded, false, nullptr, 0, 0);
          }));
    if (decoded.length != DATA_SIZE || memcmp(decoded.data, binary.data(), DATA_SIZE) != 0)
        printf("  Base64 file to text round trip FAILED\n");
    fresh(encoded);
    fresh(decoded);

    // From here the plain file holds the mail text. Its name is the same, so the pointer in plain
    // still holds.
    WriteFile(plainFile, text);
    fileTimes[2] = Seconds([&] { QpEncodeFile(plain, coded, nullptr, nullptr, 0, 0); });
    fileTimes[3] = Seconds([&] { QpDecodeFile(coded, back, nullptr, nullptr, 0, 0); });
    Print("QP encode, file to file (mail text)", DATA_SIZE, fileTimes[2]);
    Print("QP decode, file to file", DATA_SIZE, fileTimes[3]);
    if (system(("cmp -s '" + plainFile + "' '" + backFile + "'").c_str()) != 0)
        printf("  QP file round trip FAILED\n");
    Print("QP encode, file to text (mail text)", DATA_SIZE, Seconds([&] {
              fresh(encoded);
              QpEncodeFileToText(plain, encoded, true, nullptr, 0, 0);
          }));
    Print("QP decode, file to text", DATA_SIZE, Seconds([&] {
              fresh(decoded);
              QpDecodeFileToText(coded, decoded, nullptr, 0, 0);
          }));
    if (decoded.length != DATA_SIZE || memcmp(decoded.data, text.data(), DATA_SIZE) != 0)
        printf("  QP file to text round trip FAILED\n");

    static const char* const forms[4] = {"Base64 encode", "Base64 decode", "QP encode (mail text)",
                                         "QP decode"};
    for (int reuse = 0; reuse < 2; ++reuse) {
        for (int i = 0; i < 4; ++i) {
            std::string what = std::string(forms[i]) +
                               (reuse ? ", text to written text" : ", text to fresh text");
            // The reference is the same coder's file-to-file time, so 2.00 means that text to text
            // took half as long.
            Print(what.c_str(), DATA_SIZE, textTimes[reuse][i], fileTimes[i], "file to file");
        }
    }

    unlink(plain);
    unlink(coded);
    unlink(back);
    return 0;
}
