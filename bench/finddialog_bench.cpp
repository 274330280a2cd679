// The find dialogs as the user runs them: the real program on a private X
// server, its in-box a generated folder (100,000 messages by default), the
// Message menu's Find pressed, the pattern typed and the toggles set, then
// Find All pressed through the buttons' callbacks, and the same for the
// complex search's Body AND From.  Each case runs in a program started
// afresh on the folder without its index (opened as for the first time),
// two passes: the first and a warm one.  Each pass, the events it caused
// handled, prints its wall and CPU time beside `grep -c -F` (with -i when
// case is off) over the same file run just before it, the ratios to grep's
// wall and CPU times (on a loaded machine the CPU times compare better),
// how far the wall time stands above the CPU time, and of that difference
// what the process spent waiting for a processor (a loaded machine) and
// what it spent blocked (on the file, the X server, a timer).  Asserts
// nothing.
//
// Case off over headers and body runs three patterns: one found nowhere, one
// found in every message, and one whose rare byte lets grep skip most of
// the file.
//
// Usage: finddialog_bench [messages] [folder] [word]
// (a folder file given is copied, never changed; without one, or with
// "-", the folder benchmark's generated folder is written; with a word only the cases
// whose names hold it run).  Under callgrind (--instr-atstart=no) each
// pass is collected alone and dumped under its name.
// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "tests/support/XvfbEnvironment.h"

#include "app/AppHostsC.h"
#include "app/MailAppC.h"
#include "app/MainWinC.h"
#include "bench/BenchSupport.h"
#include "bench/RealMailApp.h"
#include "bench/GeneratedFolder.h"
#include "toolkit/HelpC.h"
#include "toolkit/VBoxC.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double CpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// The seconds this process has waited on a run queue for a processor
// (the second figure of its scheduler statistics), as a loaded machine
// makes it wait; 0 when they cannot be read.
double QueuedSeconds()
{
    std::FILE* stats = std::fopen("/proc/self/schedstat", "r");
    unsigned long long running = 0, waiting = 0;
    bool read = stats && std::fscanf(stats, "%llu %llu", &running, &waiting) == 2;
    if (stats)
        std::fclose(stats);
    return read ? static_cast<double>(waiting) / 1e9 : 0;
}

// grep's wall and CPU seconds (user and system, its own accounting).
struct GrepTimeC {
    double wall = 0;
    double cpu = 0;
};

