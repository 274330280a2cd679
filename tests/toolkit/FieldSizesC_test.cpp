#include <gtest/gtest.h>

#include "toolkit/FieldSizesC.h"

// Sizes inside the record and on the heap read back as written, and each
// resize starts from zeros, across the border between the two.
TEST(FieldSizesC, EveryCountReadsBackWhatWasWritten)
{
    FieldSizesC sizes;
    EXPECT_EQ(sizes.Size(), 0u);
    for (unsigned n : {7u, 3u, 8u, 20u, 7u, 0u, 9u}) {
        SCOPED_TRACE(n);
        sizes.Resize(n);
        ASSERT_EQ(sizes.Size(), n);
        for (unsigned i = 0; i < n; ++i) {
            EXPECT_EQ(sizes[i].width, 0);
            EXPECT_EQ(sizes[i].height, 0);
            sizes[i] = FieldC{static_cast<int>(i) + 100, static_cast<int>(n)};
        }
        const FieldSizesC& shown = sizes;
        for (unsigned i = 0; i < n; ++i)
            EXPECT_EQ(shown[i].width, static_cast<int>(i) + 100);
    }
}
