// Start-up of the real program on a large in-box with its index: from the
// exec to the main window's title showing the message count (the icon name
// the window sets with its title), beside the headless reopen of the same
// spool with the same index, in one run.  The program runs on a private X
// server; each figure is the median of five runs, each in a fresh process.
// The program is followed on until it is idle, its rows laid out and
// drawn: the list's view is made when the window is first mapped, after
// the title.  Prints seconds (wall and processor), the window's part (the
// start minus the headless reopen) as a ratio of the headless reopen, and
// the resident memory per message beyond the headless reopen's; asserts
// nothing.
//
// Usage: startup_bench [messages] [directory] [program] [sort keys]
// (100,000 messages of about 1 GiB by default, the folder benchmark's
// generated folder, kept in directory/startup-bench-MESSAGES for the next
// run; the program built beside this benchmark; the message list in folder
// order unless sort keys such as "THREAD DATE" are given).
// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "bench/BenchSupport.h"
#include "bench/GeneratedFolder.h"
#include "mailstore/UnixFolderC.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// What a run took and the resident memory of its process at the end.
struct RunC {
    double seconds = -1;
    double resident = 0;
    double cpu = 0;  // processor seconds, user and system
};

double OwnCpu()
{
    timespec now = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The resident set of a process in bytes, 0 when it cannot be read.
double Resident(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
    }
    return 0;
}

// A start of the program at the title and when idle after it.
struct StartC {
    RunC title;
    RunC idle;
};

void SetEnvironment(const std::string& dir)
{
    SetMailHome(dir);
    // The program's own defaults, as an installed program finds them.
    setenv("XAPPLRESDIR", QRV_APP_DEFAULTS, 1);
}

// The headless reopen in a fresh child: construct and scan with the index.
RunC HeadlessReopen(const std::string& dir)
{
    return FiguresFromChild<RunC>([&] {
        SetEnvironment(dir);
        auto start = Clock::now();
        double cpuStart = OwnCpu();
        UnixFolderC folder((dir + "/spool").c_str(), false);
        RunC run;
        if (folder.Scan())
            run = RunC{Since(start), Resident(getpid()), OwnCpu() - cpuStart};
        return run;
    });
}

// Whether a top-level window's icon name carries the count.
bool ShowsCount(Display* display, Window window, const std::string& count)
{
    char* name = nullptr;
    bool shows = XGetIconName(display, window, &name) && name &&
                 std::strstr(name, count.c_str()) != nullptr;
    if (name)
        XFree(name);
    return shows;
}

// Waits for a top-level window showing the count, at most a minute.
bool AwaitCount(Display* display, const std::string& count)
{
    auto start = Clock::now();
    while (Since(start) < 60) {
        if (!XPending(display)) {
            pollfd fd = {ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, 100);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify) {
            // Select first: a name set in between is then seen by the look.
            XSelectInput(display, event.xcreatewindow.window, PropertyChangeMask);
            if (ShowsCount(display, event.xcreatewindow.window, count))
                return true;
        } else if (event.type == PropertyNotify && event.xproperty.atom == XA_WM_ICON_NAME &&
                   ShowsCount(display, event.xproperty.window, count)) {
            return true;
        }
    }
    return false;
}

// The process's state letter and its processor ticks so far; false when
// it cannot be read.
bool ProcessTicks(pid_t pid, char* state, long* ticks)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    // The name in brackets may hold blanks: the fields follow its end.
    size_t close = line.rfind(')');
    if (close == std::string::npos)
        return false;
    std::vector<std::string> fields;
    std::string field;
    std::istringstream rest(line.substr(close + 2));
    while (rest >> field)
        fields.push_back(field);
    if (fields.size() < 13)
        return false;
    *state = fields[0][0];
    *ticks = std::atol(fields[11].c_str()) + std::atol(fields[12].c_str());
    return true;
}