double ChildrenCpuSeconds()
{
    rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

GrepTimeC GrepTime(const std::string& file, const std::string& pattern, bool matchCase)
{
    // Into a file: with its output on /dev/null grep stops at the first match.
    std::string count = file + ".count";
    std::string command = std::string("grep -c -F ") + (matchCase ? "" : "-i ") + "'" + pattern +
                          "' '" + file + "' > '" + count + "'";
    double cpu = ChildrenCpuSeconds();
    Clock::time_point start = Clock::now();
    int status = std::system(command.c_str());
    GrepTimeC time{Since(start), ChildrenCpuSeconds() - cpu};
    unlink(count.c_str());
    return status < 0 ? GrepTimeC() : time;
}

std::string Spool(const std::string& dir)
{
    return dir + "/spool";
}

void SetEnvironment(const std::string& dir)
{
    SetMailHome(dir);
    setenv("XAPPLRESDIR", QRV_SOURCE_DIR "/app/resources/", 1);
}

MailAppC* app = nullptr;

void Settle()
{
    SettleRealMailApp(app);
}

Widget Named(Widget from, const char* name)
{
    Widget w = XtNameToWidget(from, name);
    if (!w) {
        std::printf("no widget %s\n", name);
        std::exit(1);
    }
    return w;
}

void Press(Widget button)
{
    XtCallCallbacks(button, XmNactivateCallback, nullptr);
}

void Type(Widget field, const std::string& text)
{
    XmTextFieldSetString(field, const_cast<char*>(text.c_str()));
}

// The program started on the folder, its window shown and idle.
void StartProgram(const std::string& dir)
{
    SetEnvironment(dir);
    app = StartRealMailApp();
    Settle();
}

// The find dialog as the Message menu's Find opens it.
Widget OpenFindDialog()
{
    Widget main = app->MainWin()->Shell();
    Press(Named(main, "*msgFindPB"));
    Settle();
    return Named(main, "*msgFindWin");
}

// One press of a Find All, timed with the events it caused, beside grep.
void Pass(const std::string& what, int pass, Widget findAll, const std::string& grepFile,
          const std::string& grepPattern, bool matchCase)
{
    GrepTimeC grep = GrepTime(grepFile, grepPattern, matchCase);
    Settle();
    double cpu = CpuSeconds();
    double queued = QueuedSeconds();
    Clock::time_point start = Clock::now();
    CALLGRIND_START_INSTRUMENTATION;
    Press(findAll);
    Settle();
    CALLGRIND_STOP_INSTRUMENTATION;
    double wall = Since(start);
    cpu = CpuSeconds() - cpu;
    queued = QueuedSeconds() - queued;
    // What is neither running nor waiting for a processor: waiting on the
    // file, the X server or a timer.
    double blocked = std::max(0.0, wall - cpu - queued);
    std::string name = what + " pass " + std::to_string(pass);
    CALLGRIND_DUMP_STATS_AT(name.c_str());
    unsigned found = app->MainWin()->MsgVBox()->SelectedItems().Size();
    std::printf("%-46s pass %d: %6u found  wall %5.2f s  CPU %5.2f s (wall %+6.1f%%; "
                "queued %4.2f s, blocked %4.2f s)  grep wall %.2f s CPU %.2f s  = %4.1f x grep "
                "wall, %4.1f x grep CPU\n",
                what.c_str(), pass, found, wall, cpu, cpu > 0 ? 100 * (wall - cpu) / cpu : 0.0,
                queued, blocked, grep.wall, grep.cpu, grep.wall > 0 ? wall / grep.wall : 0.0,
                grep.cpu > 0 ? cpu / grep.cpu : 0.0);
    std::fflush(stdout);
}

struct FindCaseC {
    const char* pattern;
    bool head, body, matchCase;
};

std::string FindName(const FindCaseC& c)
{
    return std::string("find all \"") + c.pattern + "\" " +
           (c.head && c.body ? "headers+body" : c.head ? "headers" : "body") + " case " +
           (c.matchCase ? "on" : "off");
}

void FindCase(const std::string& dir, const FindCaseC& c)
{
    StartProgram(dir);
    Widget dialog = OpenFindDialog();
    Type(Named(dialog, "*patternTF"), c.pattern);
    XmToggleButtonSetState(Named(dialog, "*searchHeadTB"), c.head, True);
    XmToggleButtonSetState(Named(dialog, "*searchBodyTB"), c.body, True);
    XmToggleButtonSetState(Named(dialog, "*searchCaseTB"), c.matchCase, True);
    for (int pass = 1; pass <= 2; ++pass)
        Pass(FindName(c), pass, Named(dialog, "*findAllPB"), Spool(dir), c.pattern, c.matchCase);
}

std::string ComplexName(const char* body)
{
    return std::string("complex Body \"") + body + "\" AND From \"alice\"";
}

// Body contains body AND From contains "alice", built with the rows'
// insert buttons and the AND button, as the user builds it.
void ComplexCase(const std::string& dir, const char* body)
{
    StartProgram(dir);
    Press(Named(OpenFindDialog(), "*complexPB"));
    Settle();
    Widget dialog = Named(app->MainWin()->Shell(), "*boolExpWin");
    Type(Named(dialog, "*bodyTF"), body);
    Press(Named(dialog, "*bodyPB"));
    Press(Named(dialog, "*andPB"));
    Type(Named(dialog, "*fromTF"), "alice");
    Press(Named(dialog, "*fromPB"));
    Settle();
    for (int pass = 1; pass <= 2; ++pass)
        Pass(ComplexName(body), pass, Named(dialog, "*findAllPB"), Spool(dir), body, true);
}

// Runs one case in a program of its own, the folder without its index.
template <typename Fn>
void InChild(const std::string& dir, Fn measure)
{
    std::system(("rm -rf '" + dir + "/index'; mkdir '" + dir + "/index'").c_str());
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        measure();
        std::fflush(stdout);
        _exit(0);
    }
    waitpid(child, nullptr, 0);
}

bool WriteFile(const std::string& name, const char* text)
{
    std::FILE* file = std::fopen(name.c_str(), "w");
    return file && std::fputs(text, file) >= 0 && std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    long messages = argc > 1 ? std::atol(argv[1]) : 100000;
    std::string dir = "/tmp/finddialog-bench." + std::to_string(getpid());
    std::system(("mkdir -p '" + dir + "/index'").c_str());
    WriteFile(dir + "/quorvelrc", "Quorvel*versionNumber:\t1.3.3\nQuorvel*checkInterval:\t0\n"
                                  "Quorvel*confirmFolderType:\tFalse\n");
    WriteFile(dir + "/mailcap", "text/plain; cat %s; copiousoutput\n");
    std::string word = argc > 3 ? argv[3] : "";
    auto wanted = [&word](const std::string& name) { return name.find(word) != name.npos; };
    if (argc > 2 && std::string(argv[2]) != "-") {
        std::printf("Copying %s ...\n", argv[2]);
        std::fflush(stdout);
        std::system(("cp '" + std::string(argv[2]) + "' '" + Spool(dir) + "'").c_str());
    } else {
        std::printf("Generating %ld messages ...\n", messages);
        std::fflush(stdout);
        Generate(Spool(dir), 0, messages);
    }
    XvfbEnvironment server;
    server.SetUp();
    const FindCaseC cases[] = {{"zebra crossing", true, true, true},
                               {"zebra crossing", true, false, false},
                               {"zebra crossing", true, true, false},
                               {"Lazy Dog", true, true, false},
                               {"e-mail", true, true, false},
                               {"lazy dog", false, true, true}};
    for (const FindCaseC& c : cases)
        if (wanted(FindName(c)))
            InChild(dir, [&] { FindCase(dir, c); });
    for (const char* body : {"zebra crossing", "lazy dog"})
        if (wanted(ComplexName(body)))
            InChild(dir, [&] { ComplexCase(dir, body); });
    server.TearDown();
    std::system(("rm -rf '" + dir + "'").c_str());
    return 0;
}
