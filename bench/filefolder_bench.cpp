// Times of a large "From "-separated folder: a plain read of the file in
// 1 MiB blocks, a memchr pass over its lines counting those that begin with
// "From " (the yardstick), grep -c '^From ' on the same file, a terminal mail reader opening the same file
// (when mutt and script are installed; an anchor from outside), opening the folder without and with
// its index file, beside Dovecot's "doveadm mailbox status" on a copy of the file with the index
// its first sync made (when Dovecot is installed; private configuration in a temporary
// directory), noticing 1,000 appended messages at half and at the full size, and saving after 1%
// of the messages were deleted, beside cp copying the kept file in the same run (and copying it
// with the copy synced, and read and written again by a process in 1 MiB
// blocks and synced: the floor of any save that passes the bytes through
// its process).  Each phase runs in a fresh child process with the file in the page
// cache, best of several runs; each prints its time, its ratio to the plain pass, its messages and
// megabytes per second, the child's peak resident memory beyond the plain pass's and that per
// message.  Asserts nothing.
//
// Usage: filefolder_bench [messages] [directory]
// (100,000 messages of about 1 GiB by default; it needs about 2.5 times the
// folder's size of free disk and says so when there is less), or
// filefolder_bench --save SHARED WORK messages... for the save alone at each
// size, on a copy in WORK of the generated folder "mbox-<messages>" in SHARED
// ("mbox-100k" for 100000), which is generated there when missing; or
// filefolder_bench --reopen FILE, one open of FILE with its index file in
// this process (made first when missing), for a profiler; or
// filefolder_bench --first-save FILE, one open of FILE and its first save,
// which adds a status line to every message, in this process, for a
// profiler (FILE is changed).
#include "foundation/TempFile.h"
#include "mailstore/MsgC.h"
#include "mailstore/UnixFolderC.h"
#include "bench/GeneratedFolder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const int runs = 3;

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

off_t SizeOf(const std::string& file)
{
    struct stat status;
    return stat(file.c_str(), &status) == 0 ? status.st_size : -1;
}

struct Result {
    double seconds = 0;
    long peakKiB = 0;
    long messages = 0;
    double peerSeconds = 0;        // the peer's time for the same work, where a phase has one
    double syncedPeerSeconds = 0;  // the same with the peer's output synced, as a save's is
    double floorSeconds = 0;       // the same bytes through a process, synced
    double userSeconds = 0;        // the process's own time in the phase, where a phase tells
    double systemSeconds = 0;      // the kernel's time for it
};

double UsedSeconds(const struct timeval& t)
{
    return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
}

// Runs phase in a fresh child and reports its time, its peak resident
// memory and the messages it saw.
Result InChild(const std::function<Result()>& phase)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        Result r = phase();
        struct rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        r.peakKiB = std::max(r.peakKiB, usage.ru_maxrss);
        ssize_t written = write(fds[1], &r, sizeof r);
        _exit(written == sizeof r ? 0 : 1);
    }
    close(fds[1]);
    Result r;
    if (read(fds[0], &r, sizeof r) != sizeof r)
        r = {};
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return r;
}

Result Best(const std::function<Result()>& phase, int count = runs)
{
    Result best;
    best.seconds = 1e30;
    for (int i = 0; i < count; ++i) {
        Result r = InChild(phase);
        if (r.seconds < best.seconds)
            best = r;
    }
    return best;
}

Result PlainPass(const std::string& file)
{
    Clock::time_point start = Clock::now();
    int fd = open(file.c_str(), O_RDONLY);
    std::string block(1 << 20, '\0');
    long froms = 0;
    bool lineStart = true;
    ssize_t got;
    while ((got = read(fd, &block[0], block.size())) > 0) {
        const char* p = block.data();
        const char* end = p + got;
        // Lines cut by a block end are rare enough to count by hand.
        if (lineStart && end - p >= 5 && std::memcmp(p, "From ", 5) == 0)
            ++froms;
        while ((p = static_cast<const char*>(std::memchr(p, '\n', end - p)))) {
            ++p;
            if (end - p >= 5 && std::memcmp(p, "From ", 5) == 0)
                ++froms;
        }
        lineStart = block[got - 1] == '\n';
    }
    close(fd);
    Result r;
    r.seconds = Since(start);
    r.messages = froms;
    return r;
}

