// A private X server for one test process: started before the first test,
// DISPLAY pointed at it, stopped after the last.  Xvfb is told to die with
// the test process, so a test that exits early leaves no server behind.
// Keys do not repeat on it, however long a test holds one down.
//
// Open one display per process and keep it: the widget set caches fonts per
// process, and a second display opened after the first was closed fails.
#ifndef QRV_TESTS_SUPPORT_XVFBENVIRONMENT_H
#define QRV_TESTS_SUPPORT_XVFBENVIRONMENT_H

#include <gtest/gtest.h>

#include <string>
#include <sys/types.h>
#include <vector>

class XvfbEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

    // The display name, such as ":5"; empty before SetUp.
    static const std::string& DisplayName();
    // The server's process id (code that reaps every child may reap it too).
    static pid_t ServerPid();
};

// One more private X server like it, at a resolution of its own (dots per
// inch) and of the screen size given ("1280x1024"), for tests that open a
// second display with Xlib alone or make their application on it; stopped
// when this goes.
class XvfbAtDpiC {
public:
    explicit XvfbAtDpiC(int dpi, const std::string& size = "1280x1024");
    ~XvfbAtDpiC();
    XvfbAtDpiC(const XvfbAtDpiC&) = delete;
    XvfbAtDpiC& operator=(const XvfbAtDpiC&) = delete;

    // The display name; empty when the server did not start.
    const std::string& Name() const { return name; }

private:
    pid_t pid = -1;
    std::string name;
};

#endif
