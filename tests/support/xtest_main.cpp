// The main of every test program that talks to an X server.
#include "tests/support/CaseProcesses.h"
#include "tests/support/XvfbEnvironment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    std::vector<std::string> words(argv, argv + argc);
    ::testing::InitGoogleTest(&argc, argv);
    int status = 0;
    if (RunCasesInChildren(words, &status))
        return status;
    ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);
    return RUN_ALL_TESTS();
}
