// The mouse wheel in the running program: XTEST presses of buttons 5 and 4
// over the message list and over a reading window's text scroll them down
// and back, as the widget set's own lists and texts scroll.
#include <gtest/gtest.h>

#include "tests/support/QuorvelProgramTest.h"

#include <X11/Xutil.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

class QuorvelWheel : public QuorvelProgramTest {
protected:
    void SetUp() override
    {
        QuorvelProgramTest::SetUp();
        // More rows than the list shows, more lines than a reading window.
        std::string body;
        for (int line = 1; line <= 80; line++)
            body += "Body line " + std::to_string(line) + ".\n";
        std::string mbox;
        for (int n = 10; n < 60; n++) {
            const std::string minute = "10:" + std::to_string(n) + ":00";
            mbox += "From alice@example.org Mon Dec 14 " + minute + " 2026\n"
                    "From: alice@example.org\nTo: tester@example.org\n"
                    "Subject: Row " + std::to_string(n) + "\n"
                    "Date: Mon, 14 Dec 2026 " + minute + " +0000\n"
                    "Message-Id: <w" + std::to_string(n) + "@example.org>\n"
                    "Status: RO\n\n" + body + "\n";
        }
        Write("spool", mbox);
    }

    std::string Pixels(Window w)
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, w, &attributes))
            return "";
        XImage* image = XGetImage(display, w, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (!image)
            return "";
        std::string bytes(image->data, static_cast<size_t>(image->bytes_per_line) *
                                           static_cast<size_t>(image->height));
        XDestroyImage(image);
        return bytes;
    }

    // The window's look once two looks a moment apart agree.
    std::string Settled(Window w)
    {
        std::string last = Pixels(w);
        WaitUntil(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                std::string now = Pixels(w);
                bool same = now == last;
                last = now;
                return same;
            },
            20);
        return last;
    }

    // A wheel step down changes what the window shows, one up brings the
    // first look back.  The pointer comes in first with an upward step,
    // which has nothing to scroll, so that the pointer's own marks are
    // part of the first look.
    void WheelScrollsDownAndBack(Window w, const char* what)
    {
        Point middle = Center(PlaceOf(w));
        Click(middle, 1, 4);
        const std::string top = Settled(w);
        Click(middle, 1, 5);
        EXPECT_TRUE(WaitUntil([&] { return Pixels(w) != top; }, 20)) << what;
        Click(middle, 1, 4);
        EXPECT_TRUE(WaitUntil([&] { return Pixels(w) == top; }, 20)) << what;
    }
};

TEST_F(QuorvelWheel, ScrollsTheMessageListAndTheReadingText)
{
    QuorvelProcess run(Environment(), Path("stderr"));
    ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << run.output << Read(Path("stderr"));
    Window shell = InBoxShown();
    ASSERT_NE(shell, 0u);
    WheelScrollsDownAndBack(LargestPane(shell), "message list");

    Window read = OpenRow(shell, 1);
    ASSERT_NE(read, 0u) << Read(Path("stderr"));
    WheelScrollsDownAndBack(LargestPane(read), "reading text");
}

}  // namespace
