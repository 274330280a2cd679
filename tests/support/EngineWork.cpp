#include "tests/support/EngineWork.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {

unsigned long long branches = 0;
unsigned long long limit = ~0ull;
// The exit status of a child whose work passed its limit.
const int overLimit = 3;

// What a child sends back.
struct CountedT {
    int result;
    unsigned long long branches;
};

}  // namespace

// What the compiler calls on every branch of code built with
// -fsanitize-coverage=trace-pc.
extern "C" void __sanitizer_cov_trace_pc()
{
    if (++branches > limit)
        _exit(overLimit);
}

unsigned long long EngineBranches()
{
    return branches;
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
        unsigned long long before = branches;
        limit = before + most;
        CountedT counted = {work(), 0};
        counted.branches = branches - before;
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
    run.branches = counted.branches;
    return run;
}
