// One new message arriving in a large in-box while the program runs: the
// program's CPU for the mail check that finds it, through the real main
// window's new-mail handling (automatic filing on, with a rule the
// arrivals do not match) on a private X server.  The in-box holds read
// messages and has its index file, as a user's does; each arrival is
// appended the way a delivery agent does it (fcntl lock, lock file).
// Beside it, in the same process, the floor: the CPU to read that one
// message as a folder of its own; and a check that finds nothing new.
// Medians of several arrivals and checks; at the end of each line the
// growth from the smallest in-box to this one.
//
// Usage: newmail_bench [messages...]  (10,000, 100,000 and 300,000 by
// default).  The generated folders are shared in $QRV_BENCHDATA
// (the temporary directory by default; made when missing) as
// mbox-<thousands>k and copied, since arrivals change them.  A shared
// folder another generator wrote may hold another number of messages: the
// count the in-box shows is the one its copy held when read.  A size that
// cannot be measured prints "failed" and why.
// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/AppHostsC.h"
#include "app/MailAppC.h"
#include "bench/BenchSupport.h"
#include "bench/RealMailApp.h"
#include "bench/GeneratedFolder.h"
#include "mailstore/FolderC.h"
#include "mailstore/UnixFolderC.h"
#include "toolkit/HelpC.h"

#include <X11/Intrinsic.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const int arrivals = 9;

// The figures of one in-box, in milliseconds of CPU (user and system);
// check -1 when it failed, failure then saying at what.
struct FiguresC {
    double check = -1;
    double empty = -1;
    double floor = -1;
    char failure[64] = "";
};

FiguresC Failed(const char* what)
{
    FiguresC figures;
    std::snprintf(figures.failure, sizeof figures.failure, "%s", what);
    return figures;
}

double CpuMs()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

bool Exists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

