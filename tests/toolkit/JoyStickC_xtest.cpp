// The joystick on a display: press, drag, hold and release reports.
#include <gtest/gtest.h>

#include "tests/support/DialogTestApp.h"
#include "tests/support/StepUntil.h"
#include "toolkit/JoyStickC.h"

#include <X11/Shell.h>
#include <X11/extensions/XTest.h>

#include <unistd.h>
#include <vector>

namespace {

struct Report {
    int dx, dy;
    JoyStickState state;
};

void ReportCB(void* stick, void* reports)
{
    auto* joy = static_cast<JoyStickC*>(stick);
    Report r;
    joy->GetDisplacement(&r.dx, &r.dy);
    r.state = joy->State();
    static_cast<std::vector<Report>*>(reports)->push_back(r);
}

void MoveTo(Widget w, int x, int y)
{
    Position rx = 0, ry = 0;
    XtTranslateCoords(w, static_cast<Position>(x), static_cast<Position>(y), &rx, &ry);
    XTestFakeMotionEvent(XtDisplay(w), -1, rx, ry, 0);
    XSync(XtDisplay(w), False);
}

// The event loop, timers included, until done holds.
template <class Done>
bool RunUntil(Done done)
{
    return StepUntil(done, [] {
        Settle();
        usleep(1000);
    });
}

void FiredCB(XtPointer fired, XtIntervalId*)
{
    *static_cast<bool*>(fired) = true;
}

}  // namespace

TEST(JoyStickC, PressDragHoldAndReleaseReport)
{
    StartApp();
    Widget shell = XtVaAppCreateShell("joyTest", "Quorvel", topLevelShellWidgetClass,
                                      vekApp->display, XmNx, 0, XmNy, 0, nullptr);
    JoyStickC stick(shell, "joyStick");
    XtVaSetValues(stick, XmNwidth, 15, XmNheight, 15, nullptr);
    XtManageChild(stick);
    std::vector<Report> reports;
    stick.AddCallback(ReportCB, &reports);
    XtRealizeWidget(shell);
    Settle();
    int dx = 1, dy = 1;
    stick.GetDisplacement(&dx, &dy);
    EXPECT_EQ(0, dx);  // the rest stub is only drawn: a press at the centre scrolls nothing
    EXPECT_EQ(0, dy);

    MoveTo(stick, 14, 7);
    XTestFakeButtonEvent(vekApp->display, 1, True, 0);
    Settle();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(100, reports.back().dx);
    EXPECT_EQ(JoyStickState::Pressed, reports.back().state);

    MoveTo(stick, 30, 7);  // past the edge: clamped to 13
    Settle();
    EXPECT_EQ(85, reports.back().dx);
    EXPECT_EQ(JoyStickState::Dragged, reports.back().state);

    // Held, it reports 25 ms apart.  A timer never fires early, so until
    // one of 100 ms armed now has fired there are five reports at most,
    // however loaded the machine; and the reports go on.
    reports.clear();
    bool fired = false;
    XtAppAddTimeOut(vekApp->context, 100, FiredCB, &fired);
    ASSERT_TRUE(RunUntil([&fired] { return fired; }));
    EXPECT_LE(reports.size(), 5u);
    ASSERT_TRUE(RunUntil([&reports] { return reports.size() >= 6; }));
    EXPECT_EQ(JoyStickState::Dragged, reports.back().state);
    XTestFakeButtonEvent(vekApp->display, 1, False, 0);
    Settle();
    EXPECT_EQ(JoyStickState::Released, reports.back().state);
    EXPECT_EQ(85, reports.back().dx);
    EXPECT_FALSE(stick.Repeating());
    stick.GetDisplacement(&dx, &dy);
    EXPECT_EQ(0, dx);
}
