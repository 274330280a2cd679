// The button box: preferred sizes, rows found for a fixed width, the
// positionIndex order, closing up on unmanage, one resize callback per
// burst, and the shells' button area built on it.
#include "tests/support/DialogTestApp.h"

#include "shell/ButtonBox.h"
#include "shell/VekDialogC.h"
#include "tests/support/FixedSizeWidget.h"

#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>

#include <string>
#include <vector>

// The resource switches the shells' button area from row columns to the button box, which the last
// test checks. It must run before anything uses vekApp.
static void Start()
{
    StartApp({}, {"*VekShellC.useRowCol: False"});
}

// Each test gets its own shell and form; the box is made later by Make or by the test itself, so
// that it can be given other resources. Show must come after the box exists.
class ButtonBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Start();
        // With XmNallowShellResize the shell may follow its content after it is realized;
        // otherwise it would refuse the sizes the box asks for when children come and go.
        shell = XtVaAppCreateShell("boxShell", "Quorvel", topLevelShellWidgetClass, vekApp->display,
                                   XmNallowShellResize, True, nullptr);
        // The box's children cover it until the first layout, so no expose
        // lays it out: like the shells' forms, this parent gives it a size.
        form = XmCreateForm(shell, const_cast<char*>("form"), nullptr, 0);
    }
    void TearDown() override
    {
        // Destroying the shell takes form, box and buttons with it. The settling handles what is
        // still queued before the next test starts.
        XtDestroyWidget(shell);
        SettleEvents(vekApp->context);
    }
    // A box of count buttons of 60 by 25.
    void Make(int count, std::vector<Arg> args = {})
    {
        // Only top and left are attached, so the form does not stretch the box to its own right or
        // bottom edge and the measured size stays the box's own.
        args.push_back(A(XmNtopAttachment, XmATTACH_FORM));
        args.push_back(A(XmNleftAttachment, XmATTACH_FORM));
        box = CreateButtonBox(form, "box", args.data(), static_cast<Cardinal>(args.size()));
        for (int i = 0; i < count; i++)
            buttons.push_back(CreateFixedSize(box, ("b" + std::to_string(i)).c_str(), 60, 25));
        // The buttons are managed in one call while the box itself is still unmanaged, so the
        // first layout sees all of them.
        XtManageChildren(buttons.data(), static_cast<Cardinal>(buttons.size()));
    }
    void Show()
    {
        XtManageChild(box);
        XtManageChild(form);
        XtRealizeWidget(shell);
        // XtResizeWidget does nothing when the size is unchanged, so one pixel more in height is
        // what makes it reach the box's resize method. A box that chooses its height then goes
        // back to it: the first test still finds 31, not 32.
        XtResizeWidget(box, box->core.width, static_cast<Dimension>(box->core.height + 1), 0);
        SettleEvents(vekApp->context);
    }
    // Reads the box's own child array, so the result shows the order the box keeps and the index
    // it reports for each child, as "b2=1".
    std::vector<std::string> Order() const
    {
        std::vector<std::string> names;
        CompositeWidget composite = reinterpret_cast<CompositeWidget>(box);
        for (Cardinal i = 0; i < composite->composite.num_children; i++) {
            // XtVaGetValues writes through the pointer with the size of the resource, so this has
            // to be a short.
            short index = 0;
            XtVaGetValues(composite->composite.children[i], XmNpositionIndex, &index, nullptr);
            names.push_back(std::string(XtName(composite->composite.children[i])) + "=" +
                            std::to_string(index));
        }
        return names;
    }
    static Arg A(const char* name, XtArgVal value) { return Arg{const_cast<char*>(name), value}; }

    Widget shell = nullptr;
    Widget form = nullptr;
    Widget box = nullptr;
    std::vector<Widget> buttons;
};

TEST_F(ButtonBoxTest, OneRowWhenTheBoxChoosesItsSize)
{
    Make(7);
    XtWidgetGeometry answer = {};
    // The query comes before the box is managed or realized, so the answer is the wish alone:
    // margins of 3, gaps of 3 and seven buttons make 444 by 31.
    XtQueryGeometry(box, nullptr, &answer);
    EXPECT_EQ(answer.width, 2 * 3 + 6 * 3 + 7 * 60);
    EXPECT_EQ(answer.height, 2 * 3 + 25);
    Show();
    EXPECT_EQ(box->core.width, 444);
    EXPECT_EQ(box->core.height, 31);
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ(buttons[static_cast<size_t>(i)]->core.x, 3 + i * 63) << i;
        EXPECT_EQ(buttons[static_cast<size_t>(i)]->core.y, 3) << i;
    }
}

