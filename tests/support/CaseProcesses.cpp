#include "tests/support/CaseProcesses.h"

#include "tests/support/CommandOutput.h"
#include "tests/support/SurroundingsKeeper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

// Set in the children to the file where they note each case they start and
// end, so the runner knows where to go on after a process ended.
static const char* const progressVariable = "QRV_CASE_PROGRESS";
// The status of a process that ended for a case to start afresh.
static const int freshStatus = 75;

namespace {

class ProgressListener : public ::testing::EmptyTestEventListener {
public:
    explicit ProgressListener(const char* path) : out(path, std::ios::app) {}
    void OnTestIterationStart(const ::testing::UnitTest&, int) override
    {
        out << "round -" << std::endl;
    }
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        out << "start " << info.test_suite_name() << "." << info.name() << std::endl;
    }
    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        out << (info.result()->Failed() ? "failed " : "passed ") << info.test_suite_name()
            << "." << info.name() << std::endl;
    }

private:
    std::ofstream out;
};

// What one child process did in one round of the cases.
struct RoundC {
    std::vector<std::string> started;
    std::vector<std::string> passed;
    std::vector<std::string> failed;
};

// Who runs: the serial numbers of the running suite and case (0 between
// cases), counted over every round of the process.
struct ClaimantC {
    unsigned suite = 0;
    unsigned test = 0;
};

ClaimantC& Running()
{
    static ClaimantC running;
    return running;
}

class RunCounter : public ::testing::EmptyTestEventListener {
public:
    void OnTestSuiteStart(const ::testing::TestSuite&) override
    {
        Running() = {++count, 0};
    }
    void OnTestStart(const ::testing::TestInfo&) override { Running().test = ++count; }
    void OnTestEnd(const ::testing::TestInfo&) override { Running().test = 0; }

private:
    unsigned count = 0;
};

}  // namespace

static std::string CurrentCase()
{
    const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
    if (const ::testing::TestInfo* info = unit->current_test_info())
        return std::string(info->test_suite_name()) + "." + info->name();
    return unit->current_test_suite() ? unit->current_test_suite()->name() : "";
}

// Ends the process for the running case to start again in a fresh one.
static void StartAfresh(const std::string& dir)
{
    if (!std::getenv(progressVariable)) {
        std::fprintf(stderr, "%s needs a process of its own\n", CurrentCase().c_str());
        std::abort();
    }
    if (!dir.empty())
        std::system(("rm -rf " + ShellWord(dir)).c_str());
    std::printf("[ ANEW     ] %s goes on in a fresh process\n", CurrentCase().c_str());
    std::fflush(stdout);
    _exit(freshStatus);
}

// The process's first claim.
struct ClaimC {
    bool made = false;
    std::string key;
    ClaimantC by;
};

static ClaimC& TheClaim()
{
    static ClaimC claim;
    return claim;
}

void ClaimProcess(const std::string& key, const std::string& dir)
{
    ClaimC& claim = TheClaim();
    if (claim.made && (key.empty() || key != claim.key))
        StartAfresh(dir);
    if (!claim.made)
        claim = {true, key, Running()};
}

bool ClaimedHere()
{
    const ClaimC& claim = TheClaim();
    return claim.made && claim.by.suite == Running().suite &&
           (claim.by.test == 0 || claim.by.test == Running().test);
}

void ClaimFirstUse(const std::string& dir)
{
    if (!TheClaim().made)
        ClaimProcess("", dir);
    else if (!ClaimedHere())
        StartAfresh(dir);
    TheClaim().key.clear();
}

// A filter naming one case exactly, as CTest gives it.
static bool NamesOneCase(const std::string& filter)
{
    return !filter.empty() && filter.find_first_of("*?:-") == std::string::npos;
}

static std::string CommandLine(const std::vector<std::string>& words, const std::string& extra)
{
    std::string line;
    for (const std::string& word : words)
        line += ShellWord(word) + " ";
    return line + extra;
}

// The selected cases in the order the program lists them.  The listing names
// a suite on a line of its own ("Suite." or "Prefix/Suite.", perhaps with a
// comment after it) and each of its cases indented below it.
static std::vector<std::string> SelectedCases(const std::vector<std::string>& words,
                                              bool* listed)
{
    int status = 0;
    std::istringstream listing(CommandOutput(CommandLine(words, "--gtest_list_tests"), &status));
    *listed = status == 0;
    std::vector<std::string> cases;
    std::string line, suite;
    while (std::getline(listing, line)) {
        std::string name = line.substr(0, line.find("  #"));
        name.erase(0, name.find_first_not_of(' '));
        if (name.empty())
            continue;
        if (line[0] != ' ')
            suite = name;
        else
            cases.push_back(suite + name);
    }
    return cases;
}

static std::string SuiteOf(const std::string& name)
{
    return name.substr(0, name.find('.'));
}

