// Puts the environment and the working directory back after each case of a
// test program: fixtures point HOME, TMPDIR and the like at directories they
// remove, and the next case of the process must not inherit them.
#ifndef QRV_TESTS_SUPPORT_SURROUNDINGSKEEPER_H
#define QRV_TESTS_SUPPORT_SURROUNDINGSKEEPER_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

class SurroundingsKeeper : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override;
    void OnTestEnd(const ::testing::TestInfo&) override;

private:
    std::vector<std::string> kept;  // the environment's entries
    std::string dir;
};

// Adds a keeper to the test framework's listeners.
void KeepSurroundings();

#endif
