// Runs part of a test where one directory keeps no extended attributes, as
// on a file system without user_xattr (some NFS mounts, tmpfs in older
// kernels): in a child process with a user and a mount namespace of its
// own, a ramfs over the directory.  Needs no root: the child maps only its
// own ids.  The part's failures are printed as they happen; the child's
// exit status tells the parent whether there were any.
#ifndef QRV_TESTS_SUPPORT_WITHOUTXATTRS_H
#define QRV_TESTS_SUPPORT_WITHOUTXATTRS_H

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace without_xattrs {

inline bool WriteProcFile(const char* name, const std::string& text)
{
    int fd = open(name, O_WRONLY | O_CLOEXEC);
    bool ok = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0)
        close(fd);
    return ok;
}

// In the child: the namespaces and the mount; "" when done, else why not.
inline std::string MountWithoutXattrs(const std::string& dir)
{
    uid_t uid = geteuid();
    gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return std::string("no user namespace here: ") + std::strerror(errno);
    if (!WriteProcFile("/proc/self/setgroups", "deny") ||
        !WriteProcFile("/proc/self/uid_map",
                       std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
        !WriteProcFile("/proc/self/gid_map",
                       std::to_string(gid) + " " + std::to_string(gid) + " 1"))
        return std::string("the namespace's ids cannot be mapped: ") + std::strerror(errno);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("none", dir.c_str(), "ramfs", 0, "mode=0700") != 0)
        return std::string("no ramfs can be mounted here: ") + std::strerror(errno);
    std::string probe = dir + "/probe";
    int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool kept = fd >= 0 && fsetxattr(fd, "user.probe", "1", 1, 0) == 0;
    if (fd >= 0)
        close(fd);
    unlink(probe.c_str());
    return kept ? "ramfs keeps user extended attributes here" : "";
}

}  // namespace without_xattrs

// Runs part in a child process in which dir keeps no extended attributes;
// it starts empty there and what is written into it ends with the child.
// Returns false, with whyNot, when this machine cannot do that (the test
// then skips); otherwise the part ran, and a failure in it fails the test.
inline bool RunWithoutXattrs(const std::string& dir, const std::function<void()>& part,
                             std::string& whyNot)
{
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        whyNot = std::strerror(errno);
        return false;
    }
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid < 0) {
        whyNot = std::strerror(errno);
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (pid == 0) {
        close(report[0]);
        std::string error = without_xattrs::MountWithoutXattrs(dir);
        if (!error.empty()) {
            ssize_t written = write(report[1], error.data(), error.size());
            _exit(written > 0 ? 2 : 3);
        }
        close(report[1]);
        part();
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    close(report[1]);
    std::string error;
    char buffer[256];
    ssize_t got;
    while ((got = read(report[0], buffer, sizeof buffer)) > 0)
        error.append(buffer, static_cast<size_t>(got));
    close(report[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!error.empty()) {
        whyNot = error;
        return false;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the part run without extended attributes failed (status " << status << ")";
    return true;
}

#endif