bool Run(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

// The shared generated folder of that many messages, written when missing
// (under another name first, so no one reads half of it).
std::string SharedFolder(long messages)
{
    const char* data = std::getenv("QRV_BENCHDATA");
    const char* temporary = std::getenv("TMPDIR");
    std::string dir = data && *data ? data : temporary ? temporary : "/tmp";
    std::string path = dir + "/mbox-" + std::to_string(messages / 1000) + "k";
    if (Exists(path))
        return path;
    if (!Run("mkdir -p '" + dir + "'"))
        return std::string();
    std::printf("Generating %s...\n", path.c_str());
    std::fflush(stdout);
    std::string part = path + ".part." + std::to_string(getpid());
    if (!Generate(part, 0, messages) || rename(part.c_str(), path.c_str()) != 0)
        return std::string();
    return path;
}

void SetEnvironment(const std::string& dir)
{
    SetMailHome(dir);
    setenv("TMPDIR", dir.c_str(), 1);
}

void WriteFile(const std::string& path, const std::string& text)
{
    if (std::FILE* out = std::fopen(path.c_str(), "w")) {
        std::fputs(text.c_str(), out);
        std::fclose(out);
    }
}

// Appends text to the spool as a delivery agent does: an fcntl lock on the
// file, then the lock file beside it.
bool Deliver(const std::string& spool, const std::string& text)
{
    int fd = open(spool.c_str(), O_WRONLY | O_APPEND);
    if (fd < 0)
        return false;
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    std::string lockFile = spool + ".lock";
    int held = -1;
    bool ok = fcntl(fd, F_SETLKW, &lock) == 0;
    // Another holder's lock file is waited for; any other failure ends the delivery.
    while (ok && (held = open(lockFile.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644)) < 0) {
        ok = errno == EEXIST;
        if (ok)
            usleep(1000);
    }
    ok = ok && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = fsync(fd) == 0 && ok;
    if (held >= 0) {
        close(held);
        unlink(lockFile.c_str());
    }
    close(fd);
    return ok;
}

// Reads the copied spool once and marks every message read, so the
// program starts from its index file on an in-box of read mail; the
// number of messages it holds, -1 when it cannot be read.
long MarkAllRead(const std::string& dir)
{
    SetEnvironment(dir);
    UnixFolderC folder((dir + "/spool").c_str(), false);
    if (!folder.Scan())
        return -1;
    folder.HoldIndexRewrites(true);
    for (unsigned i = 0; i < folder.MsgCount(); ++i)
        folder.MsgAt(i)->SetStatus(MSG_READ);
    folder.HoldIndexRewrites(false);
    return folder.MsgCount();
}

void Settle(MailAppC* app)
{
    SettleRealMailApp(app);
}

// The CPU to read one message as a folder of its own.
double FloorMs(const std::string& dir, const std::string& text, int round)
{
    std::string path = dir + "/one-" + std::to_string(round);
    WriteFile(path, text);
    double start = CpuMs();
    {
        UnixFolderC one(path.c_str(), false);
        one.Scan();
    }
    return CpuMs() - start;
}

// The CPU of one mail check in the running program.
double CheckMs(MailAppC* app)
{
    double start = CpuMs();
    app->CheckMailNow();
    Settle(app);
    return CpuMs() - start;
}

FiguresC Arrivals(const std::string& dir, long messages)
{
    SetEnvironment(dir);
    MailAppC* app = StartRealMailApp();
    Settle(app);
    if (!app->InBox() || app->InBox()->MsgCount() != static_cast<unsigned>(messages))
        return Failed("the program's in-box did not hold the folder");
    std::vector<double> checks, empty, floors;
    std::mt19937 random(7);
    for (int round = 0; round < arrivals; ++round) {
        std::string text = MakeMessage(messages + round, random);
        if (!Deliver(dir + "/spool", text))
            return Failed("a delivery failed");
        checks.push_back(CheckMs(app));
        empty.push_back(CheckMs(app));
        floors.push_back(FloorMs(dir, text, round));
    }
    if (app->InBox()->MsgCount() != static_cast<unsigned>(messages + arrivals))
        return Failed("the checks did not bring every arrival");
    FiguresC figures;
    figures.check = Median(checks);
    figures.empty = Median(empty);
    figures.floor = Median(floors);
    return figures;
}

// Runs the arrivals in a fresh child; its figures, -1 when it failed.
FiguresC InChild(const std::string& dir, long messages)
{
    return FiguresFromChild<FiguresC>([&] { return Arrivals(dir, messages); });
}

FiguresC Measure(const std::string& base, long messages)
{
    std::string source = SharedFolder(messages);
    if (source.empty())
        return Failed("the shared folder could not be generated");
    std::string dir = base + "/" + std::to_string(messages);
    if (!Run("mkdir -p '" + dir + "/index' && cp '" + source + "' '" + dir + "/spool'"))
        return Failed("the shared folder could not be copied");
    WriteFile(dir + "/quorvelrc",
              "Quorvel*versionNumber:\t1.3.3\nQuorvel*checkInterval:\t0\n"
              "Quorvel*enableAutomaticFiling:\tTrue\n"
              "Quorvel*automaticFilingRules:\tSubject: never-sent\t:: " +
                  dir + "/filed;\n");
    WriteFile(dir + "/mailcap", "text/plain; cat %s; copiousoutput\n");
    struct HeldC {
        long messages = -1;
    };
    long held = FiguresFromChild<HeldC>([&] { return HeldC{MarkAllRead(dir)}; }).messages;
    if (held < 0)
        return Failed("the copied folder could not be read");
    FiguresC figures = InChild(dir, held);
    Run("rm -rf '" + dir + "'");
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atol(argv[i]));
    if (sizes.empty())
        sizes = {10000, 100000, 300000};
    std::string base = "/tmp/newmail-bench." + std::to_string(getpid());
    if (StartPrivateXvfb() < 0) {
        std::printf("could not start Xvfb\n");
        return 1;
    }
    std::printf("%-10s %14s %14s %14s %10s %12s\n", "in-box", "check ms CPU", "empty ms CPU",
                "floor ms CPU", "x floor", "x smallest");
    double smallest = -1;
    for (long messages : sizes) {
        FiguresC figures = Measure(base, messages);
        if (figures.check < 0) {
            std::printf("%-10ld failed: %s\n", messages,
                        figures.failure[0] ? figures.failure : "the measuring child ended early");
            std::fflush(stdout);
            continue;
        }
        if (smallest < 0)
            smallest = figures.check;
        std::printf("%-10ld %14.2f %14.2f %14.2f %10.1f %12.2f\n", messages, figures.check,
                    figures.empty, figures.floor, figures.check / figures.floor,
                    figures.check / smallest);
        std::fflush(stdout);
    }
    Run("rm -rf '" + base + "'");
    return 0;
}
