// The memory of the real program's message view: the real program on a
// private X server, its in-box a folder of a short message and a plain one
// of 10 MB (then 30 MB), each size in a fresh process.  The short message
// is shown first, which makes the reading window; then the big one in the
// same window, to an idle queue.  Prints the resident memory the window
// took, and the new resident memory per byte of the big message beside
// the floor of holding its text once (1 byte per byte), as a ratio; and
// the same per byte counted from before the window was made.
// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/MailAppC.h"
#include "bench/BenchSupport.h"
#include "bench/RealMailApp.h"
#include "mailstore/FolderC.h"
#include "windows/ReadWinC.h"

#include <X11/Intrinsic.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

MailAppC* app = nullptr;

void Settle()
{
    SettleRealMailApp(app, 3);
}

bool WriteFile(const std::string& path, const char* text)
{
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (!out)
        return false;
    std::fputs(text, out);
    return std::fclose(out) == 0;
}

// The settings that keep the program from asking anything at start-up.
bool WriteSurroundings(const std::string& dir)
{
    return mkdir((dir + "/index").c_str(), 0700) == 0 &&
           WriteFile(dir + "/quorvelrc", "Quorvel*versionNumber:\t1.3.3\n"
                                         "Quorvel*checkInterval:\t0\n"
                                         "Quorvel*confirmFolderType:\tFalse\n") &&
           WriteFile(dir + "/mailcap", "text/plain; cat %s; copiousoutput\n");
}

bool WriteInBox(const std::string& path, const std::string& body)
{
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (!out)
        return false;
    std::fputs("From ann@example.org Thu Dec 17 10:00:00 2026\nFrom: ann@example.org\n"
               "Subject: short\n\nA short message.\n\n",
               out);
    std::fputs("From ann@example.org Thu Dec 17 10:01:00 2026\nFrom: ann@example.org\n"
               "Subject: big\n\n",
               out);
    std::fwrite(body.data(), 1, body.size(), out);
    std::fputs("\n", out);
    return std::fclose(out) == 0;
}

struct FiguresC {
    double windowMegabytes = -1;
    double perByte = -1;
    double perByteWithWindow = -1;
};

FiguresC Measure(size_t megabytes)
{
    FiguresC figures;
    char dir[] = "/tmp/messageview_bench.XXXXXX";
    if (!mkdtemp(dir))
        return figures;
    std::string body = PlainLines(megabytes << 20);
    if (!WriteSurroundings(dir) || !WriteInBox(std::string(dir) + "/spool", body))
        return figures;
    SetMailHome(dir);
    setenv("XAPPLRESDIR", QRV_SOURCE_DIR "/app/resources/", 1);
    app = StartRealMailApp();
    Settle();
    FolderC* inBox = app->InBox();
    if (!inBox || inBox->MsgCount() != 2)
        return figures;
    long idle = ResidentBytes();
    app->DisplayMessage(inBox->MsgAt(0));
    Settle();
    long windowMade = ResidentBytes();
    if (app->ReadWindows().Size() != 1)
        return figures;
    auto* window = static_cast<ReadWinC*>(*app->ReadWindows()[0]);
    app->DisplayMessage(inBox->MsgAt(1), window);
    Settle();
    long shown = ResidentBytes();
    figures.windowMegabytes = double(windowMade - idle) / 1e6;
    figures.perByte = double(shown - windowMade) / double(body.size());
    figures.perByteWithWindow = double(shown - idle) / double(body.size());
    std::string remove = std::string("rm -rf '") + dir + "'";
    if (std::system(remove.c_str()) != 0)
        std::printf("could not remove %s\n", dir);
    return figures;
}

}  // namespace

int main()
{
    if (StartPrivateXvfb() < 0) {
        std::printf("could not start Xvfb\n");
        return 1;
    }
    for (size_t megabytes : {10, 30}) {
        FiguresC f = FiguresFromChild<FiguresC>([megabytes] { return Measure(megabytes); });
        if (f.perByte < 0) {
            std::printf("%2zu MB plain message: FAILED\n", megabytes);
            continue;
        }
        std::printf("%2zu MB plain message in the reading window: new resident memory %.2f bytes "
                    "per byte of the message; floor: the text held once 1.00 (%.2fx); the window "
                    "itself %.1f MB, with it %.2f bytes per byte\n",
                    megabytes, f.perByte, f.perByte, f.windowMegabytes, f.perByteWithWindow);
        std::fflush(stdout);
    }
    return 0;
}
