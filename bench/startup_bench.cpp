// Start-up of the program on a large in-box: from making the application
// object to the first painted rows of the main window (the event loop idle
// after the window was mapped), without and with the in-box's index file,
// beside the headless open (construct and scan) of the same spool.  Each
// phase runs in a fresh child process on a private X server; best of three.
// Prints seconds, the window's share beyond the headless open and the heap
// the window holds per message beyond the headless open's; asserts
// nothing.
//
// Usage: startup_bench [messages] [directory] [sort keys]
// (100,000 messages of about 1 GiB by default, the folder benchmark's
// generated folder; the message list in folder order unless sort keys such
// as "THREAD DATE" are given).
// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/AppHostsC.h"
#include "app/MailAppC.h"
#include "bench/GeneratedFolder.h"
#include "mailstore/FolderC.h"
#include "mailstore/UnixFolderC.h"
#include "toolkit/HelpC.h"

#include <X11/Intrinsic.h>

#include <chrono>
#include <csignal>
#include <malloc.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// What a phase took and the heap in use at its end.
struct PhaseC {
    double seconds = -1;
    double heap = 0;
};

double HeapInUse()
{
    return static_cast<double>(mallinfo2().uordblks);
}

// A private Xvfb, its display name put into DISPLAY; it dies with us.
pid_t StartXvfb()
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // The number ends with a line end; it may come in pieces.
    std::string name = ":";
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        name += c;
    close(fds[0]);
    if (name.size() < 2)
        return -1;
    setenv("DISPLAY", name.c_str(), 1);
    return pid;
}

// Runs phase in a fresh child; its figures, the time -1 when it failed.
PhaseC InChild(PhaseC (*phase)(const std::string&), const std::string& dir)
{
    int fds[2];
    if (pipe(fds) != 0)
        return PhaseC();
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        PhaseC figures = phase(dir);
        ssize_t written = write(fds[1], &figures, sizeof figures);
        _exit(written == sizeof figures ? 0 : 1);
    }
    close(fds[1]);
    PhaseC figures;
    if (read(fds[0], &figures, sizeof figures) != sizeof figures)
        figures = PhaseC();
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return figures;
}

// The fastest of three runs (the heap is alike in each).
PhaseC Best(PhaseC (*phase)(const std::string&), const std::string& dir,
            void (*before)(const std::string&) = nullptr)
{
    PhaseC best;
    for (int i = 0; i < 3; i++) {
        if (before)
            before(dir);
        PhaseC figures = InChild(phase, dir);
        if (figures.seconds >= 0 && (best.seconds < 0 || figures.seconds < best.seconds))
            best = figures;
    }
    return best;
}

void SetEnvironment(const std::string& dir)
{
    setenv("HOME", dir.c_str(), 1);
    setenv("MAIL", (dir + "/spool").c_str(), 1);
    setenv("QRVIDX", (dir + "/index").c_str(), 1);
    setenv("QUORVELRC", (dir + "/quorvelrc").c_str(), 1);
    setenv("MAILCAPS", (dir + "/mailcap").c_str(), 1);
}

PhaseC HeadlessOpen(const std::string& dir)
{
    SetEnvironment(dir);
    auto start = Clock::now();
    UnixFolderC folder((dir + "/spool").c_str(), false);
    if (!folder.Scan())
        return PhaseC();
    return PhaseC{Since(start), HeapInUse()};
}

PhaseC WindowStart(const std::string& dir)
{
    SetEnvironment(dir);
    InstallHelp();
    static char name[] = "quorvel";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    auto start = Clock::now();
    new AppHostsC;
    auto* app = new MailAppC(argc, argv, "quorvel", "Quorvel");
    XSync(app->display, False);
    while (XtAppPending(app->context)) {
        XtAppProcessEvent(app->context, XtIMAll);
        XSync(app->display, False);
    }
    double seconds = Since(start);
    if (app->InBox()->MsgCount() == 0)
        return PhaseC();
    return PhaseC{seconds, HeapInUse()};
}

void RemoveIndex(const std::string& dir)
{
    std::system(("rm -rf '" + dir + "/index'; mkdir '" + dir + "/index'").c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    long messages = argc > 1 ? std::atol(argv[1]) : 100000;
    std::string base = argc > 2 ? argv[2] : "/tmp";
    std::string dir = base + "/startup-bench." + std::to_string(getpid());
    std::system(("mkdir -p '" + dir + "/index'").c_str());
    std::FILE* rc = std::fopen((dir + "/quorvelrc").c_str(), "w");
    if (rc) {
        std::fputs("Quorvel*versionNumber:\t1.3.3\nQuorvel*checkInterval:\t0\n", rc);
        if (argc > 3)
            std::fprintf(rc, "Quorvel*sortKeys:\t%s\n", argv[3]);
        std::fclose(rc);
    }
    std::FILE* mailcap = std::fopen((dir + "/mailcap").c_str(), "w");
    if (mailcap) {
        std::fputs("text/plain; cat %s; copiousoutput\n", mailcap);
        std::fclose(mailcap);
    }
    std::printf("Generating %ld messages...\n", messages);
    std::fflush(stdout);
    if (!Generate(dir + "/spool", 0, messages)) {
        std::printf("could not write the spool in %s\n", dir.c_str());
        return 1;
    }
    if (StartXvfb() < 0) {
        std::printf("could not start Xvfb\n");
        return 1;
    }
    std::printf("%-28s %10s %10s %14s\n", "phase", "seconds", "window +%", "heap B/message");
    auto report = [messages](const char* name, const PhaseC& window, const PhaseC& headless) {
        std::printf("%-28s %10.2f %9.0f%% %14.0f\n", name, window.seconds,
                    100 * (window.seconds - headless.seconds) / headless.seconds,
                    (window.heap - headless.heap) / static_cast<double>(messages));
    };
    // Each run without an index starts without one: an open writes it.
    PhaseC headless = Best(HeadlessOpen, dir, RemoveIndex);
    std::printf("%-28s %10.2f\n", "headless open, no index", headless.seconds);
    report("window start, no index", Best(WindowStart, dir, RemoveIndex), headless);
    InChild(HeadlessOpen, dir);  // leaves the index file
    PhaseC indexed = Best(HeadlessOpen, dir);
    std::printf("%-28s %10.2f\n", "headless open, index", indexed.seconds);
    report("window start, index", Best(WindowStart, dir), indexed);
    std::system(("rm -rf '" + dir + "'").c_str());
    return 0;
}
