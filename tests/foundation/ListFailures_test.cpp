/*
 * Checks the exact message and the way the process ends when a list is indexed out of range or
 * refused memory.
 */
#include "foundation/IntListC.h"
#include "foundation/PtrListC.h"
#include "foundation/StringListC.h"
#include "foundation/CallbackListC.h"

#include <gtest/gtest.h>

TEST(ListFailuresDeathTest, IndexOutOfRangeReportsAndAborts)
{
    PtrListC two;
    int a, b;
    two.Add(&a);
    two.Add(&b);
    EXPECT_DEATH(two[3], "^PtrListC\\[3\\]: reference out of bounds\\. Valid range is 0:1\\.\n$");
    StringListC empty;
    EXPECT_DEATH(empty[0], "^StringListC\\[0\\]: reference out of bounds\\. List is empty\\.\n$");
    CallbackListC callbacks;
    EXPECT_DEATH(callbacks[7],
                 "^CallbackListC\\[7\\]: reference out of bounds\\. List is empty\\.\n$");
}

// Installed as the allocation gate, it turns down a request of whatever size.
static bool RefuseEverything(uint64_t)
{
    return false;
}

TEST(ListFailuresDeathTest, FailedAllocationReportsAndExits)
{
    // The statement runs in a child process, so the refusing gate does not stay installed for
    // other tests.
    EXPECT_EXIT(
        {
            SetListAllocationGate(RefuseEverything);
            IntListC list;
            list.Append(1);
        },
        testing::ExitedWithCode(1), "^Could not allocate memory for OListC of size: 4\n$");
    // The size counts elements, not bytes: pointers and ints both report 4, the first capacity.
    EXPECT_EXIT(
        {
            SetListAllocationGate(RefuseEverything);
            CallbackListC list;
            AddCallback(list, nullptr, nullptr);
        },
        testing::ExitedWithCode(1), "^Could not allocate memory for PListC of size: 4\n$");
}
