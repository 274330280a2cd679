// A limit on the size of every file this process writes (RLIMIT_FSIZE),
// for the scope of one object: a write past it fails with EFBIG, as one
// on a full disk fails with ENOSPC, without root or a file system of its
// own.  SIGXFSZ is ignored meanwhile, so the write fails rather than the
// process.
#ifndef QRV_TESTS_SUPPORT_FILESIZELIMIT_H
#define QRV_TESTS_SUPPORT_FILESIZELIMIT_H

#include <csignal>
#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit saved;
    void (*oldHandler)(int);
};

#endif
