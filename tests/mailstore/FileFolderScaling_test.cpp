// Opening a "From "-separated folder grows with its size and no faster: a
// folder of ten times the messages takes at most about fifteen times as
// long, without and with its index file.  Each open runs in a fresh child
// process, so that no size reuses memory an earlier open left, and counts
// processor time, so that a busy machine does not decide the result.
#include "mailstore/UnixFolderC.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/support/StoreHosts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class FileFolderScalingTest : public StoreFiles {
protected:
    // A folder of small messages with distinct ids and a few threads.
    std::string MakeFolder(const std::string& name, int count)
    {
        std::string text;
        text.reserve(static_cast<size_t>(count) * 150);
        for (int n = 0; n < count; ++n) {
            std::string id = std::to_string(n);
            text += "From sender@example.org Mon Jan 25 10:00:00 1999\nFrom: sender@example.org\n"
                    "Subject: Re: topic " +
                    std::to_string(n % 50) + "\nMessage-ID: <" + id + "@example.org>\n\nBody " +
                    id + "\n\n";
        }
        return Write(name, text);
    }

    // Processor seconds (user and system) of an open in a fresh child;
    // negative when the child saw another number of messages or failed.
    static double OpenSeconds(const std::string& file, bool withIndex, unsigned expected)
    {
        if (!withIndex)
            unlink(IndexOf(file).c_str());
        int fds[2];
        if (pipe(fds) != 0)
            return -1;
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            double seconds = -1;
            {
                StoreHostsC hosts;
                UnixFolderC folder(file.c_str(), false);
                folder.Scan();
                struct rusage usage;
                getrusage(RUSAGE_SELF, &usage);
                if (folder.MsgCount() == expected)
                    seconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
            }
            _exit(write(fds[1], &seconds, sizeof seconds) == sizeof seconds ? 0 : 1);
        }
        close(fds[1]);
        double seconds = -1;
        if (read(fds[0], &seconds, sizeof seconds) != sizeof seconds)
            seconds = -1;
        close(fds[0]);
        waitpid(pid, nullptr, 0);
        return seconds;
    }

    // The better of two opens: a busy machine only ever adds time.
    static double BestOpenSeconds(const std::string& file, bool withIndex, unsigned expected)
    {
        double first = OpenSeconds(file, withIndex, expected);
        double second = OpenSeconds(file, withIndex, expected);
        return first < 0 || second < 0 ? -1 : std::min(first, second);
    }

    static double Seconds(const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }

    static std::string IndexOf(const std::string& file)
    {
        size_t slash = file.rfind('/');
        return file.substr(0, slash + 1) + "." + file.substr(slash + 1) + "-idx";
    }
};

TEST_F(FileFolderScalingTest, TenTimesTheMessagesTakeAtMostAboutFifteenTimesAsLong)
{
    std::string small = MakeFolder("small", 10000);
    std::string large = MakeFolder("large", 100000);
    // The first open of each size makes the index file the second one uses.
    double smallTimes[2], largeTimes[2];
    for (bool withIndex : {false, true}) {
        smallTimes[withIndex] = BestOpenSeconds(small, withIndex, 10000);
        largeTimes[withIndex] = BestOpenSeconds(large, withIndex, 100000);
    }
    for (bool withIndex : {false, true}) {
        ASSERT_GE(smallTimes[withIndex], 0);
        ASSERT_GE(largeTimes[withIndex], 0);
        EXPECT_LE(largeTimes[withIndex], 15 * std::max(smallTimes[withIndex], 0.01))
            << (withIndex ? "with" : "without") << " the index file: " << smallTimes[withIndex]
            << " s for 10,000, " << largeTimes[withIndex] << " s for 100,000";
    }
}

}  // namespace