// The filter for the pending cases: "Suite.*" for a suite whose cases are
// all pending when the program runs every case, else the cases by name.
static std::string FilterFor(const std::vector<std::string>& pending,
                             const std::vector<std::string>& all)
{
    bool everything = GTEST_FLAG_GET(filter) == "*";
    std::string filter;
    for (size_t i = 0; i < pending.size();) {
        std::string suite = SuiteOf(pending[i]);
        size_t end = i;
        while (end < pending.size() && SuiteOf(pending[end]) == suite)
            end++;
        size_t whole = static_cast<size_t>(std::count_if(
            all.begin(), all.end(), [&](const std::string& n) { return SuiteOf(n) == suite; }));
        if (everything && end - i == whole)
            filter += (filter.empty() ? "" : ":") + suite + ".*";
        else
            for (size_t k = i; k < end; k++)
                filter += (filter.empty() ? "" : ":") + pending[k];
        i = end;
    }
    return filter;
}

// Runs the cases rounds times in one child; *status is its exit status.
static std::vector<RoundC> RunChild(const std::vector<std::string>& words,
                                    const std::vector<std::string>& cases,
                                    const std::vector<std::string>& all, int rounds,
                                    const std::string& progress, int* status)
{
    std::string filter = FilterFor(cases, all);
    std::ofstream(progress, std::ios::trunc);
    std::fflush(stdout);
    int raw = std::system(CommandLine(words, ShellWord("--gtest_filter=" + filter) +
                                                 " --gtest_repeat=" + std::to_string(rounds))
                              .c_str());
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
    std::vector<RoundC> done;
    std::ifstream in(progress);
    std::string what, name;
    while (in >> what >> name) {
        if (what == "round")
            done.emplace_back();
        else if (!done.empty())
            (what == "start" ? done.back().started
                             : what == "passed" ? done.back().passed : done.back().failed)
                .push_back(name);
    }
    return done;
}

static void Drop(std::vector<std::string>& cases, const std::string& name)
{
    cases.erase(std::remove(cases.begin(), cases.end(), name), cases.end());
}

// Takes the cases a round ended off pending and adds those that failed to
// failed.  The case that was running when a process ended is left pending
// when the process ended for it to start afresh and it was not the first
// case of that process; otherwise it failed.
static void Account(const RoundC& round, bool firstOfProcess, int status,
                    std::vector<std::string>& pending, std::vector<std::string>& failed)
{
    for (const std::string& name : round.passed)
        Drop(pending, name);
    for (const std::string& name : round.failed) {
        Drop(pending, name);
        failed.push_back(name);
    }
    if (round.started.empty())
        return;
    const std::string& last = round.started.back();
    bool ended = std::find(pending.begin(), pending.end(), last) == pending.end();
    if (ended || (status == freshStatus && !firstOfProcess))
        return;
    Drop(pending, last);
    failed.push_back(last + " (its process ended with status " + std::to_string(status) + ")");
}

// Runs every case repeat times, in as many children as it takes; adds to
// failed the cases that failed and returns the number of processes.  A child
// repeats all its cases in one process; a round cut short goes on in the
// next child, which runs that round's rest once.
static int RunAll(const std::vector<std::string>& words, const std::vector<std::string>& cases,
                  int repeat, const std::string& progress, std::vector<std::string>& failed)
{
    int processes = 0;
    int roundsLeft = repeat;
    std::vector<std::string> pending = cases;
    while (roundsLeft > 0) {
        int status = 0;
        int rounds = pending.size() == cases.size() ? roundsLeft : 1;
        std::vector<RoundC> done = RunChild(words, pending, cases, rounds, progress, &status);
        processes++;
        size_t started = 0;
        for (const RoundC& round : done) {
            Account(round, started + round.started.size() <= 1, status, pending, failed);
            started += round.started.size();
            if (pending.empty() && --roundsLeft > 0)
                pending = cases;
        }
        if (started == 0) {
            failed.push_back("(a process that ran no case, status " + std::to_string(status) +
                             ")");
            break;
        }
    }
    return processes;
}

// RunCasesInChildren without what this process needs when it runs its cases.
static bool DivideRun(const std::vector<std::string>& words, int* status)
{
    if (const char* progress = std::getenv(progressVariable)) {
        ::testing::UnitTest::GetInstance()->listeners().Append(new ProgressListener(progress));
        return false;
    }
    int repeat = GTEST_FLAG_GET(repeat);
    if (GTEST_FLAG_GET(list_tests) || (NamesOneCase(GTEST_FLAG_GET(filter)) && repeat == 1))
        return false;
    bool listed = false;
    std::vector<std::string> cases = SelectedCases(words, &listed);
    if (!listed)
        return false;
    char progress[] = "/tmp/qrvcases.XXXXXX";
    int fd = mkstemp(progress);
    if (fd < 0)
        return false;
    close(fd);
    setenv(progressVariable, progress, 1);
    std::vector<std::string> failed;
    int processes = RunAll(words, cases, std::max(repeat, 1), progress, failed);
    unsetenv(progressVariable);
    unlink(progress);
    std::string times = repeat > 1 ? " " + std::to_string(repeat) + " times" : "";
    std::printf("[==========] %zu cases%s in %d processes; %zu failed.\n", cases.size(),
                times.c_str(), processes, failed.size());
    for (const std::string& name : failed)
        std::printf("[  FAILED  ] %s\n", name.c_str());
    *status = failed.empty() ? 0 : 1;
    return true;
}

bool RunCasesInChildren(const std::vector<std::string>& words, int* status)
{
    if (DivideRun(words, status))
        return true;
    KeepSurroundings();
    ::testing::UnitTest::GetInstance()->listeners().Append(new RunCounter);
    return false;
}
