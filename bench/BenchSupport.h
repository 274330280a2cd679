// Small pieces the benchmarks share: a private X server for the ones that
// run the real program, the resident size, the median of a run's figures
// and a count of every match of a search.
#ifndef QRV_BENCH_BENCHSUPPORT_H
#define QRV_BENCH_BENCHSUPPORT_H

#include <algorithm>
#include <cstddef>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// A private Xvfb, its display name put into DISPLAY; it dies with us.
// Returns its process id, or -1 when it did not start.
inline pid_t StartPrivateXvfb()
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

// The program's surroundings all in one directory: the home, the in-box
// "spool", the index files, the settings and an empty mailcap list.
inline void SetMailHome(const std::string& dir)
{
    setenv("HOME", dir.c_str(), 1);
    setenv("MAIL", (dir + "/spool").c_str(), 1);
    setenv("QRVIDX", (dir + "/index").c_str(), 1);
    setenv("QUORVELRC", (dir + "/quorvelrc").c_str(), 1);
    setenv("MAILCAPS", (dir + "/mailcap").c_str(), 1);
}

// A plain text of short numbered lines, at least that many bytes long.
inline std::string PlainLines(size_t bytes)
{
    std::string text;
    text.reserve(bytes + 100);
    for (int i = 0; text.size() < bytes; ++i)
        text += "line " + std::to_string(i) + " of a long plain message, short enough to fit\n";
    return text;
}

// Resident bytes now, from /proc/self/statm; 0 when it cannot be read.
inline long ResidentBytes()
{
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// The median of the figures; -1 when there are none.
inline double Median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Every match over a text of size bytes, one after another: search(start,
// length, &end) gives a match's start or a negative number; a match that
// takes nothing moves the next search on by one byte.
template <class SearchT>
long CountMatches(int size, SearchT search)
{
    long matches = 0;
    int position = 0;
    while (position <= size) {
        int end = 0;
        const int found = search(position, size - position, &end);
        if (found < 0)
            break;
        ++matches;
        position = end > found ? end : found + 1;
    }
    return matches;
}

// Runs measure() in a fresh child and returns the figures it gives, a
// plain record sent back through a pipe; a default record when the child
// could not run or send them.
template <class FiguresT, class MeasureT>
FiguresT FiguresFromChild(MeasureT measure)
{
    int fds[2];
    if (pipe(fds) != 0)
        return FiguresT();
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        FiguresT figures = measure();
        ssize_t written = write(fds[1], &figures, sizeof figures);
        _exit(written == sizeof figures ? 0 : 1);
    }
    close(fds[1]);
    FiguresT figures;
    if (pid < 0 || read(fds[0], &figures, sizeof figures) != sizeof figures)
        figures = FiguresT();
    close(fds[0]);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    return figures;
}

#endif
