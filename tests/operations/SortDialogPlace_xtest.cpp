// The Sorting dialog, taller than the main window it is centred over, comes
// up with room for its title bar above it on the screen.
#include "tests/support/MailAppFixture.h"

#include "tests/support/Screenshot.h"

#include <string>

namespace {

class SortDialogPlaceTest : public MailAppFixture {
protected:
    SortDialogPlaceTest() : MailAppFixture("dialogs") {}
};

}  // namespace

TEST_F(SortDialogPlaceTest, TheSortingDialogLeavesRoomForItsTitleBar)
{
    Start(SpoolMsg(1, "a@example.org", "one"));
    XtCallCallbacks(priv->Item("optSortPB"), XmNactivateCallback, nullptr);
    Settle();
    Widget shell = XtNameToWidget(win->Shell(), "*sortWin");
    while (shell && !XtIsShell(shell))
        shell = XtParent(shell);
    ASSERT_NE(shell, nullptr);
    ASSERT_TRUE(XtIsRealized(shell));
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(app->display, XtWindow(shell), &attributes));
    Window child = 0;
    int x = 0, y = 0;
    XTranslateCoordinates(app->display, XtWindow(shell), DefaultRootWindow(app->display), 0, 0,
                          &x, &y, &child);
    SaveScreenshot("operations-sort-dialog");
    int screenHeight = HeightOfScreen(XtScreen(shell));
    EXPECT_GE(y, 24) << "no room for a title bar above the dialog";
    EXPECT_LE(y + attributes.height, screenHeight);
}
