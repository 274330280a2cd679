// The task box on a real display: each button gravity read back from the
// form attachments, the constructor's own gravity aligning the buttons,
// and the ButtonBox variant under the view box.
#include <gtest/gtest.h>

#include "tests/support/AppDefaults.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/Screenshot.h"
#include "toolkit/TBoxC.h"
#include "toolkit/VBoxC.h"

#include <X11/Shell.h>
#include <Xm/Form.h>
#include <Xm/PushB.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Kept in the order top, bottom, left, right, which the test table's initialisers rely on. The
// fields are unsigned char because Motif stores attachments so and XtVaGetValues writes exactly
// that size.
struct Attachments {
    unsigned char top, bottom, left, right;
    bool operator==(const Attachments& o) const
    {
        return top == o.top && bottom == o.bottom && left == o.left && right == o.right;
    }
};

Attachments AttachmentsOf(Widget w)
{
    Attachments a{};
    XtVaGetValues(w, XmNtopAttachment, &a.top, XmNbottomAttachment, &a.bottom, XmNleftAttachment,
                  &a.left, XmNrightAttachment, &a.right, nullptr);
    return a;
}

// which is one of the form's widget resources, such as XmNtopWidget.
Widget Attached(Widget w, const char* which)
{
    Widget to = nullptr;
    XtVaGetValues(w, which, &to, nullptr);
    return to;
}

unsigned char OrientationOf(Widget w)
{
    unsigned char o = 0;
    XtVaGetValues(w, XmNorientation, &o, nullptr);
    return o;
}

class TaskBoxTest : public ::testing::Test {
protected:
    // The extra lines must reach StartApp before the box is made, since a setting like the button
    // gravity is expected to hold from construction on.
    void Make(const std::vector<std::string>& lines)
    {
        std::vector<std::string> resources = AppDefaultLines();
        resources.insert(resources.end(), lines.begin(), lines.end());
        StartApp({}, resources);
        shell = XtVaCreatePopupShell("taskBoxTest", topLevelShellWidgetClass, vekApp->AppShell(),
                                     XmNwidth, 420, XmNheight, 260, nullptr);
        task.reset(new TBoxC(shell, "folderTask"));
        // The buttons go straight into the box's own button container, before the shell pops up,
        // so they are part of the first layout.
        for (const char* name : {"openButton", "newButton", "deleteButton"})
            XtCreateManagedWidget(name, xmPushButtonWidgetClass, task->TaskButtonBox(), nullptr, 0);
        task->SetTitle("Folders");
        XtPopup(shell, XtGrabNone);
        Settle();
    }
    void TearDown() override
    {
        task.reset();
        // shell is still null if Make did not get as far as creating it.
        if (shell)
            XtDestroyWidget(shell);
        Settle();
    }

    Widget shell = nullptr;
    std::unique_ptr<TBoxC> task;
};

constexpr unsigned char F = XmATTACH_FORM, N = XmATTACH_NONE, W = XmATTACH_WIDGET;

}  // namespace

