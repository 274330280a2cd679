// The test harness gives every X test program its own server.
// gtest comes first: Xlib defines Bool, None and Status as macros.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

TEST(XServer, PrivateServerAcceptsConnections)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    EXPECT_GE(DisplayWidth(display, DefaultScreen(display)), 1280);
    XCloseDisplay(display);
}