TEST_F(ButtonBoxTest, AFixedWidthTakesTheFewestRowsThatFit)
{
    Make(7, {A(XmNresizeWidth, False), A(XmNwidth, 200)});
    Show();
    // Seven and four a row are too wide; three a row take 192.
    EXPECT_EQ(box->core.width, 200);
    EXPECT_EQ(box->core.height, 3 + 3 * 25 + 2 * 3 + 3);
    // Three columns take 186 of the 200, leaving 7 on each side. The seventh button starts at that
    // same x0: a short last row keeps to the columns and is not centred by itself.
    int x0 = (200 - (3 * 60 + 2 * 3)) / 2;
    // Column and row of each button; a column step is 60 + 3, a row step 25 + 3.
    const int where[7][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}};
    for (size_t i = 0; i < 7; i++) {
        EXPECT_EQ(buttons[i]->core.x, x0 + where[i][0] * 63) << i;
        EXPECT_EQ(buttons[i]->core.y, 3 + where[i][1] * 28) << i;
        EXPECT_EQ(buttons[i]->core.width, 60) << i;
    }
}

TEST_F(ButtonBoxTest, PositionIndexOrdersTheChildren)
{
    Make(4);
    Show();
    XtVaSetValues(buttons[2], XmNpositionIndex, 1, nullptr);
    // The order is checked before any events are handled: children are sorted and renumbered from
    // 1 within XtVaSetValues, while their places change only after settling.
    EXPECT_EQ(Order(), (std::vector<std::string>{"b2=1", "b0=2", "b1=3", "b3=4"}));
    SettleEvents(vekApp->context);
    EXPECT_EQ(buttons[2]->core.x, 3);
    EXPECT_EQ(buttons[0]->core.x, 3 + 63);
    // Index 0 means the end, not the front: b2 goes from first to last.
    XtVaSetValues(buttons[2], XmNpositionIndex, 0, nullptr);
    EXPECT_EQ(Order(), (std::vector<std::string>{"b0=1", "b1=2", "b3=3", "b2=4"}));

    // Created with an index past the end: last, then numbered in turn.
    Widget late = XtVaCreateWidget("late", fixedSizeWidgetClass, box, XmNpositionIndex, 9, XmNwidth,
                                   60, XmNheight, 25, nullptr);
    SetPreferredSize(late, 60, 25);
    XtManageChild(late);
    EXPECT_EQ(Order().back(), "late=5");

    // Indexes beyond four digits sort like any others, each child once.
    XtVaSetValues(buttons[0], XmNpositionIndex, 12000, nullptr);
    EXPECT_EQ(Order(), (std::vector<std::string>{"b1=1", "b3=2", "b2=3", "late=4", "b0=5"}));
}

// The given indexes must still count when later children arrive. Were the first renumbered at
// once, its 20000 would become 1 and it would stay ahead of the 10000s.
TEST_F(ButtonBoxTest, HighIndexesAtCreationKeepEveryChild)
{
    box = CreateButtonBox(form, "box", nullptr, 0);
    Show();
    for (short index : {20000, 10000, 15000, 10000}) {
        Widget w = XtVaCreateWidget(("i" + std::to_string(index)).c_str(), fixedSizeWidgetClass,
                                    box, XmNpositionIndex, index, XmNwidth, 10, XmNheight, 10,
                                    nullptr);
        buttons.push_back(w);
    }
    XtManageChildren(buttons.data(), 4);
    EXPECT_EQ(Order(), (std::vector<std::string>{"i10000=1", "i10000=2", "i15000=3", "i20000=4"}));
    // The two children with index 10000 share a name, so only the pointers show that equal indexes
    // keep the order of creation.
    EXPECT_EQ(reinterpret_cast<CompositeWidget>(box)->composite.children[0], buttons[1]);
    EXPECT_EQ(reinterpret_cast<CompositeWidget>(box)->composite.children[1], buttons[3]);
}

TEST_F(ButtonBoxTest, UnmanagingClosesTheGap)
{
    Make(3);
    Show();
    XtUnmanageChild(buttons[1]);
    SettleEvents(vekApp->context);
    EXPECT_EQ(buttons[2]->core.x, 3 + 63);
    // The width shrinks from 192 to 129, and the last button moves from 129 to 66.
    EXPECT_EQ(box->core.width, 2 * 3 + 3 + 2 * 60);
}