// The processor seconds the process has used, 0 when unknown.
double ProcessCpu(pid_t pid)
{
    char state = 0;
    long ticks = 0;
    if (!ProcessTicks(pid, &state, &ticks))
        return 0;
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Waits until the process has neither run nor used the processor for a
// fifth of a second; when it last did so.
Clock::time_point AwaitIdle(pid_t pid)
{
    Clock::time_point lastBusy = Clock::now();
    long lastTicks = -1;
    while (Since(lastBusy) < 0.2) {
        char state = 0;
        long ticks = 0;
        if (!ProcessTicks(pid, &state, &ticks))
            break;
        if (state == 'R' || ticks != lastTicks)
            lastBusy = Clock::now();
        lastTicks = ticks;
        usleep(2000);
    }
    return lastBusy;
}

// One start of the program: exec to the count in the title, and on to the
// window drawn and idle.  The program is killed there, so it neither saves
// nor asks anything.
StartC ProgramStart(const std::string& dir, const std::string& program, long messages)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return StartC();
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    std::fflush(nullptr);
    auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        SetEnvironment(dir);
        std::freopen("/dev/null", "w", stdout);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    StartC run;
    if (AwaitCount(display, "(" + std::to_string(messages) + " messages")) {
        run.title = RunC{Since(start), Resident(pid), ProcessCpu(pid)};
        Clock::time_point idle = AwaitIdle(pid);
        run.idle = RunC{std::chrono::duration<double>(idle - start).count(), Resident(pid),
                        ProcessCpu(pid)};
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(display);
    return run;
}

// The median of five runs by time and by memory apart; -1 seconds when any
// run failed.
RunC Median(const std::vector<RunC>& runs)
{
    std::vector<double> seconds, resident, cpu;
    for (const RunC& run : runs) {
        if (run.seconds < 0)
            return RunC();
        seconds.push_back(run.seconds);
        resident.push_back(run.resident);
        cpu.push_back(run.cpu);
    }
    for (std::vector<double>* figures : {&seconds, &resident, &cpu})
        std::sort(figures->begin(), figures->end());
    size_t middle = runs.size() / 2;
    return RunC{seconds[middle], resident[middle], cpu[middle]};
}

void WriteFile(const std::string& name, const std::string& text)
{
    std::ofstream(name) << text;
}

}  // namespace

int main(int argc, char** argv)
{
    long messages = argc > 1 ? std::atol(argv[1]) : 100000;
    std::string base = argc > 2 ? argv[2] : "/tmp";
    std::string program = argc > 3 ? argv[3] : QRV_PROGRAM;
    // Kept for the next run (and for a profiler) under a name that says
    // what it holds.
    std::string dir = base + "/startup-bench-" + std::to_string(messages);
    std::system(("mkdir -p '" + dir + "/index'").c_str());
    std::string rc = "Quorvel*versionNumber:\t1.3.3\nQuorvel*checkInterval:\t0\n";
    if (argc > 4)
        rc += std::string("Quorvel*sortKeys:\t") + argv[4] + "\n";
    WriteFile(dir + "/quorvelrc", rc);
    WriteFile(dir + "/mailcap", "text/plain; cat %s; copiousoutput\n");
    bool generated = access((dir + "/spool").c_str(), R_OK) == 0;
    if (!generated)
        std::printf("Generating %ld messages...\n", messages);
    std::fflush(stdout);
    if (!generated && !Generate(dir + "/spool", 0, messages)) {
        std::printf("could not write the spool in %s\n", dir.c_str());
        return 1;
    }
    if (StartPrivateXvfb() < 0) {
        std::printf("could not start Xvfb\n");
        return 1;
    }
    HeadlessReopen(dir);  // the first open writes the index
    std::vector<RunC> headlessRuns, titleRuns, idleRuns;
    for (int i = 0; i < 5; i++) {
        headlessRuns.push_back(HeadlessReopen(dir));
        StartC start = ProgramStart(dir, program, messages);
        titleRuns.push_back(start.title);
        idleRuns.push_back(start.idle);
    }
    RunC headless = Median(headlessRuns);
    std::printf("%ld messages, index present, median of 5 %9s %9s %12s\n", messages, "seconds",
                "cpu s", "resident MiB");
    std::printf("%-42s %9.2f %9.2f %12.1f\n", "headless reopen", headless.seconds, headless.cpu,
                headless.resident / 1048576);
    auto report = [&](const char* name, const RunC& run) {
        std::printf("%-42s %9.2f %9.2f %12.1f\n", name, run.seconds, run.cpu,
                    run.resident / 1048576);
        std::printf("  window part %.2f s = %.2fx the headless reopen (cpu %.2f s = %.2fx); "
                    "%.2f KiB per message above it\n",
                    run.seconds - headless.seconds,
                    (run.seconds - headless.seconds) / headless.seconds, run.cpu - headless.cpu,
                    (run.cpu - headless.cpu) / headless.cpu,
                    (run.resident - headless.resident) / 1024 / static_cast<double>(messages));
    };
    report("program, exec to the count in the title", Median(titleRuns));
    report("program, exec to the window drawn, idle", Median(idleRuns));
    return 0;
}