TEST_F(TaskBoxTest, EachGravityIsReadBackFromTheAttachments)
{
    Make({});
    Widget buttons = task->TaskButtonFrame();
    Widget view = task->VBox()->Form();
    ASSERT_TRUE(buttons);
    EXPECT_EQ(task->Gravity(), WestGravity);
    struct Case {
        int asked, effective;
        Attachments buttons, view;
        const char* viewLink;
        unsigned char orientation;
    };
    // The buttons sit on one side of the form and the view box attaches to them there: for North
    // the frame leaves its bottom free and the view's top hangs on the frame. Corners fall back to
    // their east or west side and Center to West. Buttons run across at the top or bottom and down
    // at the sides.
    const Case cases[] = {
        {NorthGravity, NorthGravity, {F, N, F, F}, {W, F, F, F}, XmNtopWidget, XmHORIZONTAL},
        {NorthEastGravity, EastGravity, {F, F, N, F}, {F, F, F, W}, XmNrightWidget, XmVERTICAL},
        {SouthGravity, SouthGravity, {N, F, F, F}, {F, W, F, F}, XmNbottomWidget, XmHORIZONTAL},
        {CenterGravity, WestGravity, {F, F, F, N}, {F, F, W, F}, XmNleftWidget, XmVERTICAL},
        {EastGravity, EastGravity, {F, F, N, F}, {F, F, F, W}, XmNrightWidget, XmVERTICAL},
        {SouthWestGravity, WestGravity, {F, F, F, N}, {F, F, W, F}, XmNleftWidget, XmVERTICAL},
    };
    for (const Case& c : cases) {
        // The cases run on the same box one after another, so each change also has to clear the
        // attachments the previous gravity left.
        task->SetButtonGravity(c.asked);
        Settle();
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(task->Gravity(), c.effective);
        EXPECT_TRUE(AttachmentsOf(buttons) == c.buttons);
        EXPECT_TRUE(AttachmentsOf(view) == c.view);
        EXPECT_EQ(Attached(view, c.viewLink), buttons);
        EXPECT_EQ(OrientationOf(task->TaskButtonBox()), c.orientation);
        Cardinal managed = 0;
        // XmNnumChildren counts unmanaged children too, so the loop below would find a button that
        // a change of gravity left hidden.
        XtVaGetValues(task->TaskButtonBox(), XmNnumChildren, &managed, nullptr);
        WidgetList children = nullptr;
        XtVaGetValues(task->TaskButtonBox(), XmNchildren, &children, nullptr);
        for (Cardinal i = 0; i < managed; ++i)
            EXPECT_TRUE(XtIsManaged(children[i]));
    }
}

// The default West must already keep the buttons level with the view box.
TEST_F(TaskBoxTest, TheDefaultWestAlignsTheButtonsWithTheViewBox)
{
    Make({});
    // The offset is set on the view box alone and after construction, so finding 17 on the button
    // frame shows that the frame follows the view box without SetButtonGravity ever being called.
    XtVaSetValues(task->VBox()->Form(), XmNtopOffset, 17, nullptr);
    Settle();
    int offset = 0;
    XtVaGetValues(task->TaskButtonFrame(), XmNtopOffset, &offset, nullptr);
    EXPECT_EQ(offset, 17);
    SaveScreenshot("taskbox-west");
}

TEST_F(TaskBoxTest, ASouthButtonBoxSpansTheFormUnderTheViewBox)
{
    // With useRowCol off there is no frame around the buttons, so TaskButtonFrame() is null and
    // the button box itself is placed in the form.
    Make({"Quorvel*folderTask.useRowCol: False", "Quorvel*folderTask.buttonGravity: South"});
    EXPECT_EQ(task->TaskButtonFrame(), nullptr);
    Widget buttons = task->TaskButtonBox();
    EXPECT_EQ(task->Gravity(), SouthGravity);
    EXPECT_EQ(OrientationOf(buttons), XmHORIZONTAL);
    // Both start as the opposite of what is expected, so a value that is never filled in fails the
    // test.
    Boolean resizeWidth = True, resizeHeight = False;
    XtVaGetValues(buttons, XmNresizeWidth, &resizeWidth, XmNresizeHeight, &resizeHeight, nullptr);
    EXPECT_FALSE(resizeWidth);
    EXPECT_TRUE(resizeHeight);
    Dimension formWidth = 0, width = 0;
    Position y = 0, viewY = 0;
    Dimension viewHeight = 0;
    XtVaGetValues(task->TaskForm(), XmNwidth, &formWidth, nullptr);
    XtVaGetValues(buttons, XmNwidth, &width, XmNy, &y, nullptr);
    XtVaGetValues(task->VBox()->Form(), XmNy, &viewY, XmNheight, &viewHeight, nullptr);
    // The buttons take the form's whole width, which is why their box must not resize itself in
    // width, only in height.
    EXPECT_EQ(width, formWidth);
    // At or below the view box's lower edge; a gap between the two is allowed.
    EXPECT_GE(y, viewY + viewHeight);
    SaveScreenshot("taskbox-south");
}
