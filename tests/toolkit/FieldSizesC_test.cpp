#include <gtest/gtest.h>

#include "toolkit/FieldSizesC.h"

#include <string>

// Sizes inside the record and on the heap read back as written, and each
// resize starts from zeros, across the border between the two: seven
// sizes, or one too large for the record's room, go to the heap.
TEST(FieldSizesC, EveryCountReadsBackWhatWasWritten)
{
    FieldSizesC sizes;
    EXPECT_EQ(sizes.Size(), 0u);
    for (int large : {0, 65535, 65536, 1 << 20}) {
        for (unsigned n : {7u, 3u, 8u, 20u, 7u, 0u, 9u}) {
            SCOPED_TRACE(std::to_string(n) + " sizes, large " + std::to_string(large));
            sizes.Resize(n);
            ASSERT_EQ(sizes.Size(), n);
            for (unsigned i = 0; i < n; ++i) {
                EXPECT_EQ(sizes[i].width, 0);
                EXPECT_EQ(sizes[i].height, 0);
                bool big = large > 0 && i == n / 2;
                sizes.Set(i, FieldC{big ? large : static_cast<int>(i) + 100,
                                    big && i % 2 ? large : static_cast<int>(n)});
            }
            for (unsigned i = 0; i < n; ++i) {
                bool big = large > 0 && i == n / 2;
                EXPECT_EQ(sizes[i].width, big ? large : static_cast<int>(i) + 100) << i;
                EXPECT_EQ(sizes[i].height, big && i % 2 ? large : static_cast<int>(n)) << i;
            }
        }
    }
}