static void CountResize(Widget, XtPointer count, XtPointer callData)
{
    ++*static_cast<int*>(count);
    EXPECT_EQ(static_cast<XmAnyCallbackStruct*>(callData)->reason, XmCR_RESIZE);
}

TEST_F(ButtonBoxTest, OneResizeCallbackPerBurst)
{
    Make(3, {A(XmNresizeWidth, False), A(XmNresizeHeight, False)});
    int calls = 0;
    XtAddCallback(box, XmNresizeCallback, CountResize, &calls);
    Show();
    // Showing the box resizes it too, so the count starts again here.
    calls = 0;
    // No events are handled between the three resizes. The last width must win: at 100 or 150 the
    // third button would fall to a lower row, while 250 holds all three in 192.
    for (Dimension width : {100, 150, 250})
        XtResizeWidget(box, width, 80, 0);
    SettleEvents(vekApp->context);
    EXPECT_EQ(calls, 1);
    // Three buttons fit one row of 250.
    EXPECT_EQ(buttons[2]->core.y, buttons[0]->core.y);
}

TEST(ButtonBoxShell, ButtonAreaIsAButtonBoxWithoutRowColumns)
{
    Start();
    VekDialogC dialog("barWin", vekApp->appShell);
    // The bar takes its width from the window's content.
    Widget content = XtVaCreateManagedWidget(
        "content", xmLabelWidgetClass, dialog.AppForm(), XmNrecomputeSize, False, XmNwidth, 360,
        XmNheight, 140, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
        XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
    dialog.AddButtonBox();
    for (const char* name : {"OK", "Apply", "Cancel", "Help"})
        XtManageChild(XmCreatePushButton(dialog.ButtonRC(), const_cast<char*>(name), nullptr, 0));
    dialog.Show();
    Settle();
    EXPECT_EQ(XtClass(dialog.ButtonRC()), buttonBoxWidgetClass);
    EXPECT_EQ(dialog.ButtonFrame(), nullptr);
    // Each variable starts as the opposite of what is expected, so a value that was never fetched
    // fails the test.
    Boolean resizeWidth = True, resizeHeight = False;
    XtVaGetValues(dialog.ButtonRC(), XmNresizeWidth, &resizeWidth, XmNresizeHeight, &resizeHeight,
                  nullptr);
    EXPECT_FALSE(resizeWidth);
    EXPECT_TRUE(resizeHeight);
    // Root coordinates, so that widgets can be compared whatever their parents are.
    Position bx, by, sx, sy;
    XtTranslateCoords(dialog.ButtonRC(), 0, 0, &bx, &by);
    XtTranslateCoords(dialog.ButtonSep(), 0, 0, &sx, &sy);
    EXPECT_GT(by, sy);
    // One row of buttons under the content, centred.
    Position cx, cy;
    XtTranslateCoords(content, 0, 0, &cx, &cy);
    EXPECT_GT(by, cy);
    CompositeWidget bar = reinterpret_cast<CompositeWidget>(dialog.ButtonRC());
    ASSERT_EQ(bar->composite.num_children, 4u);
    for (Cardinal i = 0; i < 4; i++)
        EXPECT_EQ(bar->composite.children[i]->core.y, 3) << i;
    SaveScreenshot(vekApp->display, "buttonbox-bar", dialog.ShellWindow());

    // West gravity turns the bar into a column left of the separator, and the two resize flags
    // swap: the box now chooses its width and is given its height.
    dialog.SetButtonGravity(WestGravity);
    Settle();
    unsigned char orientation = 0;
    XtVaGetValues(dialog.ButtonRC(), XmNorientation, &orientation, XmNresizeWidth, &resizeWidth,
                  XmNresizeHeight, &resizeHeight, nullptr);
    EXPECT_EQ(orientation, XmVERTICAL);
    EXPECT_TRUE(resizeWidth);
    EXPECT_FALSE(resizeHeight);
    XtTranslateCoords(dialog.ButtonRC(), 0, 0, &bx, &by);
    XtTranslateCoords(dialog.ButtonSep(), 0, 0, &sx, &sy);
    EXPECT_LT(bx, sx);
    SaveScreenshot(vekApp->display, "buttonbox-west", dialog.ShellWindow());
}
