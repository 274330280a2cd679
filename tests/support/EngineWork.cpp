#include "tests/support/EngineWork.h"

#include <cstddef>
#include <sys/wait.h>
#include <unistd.h>

namespace {

unsigned long long steps = 0;
unsigned long long limit = ~0ull;
// The exit status of a child whose work passed its limit.
const int overLimit = 3;

void Count(unsigned long long more)
{
    steps += more;
    if (steps > limit)
        _exit(overLimit);
}

// What a child sends back.
struct CountedT {
    int result;
    unsigned long long steps;
};

}  // namespace

// What the compiler calls on every branch of code built with
// -fsanitize-coverage=trace-pc.
extern "C" void __sanitizer_cov_trace_pc()
{
    Count(1);
}

// The program is linked with --wrap for these: a search over the text in
// the C library costs a step per byte it looked at, like one in the
// engine's own code.
extern "C" void* __real_memchr(const void* text, int c, size_t length);
extern "C" void* __real_memmem(const void* text, size_t length, const void* needle, size_t size);

// The bytes from text up to where a search stopped: its hit, or the end.
static size_t Looked(const void* text, const void* hit, size_t hitLength, size_t length)
{
    if (!hit)
        return length;
    return static_cast<size_t>(static_cast<const char*>(hit) - static_cast<const char*>(text)) +
           hitLength;
}

extern "C" void* __wrap_memchr(const void* text, int c, size_t length)
{
    void* hit = __real_memchr(text, c, length);
    Count(Looked(text, hit, 1, length));
    return hit;
}

extern "C" void* __wrap_memmem(const void* text, size_t length, const void* needle, size_t size)
{
    void* hit = __real_memmem(text, length, needle, size);
    Count(Looked(text, hit, size, length));
    return hit;
}

unsigned long long EngineSteps()
{
    return steps;
}

CountedRunT CountedInChild(unsigned long long most, const std::function<int()>& work)
{
    CountedRunT run = {false, 0, 0};
    int ends[2];
    if (pipe(ends) != 0)
        return run;
    pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        unsigned long long before = steps;
        limit = before + most;
        CountedT counted = {work(), 0};
        counted.steps = steps - before;
        bool sent = write(ends[1], &counted, sizeof counted) == sizeof counted;
        _exit(sent ? 0 : 1);
    }
    close(ends[1]);
    CountedT counted = {0, 0};
    bool got = child > 0 && read(ends[0], &counted, sizeof counted) == sizeof counted;
    close(ends[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    run.withinLimit = got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.result = counted.result;
    run.steps = counted.steps;
    return run;
}
