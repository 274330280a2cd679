/*
 * Sends reports while a CapturingReporter exists and after it is gone: first they collect in it in
 * order, then, with no reporter installed, the text goes to stderr with a newline added.
 */
#include "foundation/MessageReporterC.h"
#include "tests/support/CapturingReporter.h"

#include <gtest/gtest.h>

TEST(MessageReporter, ReportsReachTheInstalledReporterAndFallBackToStderr)
{
    {
        CapturingReporter capture;
        ReportMessage("Could not open file: \"x\".\nNo such file", ERROR_MESSAGE);
        ReportMessage("Done", INFORMATION_MESSAGE);
        ASSERT_EQ(capture.Entries().size(), 2u);
        EXPECT_EQ(capture.Entries()[0].type, ERROR_MESSAGE);
        EXPECT_EQ(capture.AllText(), "Could not open file: \"x\".\nNo such file\nDone");
    }
    EXPECT_EQ(CurrentMessageReporter(), nullptr);
    testing::internal::CaptureStderr();
    ReportMessage("no display", WARNING_MESSAGE);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "no display\n");
}
