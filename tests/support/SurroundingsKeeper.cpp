/*
 * Snapshots the environment and working directory as each test starts, then compares whole
 * NAME=value entries at its end to undo additions, changes and removals.
 */
#include "tests/support/SurroundingsKeeper.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

void SurroundingsKeeper::OnTestStart(const ::testing::TestInfo&)
{
    kept.clear();
    for (char** entry = environ; *entry; entry++)
        kept.emplace_back(*entry);
    // With a null buffer getcwd allocates the result, hence the free; on failure dir is empty and
    // OnTestEnd skips chdir.
    char* here = getcwd(nullptr, 0);
    dir = here ? here : "";
    free(here);
}

void SurroundingsKeeper::OnTestEnd(const ::testing::TestInfo&)
{
    // Names are gathered first because unsetenv alters environ during a walk. A changed HOME=/b is
    // unset, then kept HOME=/a is set again below.
    std::vector<std::string> changed;
    for (char** entry = environ; *entry; entry++)
        if (std::find(kept.begin(), kept.end(), *entry) == kept.end())
            changed.push_back(std::string(*entry).substr(0, std::string(*entry).find('=')));
    for (const std::string& name : changed)
        unsetenv(name.c_str());
    for (const std::string& entry : kept) {
        size_t equals = entry.find('=');
        std::string name = entry.substr(0, equals);
        const char* now = std::getenv(name.c_str());
        if (!now || entry.compare(equals + 1, std::string::npos, now) != 0)
            setenv(name.c_str(), entry.substr(equals + 1).c_str(), 1);
    }
    if (!dir.empty() && chdir(dir.c_str()) != 0)
        std::perror(dir.c_str());
}

// The framework's listener list takes ownership of the keeper.
void KeepSurroundings()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new SurroundingsKeeper);
}