// The file read in 1 MiB blocks and nothing else: what the disk cache and
// the kernel cost.
Result RawRead(const std::string& file)
{
    Clock::time_point start = Clock::now();
    int fd = open(file.c_str(), O_RDONLY);
    std::string block(1 << 20, '\0');
    while (read(fd, &block[0], block.size()) > 0) {}
    close(fd);
    Result r;
    r.seconds = Since(start);
    return r;
}

bool OnPath(const char* program)
{
    std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// grep counting the separator lines, as a program of its own; its messages
// are the count it printed.
Result Grep(const std::string& file)
{
    std::string command = "grep -c '^From ' '" + file + "'";
    Clock::time_point start = Clock::now();
    FILE* out = popen(command.c_str(), "r");
    char line[64] = "";
    bool read = out && std::fgets(line, sizeof line, out);
    int status = out ? pclose(out) : -1;
    Result r;
    r.seconds = Since(start);
    r.messages = read && status == 0 ? std::atol(line) : 0;
    return r;
}

double Ratio(const Result& r, const Result& base)
{
    return base.seconds > 0 ? r.seconds / base.seconds : 0.0;
}

// mutt opening the file read-only and quitting at once, on a pseudo
// terminal made by script, with a home of its own; its peak memory is the
// largest of the programs waited for.
Result Mutt(const std::string& file, const std::string& dir)
{
    std::string home = dir + "/filefolder_bench_home";
    std::string command = "mkdir -p '" + home + "/Mail' && HOME='" + home +
                          "' TERM=xterm script -qec \"mutt -n -R -F /dev/null -f '" + file +
                          "' -e 'push <quit>'\" /dev/null >/dev/null 2>&1; rm -rf '" + home + "'";
    Clock::time_point start = Clock::now();
    int status = std::system(command.c_str());
    Result r;
    r.seconds = Since(start);
    struct rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    r.peakKiB = usage.ru_maxrss;
    if (status != 0)
        r.seconds = 0;
    return r;
}

// A private Dovecot set-up around a copy of the folder file: the mail
// processes run as nobody when the bench runs as root, as Dovecot refuses
// root.
class DovecotBox {
public:
    DovecotBox(const std::string& file, const std::string& dir)
    {
        char pattern[4096];
        std::snprintf(pattern, sizeof pattern, "%s/filefolder_bench_dovecot.XXXXXX", dir.c_str());
        if (!mkdtemp(pattern))
            return;
        root = pattern;
        bool asRoot = geteuid() == 0;
        std::string mail = root + "/mail";
        std::string setUp = "chmod 755 '" + root + "' && mkdir -p '" + mail + "/index' '" + root +
                            "/run' && cp '" + file + "' '" + mail + "/inbox'" +
                            (asRoot ? " && chown -R nobody:nogroup '" + mail + "'" : "");
        std::ofstream conf(root + "/dovecot.conf");
        conf << "base_dir = " << root << "/run\nstate_dir = " << root << "/run\nlog_path = " << root
             << "/log\ninstance_name = filefolder_bench" << getpid() << "\nssl = no\n"
             << "mail_location = mbox:" << mail << ":INBOX=" << mail << "/inbox:INDEX=" << mail
             << "/index\n";
        if (asRoot)
            conf << "mail_uid = nobody\nmail_gid = nogroup\nfirst_valid_uid = 1\n";
        conf.close();
        command = std::string("HOME='") + root + "' USER=" + (asRoot ? "nobody" : "\"$USER\"") +
                  " doveadm -c '" + root + "/dovecot.conf' ";
        ready = std::system(setUp.c_str()) == 0;
    }
    ~DovecotBox()
    {
        if (!root.empty())
            std::system(("rm -rf '" + root + "'").c_str());
    }
    bool Ready() const { return ready; }

    // One status call; its messages are those it printed, 0 on a failure.
    Result Status() const
    {
        return Run("mailbox status messages INBOX", [](const char* line, long& messages) {
            const char* count = std::strstr(line, "messages=");
            if (count)
                messages = std::atol(count + 9);
        });
    }
    // What a message list shows of every message (the flags, the sender,
    // the subject and the date), fetched from the cache a first fetch made;
    // its messages are the lines it printed.
    Result RowFetch() const
    {
        return Run("fetch 'flags date.sent hdr.from hdr.subject' mailbox INBOX all",
                   [](const char* line, long& messages) {
                       if (std::strncmp(line, "flags:", 6) == 0)
                           ++messages;
                   });
    }

private:
    Result Run(const std::string& arguments,
               const std::function<void(const char* line, long& messages)>& count) const
    {
        Clock::time_point start = Clock::now();
        FILE* out = popen((command + arguments + " 2>/dev/null").c_str(), "r");
        char line[4096];
        long messages = 0;
        while (out && std::fgets(line, sizeof line, out))
            count(line, messages);
        int status = out ? pclose(out) : -1;
        Result r;
        r.seconds = Since(start);
        r.messages = status == 0 ? messages : 0;
        return r;
    }

    std::string root;
    std::string command;
    bool ready = false;
};

std::string IndexOf(const std::string& file)
{
    size_t slash = file.rfind('/');
    return file.substr(0, slash + 1) + "." + file.substr(slash + 1) + "-idx";
}

Result Open(const std::string& file, bool withIndex)
{
    if (!withIndex)
        unlink(IndexOf(file).c_str());
    Clock::time_point start = Clock::now();
    UnixFolderC folder(file.c_str(), false);
    folder.Scan();
    Result r;
    r.seconds = Since(start);
    r.messages = folder.MsgCount();
    return r;
}

// Appends 1,000 messages behind the open folder's back and times the
// check that reads them; the file is cut back afterwards.
Result NewMail(const std::string& file, long base)
{
    UnixFolderC folder(file.c_str(), false);
    folder.Scan();
    off_t size = SizeOf(file);
    Generate(file, base + 1000000, 1000);
    Clock::time_point start = Clock::now();
    unsigned before = folder.MsgCount();
    folder.NewMail();
    Result r;
    r.seconds = Since(start);
    r.messages = folder.MsgCount() - before;
    if (truncate(file.c_str(), size) != 0)
        std::perror("truncate");
    return r;
}

// The file read and written again in 1 MiB blocks by this process and
// synced: what any rewrite that passes the bytes through a process (as a
// save that adds a line to each message must) costs at least.  Seconds, or
// 0 when it failed.
double CopyThroughProcess(const std::string& from, const std::string& to)
{
    Clock::time_point start = Clock::now();
    int in = open(from.c_str(), O_RDONLY);
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string block(1 << 20, '\0');
    bool ok = in >= 0 && out >= 0;
    ssize_t got;
    while (ok && (got = read(in, &block[0], block.size())) > 0)
        ok = write(out, block.data(), static_cast<size_t>(got)) == got;
    ok = ok && fsync(out) == 0;
    if (in >= 0)
        close(in);
    if (out >= 0)
        close(out);
    return ok ? Since(start) : 0;
}

// Each run deletes 1% of what the last one kept; its peer is cp copying
// the kept file beside it, right after the save, and then cp with its copy
// synced to disk (a save syncs what it wrote).
Result SaveAfterDeleting(const std::string& file)
{
    UnixFolderC folder(file.c_str(), false);
    folder.Scan();
    for (unsigned i = 0; i < folder.MsgCount(); i += 100)
        folder.MsgAt(i)->SetDeleted();
    struct rusage before, after;
    getrusage(RUSAGE_SELF, &before);
    Clock::time_point start = Clock::now();
    folder.Save();
    Result r;
    r.seconds = Since(start);
    getrusage(RUSAGE_SELF, &after);
    r.userSeconds = UsedSeconds(after.ru_utime) - UsedSeconds(before.ru_utime);
    r.systemSeconds = UsedSeconds(after.ru_stime) - UsedSeconds(before.ru_stime);
    r.messages = folder.MsgCount();
    std::string copy = file + ".cp";
    start = Clock::now();
    if (std::system(("cp '" + file + "' '" + copy + "'").c_str()) == 0)
        r.peerSeconds = Since(start);
    unlink(copy.c_str());
    start = Clock::now();
    if (std::system(("cp '" + file + "' '" + copy + "' && sync '" + copy + "'").c_str()) == 0)
        r.syncedPeerSeconds = Since(start);
    unlink(copy.c_str());
    r.floorSeconds = CopyThroughProcess(file, copy);
    unlink(copy.c_str());
    return r;
}

// Messages per second count what the phase saw; memory per message is the
// peak beyond the plain pass's over the messages held (the whole folder's
// where the phase saw only some).
void Print(const char* what, const Result& r, const Result& plain, double megabytes, long messages)
{
    long beyond = r.peakKiB - plain.peakKiB;
    std::printf("%-38s %8.3f s  %6.2fx plain  %10.0f msg/s  %8.1f MB/s  %+9ld KiB  %6.0f B/msg\n",
                what, r.seconds, plain.seconds > 0 ? r.seconds / plain.seconds : 0.0,
                r.seconds > 0 ? r.messages / r.seconds : 0.0,
                r.seconds > 0 ? megabytes / r.seconds : 0.0, beyond,
                beyond * 1024.0 / std::max(1L, messages));
}

// The save beside its peers, with the time per kept message that tells
// whether it grows with the folder.
double PrintSave(const char* what, const Result& save)
{
    double perMessage = save.messages > 0 ? save.seconds * 1e6 / save.messages : 0.0;
    auto ratio = [&](double peer) { return peer > 0 ? save.seconds / peer : 0.0; };
    std::printf("%-38s %8.3f s  user %.3f s  system %.3f s  %.1f us per kept message\n", what,
                save.seconds, save.userSeconds, save.systemSeconds, perMessage);
    std::printf("%-38s %8.3f s  save %.2fx cp\n", "cp of the kept file, same run", save.peerSeconds,
                ratio(save.peerSeconds));
    std::printf("%-38s %8.3f s  save %.2fx cp and sync\n", "cp and sync of the kept file, same run",
                save.syncedPeerSeconds, ratio(save.syncedPeerSeconds));
    std::printf("%-38s %8.3f s  save %.2fx that floor\n", "read, write, sync in 1 MiB blocks",
                save.floorSeconds, ratio(save.floorSeconds));
    // The save syncs its file to disk before it replaces the folder (what
    // keeps the mail safe through a crash); cp alone leaves its copy in
    // the page cache, so cp and sync is the peer that does the same work.
    std::printf("%s: %.2fx cp and sync of the kept file (same work: the save syncs what it "
                "wrote), %.2fx cp alone\n",
                what, ratio(save.syncedPeerSeconds), ratio(save.peerSeconds));
    return perMessage;
}

// The generated folder of messages in the shared directory, written there
// under a name of its own first when it is not there yet; empty when it
// cannot be written.  Never changed once there.
std::string SharedFolder(const std::string& dir, long messages)
{
    std::string name = dir + "/mbox-" +
                       (messages % 1000 == 0 ? std::to_string(messages / 1000) + "k"
                                             : std::to_string(messages));
    if (SizeOf(name) > 0)
        return name;
    std::string part = name + ".part" + std::to_string(getpid());
    std::printf("Generating %ld messages in %s ...\n", messages, name.c_str());
    std::fflush(stdout);
    bool made = Generate(part, 0, messages / 2) &&
                Generate(part, messages / 2, messages - messages / 2) &&
                rename(part.c_str(), name.c_str()) == 0;
    if (!made)
        unlink(part.c_str());
    return made ? name : std::string();
}

// Only the save, at each size, on a copy of the shared folder of that size
// in the work directory: for the growth of its time per message.
int SaveOnly(const std::string& shared, const std::string& work, char** sizes, int count)
{
    std::vector<std::pair<long, double>> perMessage;
    for (int i = 0; i < count; ++i) {
        long messages = std::atol(sizes[i]);
        std::string source = SharedFolder(shared, messages);
        std::string file = work + "/filefolder_bench_save.mbox";
        if (source.empty() || std::system(("cp '" + source + "' '" + file + "'").c_str()) != 0) {
            std::printf("Could not copy a folder of %ld messages to %s.\n", messages, work.c_str());
            return 1;
        }
        std::printf("\n%ld messages, %.1f MB (%s); best of %d runs, each in a fresh process\n",
                    messages, SizeOf(file) / 1e6, source.c_str(), runs);
        Best([&] { return Open(file, false); }, 1);
        // The first save of new mail adds a status line to every message;
        // the saves after it copy the messages as they stand.
        PrintSave("first save, adding status lines",
                  InChild([&] { return SaveAfterDeleting(file); }));
        Result save = Best([&] { return SaveAfterDeleting(file); });
        perMessage.emplace_back(messages, PrintSave("save after deleting 1%", save));
        unlink(file.c_str());
        unlink(IndexOf(file).c_str());
    }
    std::printf("\nsave, us per kept message:");
    for (const auto& size : perMessage)
        std::printf("  %ld: %.1f", size.first, size.second);
    if (perMessage.size() > 1)
        std::printf("  (largest size %.2fx the smallest)",
                    perMessage.front().second > 0
                        ? perMessage.back().second / perMessage.front().second
                        : 0.0);
    std::printf("\ngoal: save within 2x cp and sync and 4x cp, its time per message the same "
                "at every size\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 4 && std::strcmp(argv[1], "--save") == 0)
        return SaveOnly(argv[2], argv[3], argv + 4, argc - 4);
    if (argc == 3 && std::strcmp(argv[1], "--first-save") == 0) {
        UnixFolderC folder(argv[2], false);
        folder.Scan();
        Clock::time_point start = Clock::now();
        bool saved = folder.Save();
        std::printf("first save: %.3f s, %u messages%s\n", Since(start), folder.MsgCount(),
                    saved ? "" : ", failed");
        return saved ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "--reopen") == 0) {
        if (SizeOf(IndexOf(argv[2])) <= 0)
            Open(argv[2], false);
        Result reopen = Open(argv[2], true);
        std::printf("open with its index file: %.3f s, %ld messages\n", reopen.seconds,
                    reopen.messages);
        return 0;
    }
    long messages = argc > 1 ? std::atol(argv[1]) : 100000;
    std::string dir = argc > 2 ? argv[2] : TempDirectory().data;
    if (messages < 100)
        messages = 100;
    std::string file = dir + "/filefolder_bench.mbox";
    std::string half = dir + "/filefolder_bench_half.mbox";
    double estimate = messages * 10500.0;
    struct statvfs fs;
    if (statvfs(dir.c_str(), &fs) == 0 &&
        static_cast<double>(fs.f_bavail) * fs.f_frsize < 2.5 * estimate) {
        std::printf("Not enough free disk in %s: about %.1f GiB needed for %ld messages; "
                    "give fewer messages or another directory.\n",
                    dir.c_str(), 2.5 * estimate / (1 << 30), messages);
        return 0;
    }
    std::printf("Generating %ld messages in %s ...\n", messages, file.c_str());
    std::fflush(stdout);
    if (!Generate(half, 0, messages / 2) || !Generate(file, 0, messages / 2) ||
        !Generate(file, messages / 2, messages - messages / 2)) {
        std::printf("Could not write the folder files.\n");
        return 1;
    }
    double megabytes = SizeOf(file) / 1e6;
    std::printf("Folder: %.1f MB, %ld messages; best of %d runs, each in a fresh process\n\n",
                megabytes, messages, runs);

    Result raw = Best([&] { return RawRead(file); });
    Result plain = Best([&] { return PlainPass(file); });
    raw.messages = plain.messages;
    Print("read in 1 MiB blocks, nothing else", raw, plain, megabytes, messages);
    Print("memchr line pass, counting \"From \"", plain, plain, megabytes, plain.messages);
    Result grep = Best([&] { return Grep(file); });
    Print("grep -c '^From '", grep, plain, megabytes, grep.messages);
    if (OnPath("mutt") && OnPath("script")) {
        Result mutt = InChild([&] { return Mutt(file, dir); });
        mutt.messages = messages;
        if (mutt.seconds > 0)
            Print("mutt -R -F /dev/null -f, once", mutt, plain, megabytes, messages);
        else
            std::printf("mutt could not open the folder\n");
    }
    Result first = Best([&] { return Open(file, false); });
    Print("open without an index file", first, plain, megabytes, first.messages);
    Result second = Best([&] { return Open(file, true); });
    Print("open with its index file", second, plain, megabytes, second.messages);
    Result sync, rows;
    if (OnPath("doveadm")) {
        DovecotBox dovecot(file, dir);
        sync = dovecot.Ready() ? dovecot.Status() : Result();
        if (sync.messages == messages) {
            Print("Dovecot's first sync (mailbox status)", sync, plain, megabytes, sync.messages);
            Result status = Best([&] { return dovecot.Status(); });
            Print("Dovecot's mailbox status, indexed", status, plain, megabytes, status.messages);
            dovecot.RowFetch();
            rows = Best([&] { return dovecot.RowFetch(); });
            Print("Dovecot's fetch of the rows, cached", rows, plain, megabytes, rows.messages);
            std::printf("reopen with the index: %.2fx Dovecot's indexed status\n",
                        Ratio(second, status));
        } else {
            sync = Result();
            std::printf("Dovecot could not read the folder\n");
        }
    }
    std::printf("reopen with the index: %.2fx the memchr pass, %.2fx grep, %.2fx Dovecot's "
                "cached row fetch\n",
                Ratio(second, plain), Ratio(second, grep), Ratio(second, rows));
    std::printf("open without an index: %.2fx the memchr pass, %.2fx grep, %.2fx Dovecot's "
                "first sync\n",
                Ratio(first, plain), Ratio(first, grep), Ratio(first, sync));
    Best([&] { return Open(half, false); }, 1);
    Result halfMail = Best([&] { return NewMail(half, messages / 2); });
    Print("1,000 new messages at half size", halfMail, plain, 1000 * 10.5e-3, messages / 2 + 1000);
    Result fullMail = Best([&] { return NewMail(file, messages); });
    Print("1,000 new messages at full size", fullMail, plain, 1000 * 10.5e-3, messages + 1000);
    unlink(half.c_str());
    unlink(IndexOf(half).c_str());
    Result save = Best([&] { return SaveAfterDeleting(file); });
    Print("save after deleting 1%", save, plain, SizeOf(file) / 1e6, save.messages);
    PrintSave("save after deleting 1%", save);

    // Memory per message against the size of a header block.
    double headerBytes = 0;
    {
        std::mt19937 random(1);
        for (int n = 0; n < 100; ++n) {
            std::string message = MakeMessage(n, random);
            headerBytes += message.find("\n\n") + 1;
        }
        headerBytes /= 100;
    }
    double perMessage = (second.peakKiB - plain.peakKiB) * 1024.0 / std::max(1L, second.messages);
    std::printf(
        "\nmemory per message %.0f bytes, %.2f times an average header block of %.0f bytes\n",
        perMessage, perMessage / headerBytes, headerBytes);
    std::printf("goals: open without an index within 4x grep and Dovecot's first sync, reopen "
                "within 1.5x the memchr pass and Dovecot's cached row fetch, new mail independent "
                "of size, memory per message within 3x its header block\n");
    unlink(file.c_str());
    unlink(IndexOf(file).c_str());
    return 0;
}
