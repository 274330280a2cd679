// The view box's widget side on a real display: the icon views a box makes
// for itself, the first map realizes the box and activates the chosen view, the status area counts,
// the popup's view toggles switch views, the scroll bars and the joystick follow the content,
// arrows and the joystick scroll, button 2 drags items out and button 3 posts the popup.
#include <gtest/gtest.h>

#include "tests/support/AppDefaults.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/RecordingView.h"
#include "tests/support/StepUntil.h"
#include "toolkit/JoyStickC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VBoxDragDataC.h"
#include "toolkit/VItemC.h"

#include <X11/Shell.h>
#include <X11/extensions/XTest.h>
#include <Xm/ScrollBar.h>
#include <Xm/ToggleB.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Rows of 20 pixels, one per displayed item, as wide as asked; drawn with
// their names, the selected ones inverted.
class RowsView : public RecordingView {
public:
    RowsView(VBoxC* box, const char* button, int w) : RecordingView(box, button), width(w) {}
    // The sizes, the hit test, the painting and the tests' pointer positions are all worked out
    // from this one value, so they stay in step when it changes.
    static constexpr int rowHeight = 20;
    int width;
    int fixedHeight = 0;  // when set, the content height whatever the rows

    // The height follows the displayed items, not the items added, so it must be asked for again
    // after rows come or go: 40 rows give 800 pixels.
    void GetSize(int* w, int* h) override
    {
        *w = width;
        *h = fixedHeight ? fixedHeight
                         : rowHeight * static_cast<int>(viewBox->DisplayedItems().Size());
    }
    // Takes x and y as content coordinates: no scroll offset is added here, while Draw subtracts
    // one to paint. Points beside the rows or below the last one give null.
    VItemC* ItemAt(int x, int y) override
    {
        const VItemListC& shown = viewBox->DisplayedItems();
        // The sign of y has to be tested on its own, because integer division rounds toward zero:
        // -5 / 20 is 0 and would pass for the first row.
        if (x < 0 || x >= width || y < 0 || static_cast<unsigned>(y / rowHeight) >= shown.Size())
            return nullptr;
        return shown[static_cast<unsigned>(y / rowHeight)];
    }
    // The area asked for is ignored and the whole visible part is painted again, as in Redisplay
    // and RedrawItem. Each of the three calls the base class first, then draws.
    void Redraw(const RectC&) override
    {
        RecordingView::Redraw(RectC());
        Draw();
    }
    void Redisplay() override
    {
        RecordingView::Redisplay();
        Draw();
    }
    void RedrawItem(VItemC* item) override
    {
        RecordingView::RedrawItem(item);
        Draw();
    }

private:
    // Paints the whole picture into the box's pixmap and copies it to the window in one go, so the
    // window does not show a half-drawn state.
    void Draw()
    {
        // The view can be told to draw before the box is on the display. X drawing needs a window
        // that exists, so nothing is painted until then.
        if (!viewBox->Realized())
            return;
        Display* display = XtDisplay(viewBox->ViewDA());
        GC gc = viewBox->ViewGC();
        const RectC& visible = viewBox->VisibleRect();
        Screen* screen = XtScreen(viewBox->ViewDA());
        // The pixmap still holds the last picture; without this fill, rows that have scrolled away
        // or been removed would stay visible.
        XSetForeground(display, gc, WhitePixelOfScreen(screen));
        XFillRectangle(display, viewBox->ViewPixmap(), gc, 0, 0, visible.wd, visible.ht);
        if (viewBox->Font())
            XSetFont(display, gc, viewBox->Font()->fid);
        const VItemListC& shown = viewBox->DisplayedItems();
        for (unsigned i = 0; i < shown.Size(); ++i) {
            // Turns a content position into one in the pixmap: with a scroll offset of 20, row 3
            // is painted at 60 - 20 = 40. Rows outside the visible part get positions off the
            // pixmap, and X clips them.
            int y = static_cast<int>(i) * rowHeight - viewBox->ScrollY();
            bool selected = viewBox->SelectedItems().Includes(shown[i]);
            XSetForeground(display, gc,
                           selected ? BlackPixelOfScreen(screen) : WhitePixelOfScreen(screen));
            XFillRectangle(display, viewBox->ViewPixmap(), gc, -viewBox->ScrollX(), y, width,
                           rowHeight);
            // The same GC paints the bar and then the text, so the foreground must be switched
            // between the two calls or the name would vanish into its own background.
            XSetForeground(display, gc,
                           selected ? WhitePixelOfScreen(screen) : BlackPixelOfScreen(screen));
            const StringC& name = shown[i]->Name();
            // XDrawString takes the baseline, not the top of the text: 15 pixels down leaves 5 of
            // the row's 20 for descenders.
            XDrawString(display, viewBox->ViewPixmap(), gc, 4 - viewBox->ScrollX(), y + 15,
                        name.data, static_cast<int>(name.length));
        }
        XCopyArea(display, viewBox->ViewPixmap(), viewBox->ViewWindow(), gc, 0, 0, visible.wd,
                  visible.ht, 0, 0);
    }
};

// A window that is mapped under an unmapped ancestor is unviewable and still counts as mapped
// here. The widget must be realized, since the question goes to the server about its window.
bool Mapped(Widget w)
{
    XWindowAttributes attributes;
    XGetWindowAttributes(XtDisplay(w), XtWindow(w), &attributes);
    return attributes.map_state != IsUnmapped;
}

// Only for resources stored as an int. Xt copies as many bytes as the resource has, so a Dimension
// must be read into a Dimension, as the tests do for widths and heights.
int IntValue(Widget w, const char* resource)
{
    int value = 0;
    XtVaGetValues(w, resource, &value, nullptr);
    return value;
}

// The root position of a point in w.
void RootPoint(Widget w, int x, int y, int* rootX, int* rootY)
{
    Position px = 0, py = 0;
    XtTranslateCoords(w, static_cast<Position>(x), static_cast<Position>(y), &px, &py);
    *rootX = px;
    *rootY = py;
}

// Sends the pointer to a point in w and presses there through the server, so the event takes the
// same way as real input. XSync only makes the server handle the requests; the caller still has to
// run Settle for the widgets to react. Each press needs a Release, or the button stays down for
// what follows.
void Press(Widget w, int x, int y, unsigned button)
{
    int rx, ry;
    RootPoint(w, x, y, &rx, &ry);
    Display* display = XtDisplay(w);
    XTestFakeMotionEvent(display, -1, rx, ry, 0);
    XTestFakeButtonEvent(display, button, True, 0);
    XSync(display, False);
}

// Lets go wherever the pointer is at that moment; w only supplies the display.
void Release(Widget w, unsigned button)
{
    XTestFakeButtonEvent(XtDisplay(w), button, False, 0);
    XSync(XtDisplay(w), False);
}

// The event loop, timers included, until done holds.
template <class Done>
bool RunUntil(Done done)
{
    return StepUntil(done, [] {
        Settle();
        // The short sleep lets time pass between rounds, so that timers can come due without the
        // loop running flat out.
        usleep(2000);
    });
}

void CountReportCB(void*, void* reports)
{
    ++*static_cast<int*>(reports);
}

// Copies the names out as strings, so the test can compare them after the callback has returned.
// The old names are cleared first, so the vector tells of the last drag alone.
void DragCB(void* drag, void* seen)
{
    auto* names = static_cast<std::vector<std::string>*>(seen);
    names->clear();
    const VItemListC& list = static_cast<VBoxDragDataC*>(drag)->itemList;
    for (unsigned i = 0; i < list.Size(); ++i)
        names->push_back(list[i]->Name().data);
}

class BoxWindowTest : public ::testing::Test {
protected:
    // The fixture owns the items and views and hands the box plain pointers, so both must outlive
    // it; TearDown deletes the box while they still exist.
    std::vector<std::unique_ptr<VItemC>> items;
    std::vector<std::unique_ptr<RowsView>> views;
    Widget shell = nullptr;
    std::unique_ptr<VBoxC> box;

    void SetUp() override
    {
        StartApp({}, AppDefaultLines());
        // The boxes here show the test's own views alone.
        XrmDatabase db = XtDatabase(vekApp->display);
        // These lines must be in the database before the box is built. Otherwise its own icon
        // views would take the first indexes, and SetView(1) would no longer mean the second view
        // a test added.
        for (const char* line :
             {"*boxTest*hasLargeIconView: False", "*boxTest*hasSmallIconView: False"})
            XrmPutLineResource(&db, line);
        shell = XtVaAppCreateShell("boxTest", "Quorvel", topLevelShellWidgetClass, vekApp->display,
                                   XmNwidth, 300, XmNheight, 200, XmNx, 0, XmNy, 0, nullptr);
        box.reset(new VBoxC(shell, "box"));
    }
    void TearDown() override
    {
        // The box goes first, while the shell that its widgets were made in is still there.
        box.reset();
        XtDestroyWidget(shell);
        Settle();
    }

    // The returned pointer stays good when more views are added: the vector may move its
    // unique_ptrs, but not the views they own.
    RowsView* AddView(const char* button, int width)
    {
        views.emplace_back(new RowsView(box.get(), button, width));
        box->AddView(views.back().get());
        return views.back().get();
    }
    // Numbering goes on from the items already made, even those since removed from the box: after
    // 7 rows the next is row07. Two digits keep name order and number order the same up to row99.
    void AddRows(int n)
    {
        VItemListC list;
        for (int i = 0; i < n; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "row%02d", static_cast<int>(items.size()));
            items.emplace_back(new VItemC(name));
            list.Append(items.back().get());
        }
        box->AddItems(list);
    }
    // The indexes count items in the order they were made, whatever the box displays, and are not
    // checked against the number made.
    VItemListC Rows(std::initializer_list<int> indexes)
    {
        VItemListC list;
        for (int i : indexes)
            list.Append(items[static_cast<size_t>(i)].get());
        return list;
    }
    void Map()
    {
        XtRealizeWidget(shell);
        Settle();
    }
    // The path starts below the box's form, and a name that is not found gives null.
    Widget StatusLabel(const char* name)
    {
        return XtNameToWidget(box->Form(), (std::string("statusForm.") + name).c_str());
    }
    Widget JoyStickFrame() { return XtNameToWidget(box->Form(), "scrollForm.joyStickFrame"); }
};

}  // namespace

TEST_F(BoxWindowTest, FirstMapRealizesCountsShowAndTogglesSwitchViews)
{
    RowsView* narrow = AddView("narrowPB", 10);
    RowsView* wide = AddView("widePB", 2000);
    // Choosing a view before the box is realized must not activate it yet; the empty log below
    // shows that, and Map then activates the second view alone.
    box->SetView(1);
    AddRows(7);
    box->SelectItem(items[0].get());
    EXPECT_FALSE(box->Realized());
    EXPECT_TRUE(narrow->log.empty());

    Map();
    ASSERT_TRUE(box->Realized());
    EXPECT_EQ(0, narrow->Count("Activate"));
    EXPECT_EQ(1, wide->Count("Activate"));
    // The counts are padded on the left to four characters, so the blanks are part of the expected
    // text.
    EXPECT_EQ("   7", ResourceText(StatusLabel("totalVal"), XmNlabelString));
    EXPECT_EQ("   1", ResourceText(StatusLabel("selVal"), XmNlabelString));
    EXPECT_EQ("Total:", ResourceText(StatusLabel("totalLabel"), XmNlabelString));

    Widget popup = XtNameToWidget(box->ViewDA(), "*viewPopup");
    ASSERT_NE(nullptr, popup);
    Widget narrowToggle = XtNameToWidget(popup, "narrowPB");
    ASSERT_NE(nullptr, narrowToggle);
    EXPECT_TRUE(XtIsManaged(narrowToggle));
    // The view toggles stand together below their separator.
    WidgetList children;
    Cardinal count;
    XtVaGetValues(popup, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    std::vector<std::string> tail;
    // Count is unsigned, so count - 3 would wrap to a huge number with fewer than three children.
    // The guard starts at 0 instead, and the comparison below reports the difference.
    for (Cardinal i = count >= 3 ? count - 3 : 0; i < count; i++)
        tail.push_back(XtName(children[i]));
    EXPECT_EQ((std::vector<std::string>{"sep2", "narrowPB", "widePB"}), tail);
    // The last True makes Motif call the toggle's value-changed callbacks, as a user's click
    // would. With False only its look would change and the view would stay.
    XmToggleButtonSetState(narrowToggle, True, True);
    Settle();
    EXPECT_EQ(0, box->CurrentViewIndex());
    EXPECT_EQ(1, wide->Count("Deactivate"));
    EXPECT_EQ(1, narrow->Count("Activate"));

    box->RemoveAllItems();
    EXPECT_EQ("   0", ResourceText(StatusLabel("totalVal"), XmNlabelString));
}

TEST_F(BoxWindowTest, ScrollBarsAndTheJoyStickFollowTheContent)
{
    RowsView* view = AddView("rowsPB", 100);
    Map();
    // The shell is 300 by 200, so 100 pixels and 2 rows (40 pixels) fit, while 1000 pixels and 40
    // rows (800 pixels) do not. The joystick is expected only when both bars are. The last case
    // repeats the first to check that everything goes away again.
    struct Case {
        int width;
        int rows;
        bool h, v, joy;
    } cases[] = {
        {100, 2, false, false, false}, {1000, 2, true, false, false}, {100, 40, false, true, false},
        {1000, 40, true, true, true},  {100, 2, false, false, false},
    };
    for (const Case& c : cases) {
        view->width = c.width;
        box->RemoveAllItems();
        AddRows(c.rows);
        box->Refresh();
        Settle();
        SCOPED_TRACE(std::to_string(c.width) + " wide, " + std::to_string(c.rows) + " rows");
        EXPECT_EQ(c.h, Mapped(box->HScrollBar()));
        EXPECT_EQ(c.v, Mapped(box->VScrollBar()));
        EXPECT_EQ(c.joy, Mapped(JoyStickFrame()));
        EXPECT_EQ(0, box->ScrollX());
        EXPECT_EQ(0, box->ScrollY());
    }
}

TEST_F(BoxWindowTest, ArrowsStepByTheIncrementAndAResizeClampsTheOffset)
{
    RowsView* view = AddView("rowsPB", 600);
    AddRows(20);
    Map();
    box->Refresh();
    Settle();
    ASSERT_TRUE(Mapped(box->VScrollBar()));
    // 20 rows over 400 pixels: one arrow click is one row.
    EXPECT_EQ(20, IntValue(box->VScrollBar(), XmNincrement));
    // Across, the expected step is a tenth of the 600 pixels of content.
    EXPECT_EQ(60, IntValue(box->HScrollBar(), XmNincrement));

    Widget bar = box->VScrollBar();
    Dimension width = 0, height = 0;
    XtVaGetValues(bar, XmNwidth, &width, XmNheight, &height, nullptr);
    int before = view->Count("Redisplay");
    // Four pixels above the lower end of the bar lies its down arrow.
    Press(bar, width / 2, height - 4, 1);
    Release(bar, 1);
    Settle();
    EXPECT_EQ(20, box->ScrollY());
    EXPECT_LT(before, view->Count("Redisplay"));

    Widget hbar = box->HScrollBar();
    int maximum = IntValue(hbar, XmNmaximum);
    int slider = IntValue(hbar, XmNsliderSize);
    // The largest value a scroll bar takes is its maximum less the slider size, so this goes to
    // the right end. The final True calls the bar's callbacks, without which the box would not
    // hear of the move.
    XmScrollBarSetValues(hbar, maximum - slider, slider, 1, slider, True);
    Settle();
    ASSERT_EQ(maximum - slider, box->ScrollX());
    // Widening the shell while scrolled to the end leaves the old offset too large. If the visible
    // width went from 270 to 420, the offset would have to drop from 330 to 180.
    XtVaSetValues(shell, XmNwidth, 450, nullptr);
    Settle();
    int wider = box->VisibleRect().wd;
    ASSERT_GT(wider, slider);
    EXPECT_EQ(600 - wider, box->ScrollX());
    EXPECT_EQ(600 - wider, IntValue(hbar, XmNvalue));
}

TEST_F(BoxWindowTest, HoldingTheJoyStickScrollsBothWaysAndRedrawsOnRelease)
{
    RowsView* view = AddView("rowsPB", 1000);
    AddRows(40);
    Map();
    box->Refresh();
    Settle();
    Widget frame = JoyStickFrame();
    ASSERT_TRUE(Mapped(frame));
    Widget stick = XtNameToWidget(frame, "joyStick");
    Dimension width = 0, height = 0;
    XtVaGetValues(stick, XmNwidth, &width, XmNheight, &height, nullptr);
    // The presses below need the centre and the far corner to be different points: a stick 2
    // pixels wide would have both at x = 1.
    ASSERT_GE(width, 4);
    // At the centre the stick does not move the view, however often it
    // reports.
    int reports = 0;
    box->JoyStick()->AddCallback(CountReportCB, &reports);
    Press(stick, width / 2, height / 2, 1);
    // Waiting for several reports makes the zero offsets below mean something; checked at once,
    // they would hold simply because no report had come yet.
    ASSERT_TRUE(RunUntil([&reports] { return reports >= 4; }));
    Release(stick, 1);
    Settle();
    EXPECT_EQ(0, box->ScrollX());
    EXPECT_EQ(0, box->ScrollY());

    Press(stick, width - 1, height - 1, 1);
    ASSERT_TRUE(RunUntil([this] { return box->ScrollX() > 0 && box->ScrollY() > 0; }));
    // Counted while the button is still down, so that the rise checked at the end includes the
    // redraw on release.
    int redraws = view->Count("Redisplay");
    Release(stick, 1);
    Settle();
    EXPECT_GT(box->ScrollX(), 0);
    EXPECT_GT(box->ScrollY(), 0);
    EXPECT_EQ(box->ScrollY(), IntValue(box->VScrollBar(), XmNvalue));
    EXPECT_LT(redraws, view->Count("Redisplay"));
}

TEST_F(BoxWindowTest, ButtonTwoDragsAnUnselectedItemAloneAndASelectedOneWithTheSelection)
{
    AddView("rowsPB", 200);
    AddRows(6);
    std::vector<std::string> dragged;
    box->AddDragCallback(DragCB, &dragged);
    Map();
    box->Refresh();
    // Another selection is made first, so the drag of row01 has to replace it and not merely add
    // to nothing.
    box->SelectItems(Rows({3, 4}));
    Settle();

    Widget da = box->ViewDA();
    // 20 * 1 + 5 = 25 lies inside row 1, which is not selected.
    Press(da, 10, RowsView::rowHeight * 1 + 5, 2);
    Release(da, 2);
    Settle();
    EXPECT_EQ(std::vector<std::string>{"row01"}, dragged);
    ASSERT_EQ(1u, box->SelectedItems().Size());
    EXPECT_EQ(items[1].get(), box->SelectedItems()[0]);

    box->SelectItemsOnly(Rows({2, 3}));
    // At 65 the pointer is on row 3, part of the selection, so both selected rows must come along
    // in order.
    Press(da, 10, RowsView::rowHeight * 3 + 5, 2);
    Release(da, 2);
    Settle();
    EXPECT_EQ((std::vector<std::string>{"row02", "row03"}), dragged);
    EXPECT_EQ(2u, box->SelectedItems().Size());

    // With no drag the callback does not run, and the names of the previous drag would still be
    // here.
    dragged.clear();
    // 5 * 20 + 30 = 130, and 130 / 20 = 6 is one past the last index, so ItemAt gives null.
    Press(da, 10, RowsView::rowHeight * 5 + 30, 2);  // below the last row
    Release(da, 2);
    Settle();
    EXPECT_TRUE(dragged.empty());
}

TEST_F(BoxWindowTest, ButtonThreePostsTheViewPopup)
{
    AddView("rowsPB", 200);
    AddRows(2);
    Map();
    Widget popup = XtNameToWidget(box->ViewDA(), "*viewPopup");
    ASSERT_NE(nullptr, popup);
    // Two rows end at 40 pixels, so this press is on the empty part of the view; the popup must
    // come up there too.
    Press(box->ViewDA(), 20, 100, 3);
    Settle();
    EXPECT_TRUE(XtIsManaged(popup));
    Widget selectAll = XtNameToWidget(popup, "selectButton");
    // There are rows to select but none selected, so only the first of the two entries can be
    // used.
    EXPECT_TRUE(XtIsSensitive(selectAll));
    EXPECT_FALSE(XtIsSensitive(XtNameToWidget(popup, "deselectButton")));
    // The picture is taken before the release, while the popup is sure to be posted. Without the
    // variable no command is run.
    if (const char* shot = std::getenv("QRV_SHOT"))
        std::system((std::string("import -window root ") + shot).c_str());
    Release(box->ViewDA(), 3);
    Settle();
    // The popup is taken down by hand, so that it is not still posted when the fixture destroys
    // its widgets.
    XtUnmanageChild(popup);
    Settle();
}

TEST_F(BoxWindowTest, HiddenStatusGivesTheViewTheRoom)
{
    AddView("rowsPB", 200);
    Map();
    Dimension before = 0, after = 0;
    XtVaGetValues(box->ViewDA(), XmNheight, &before, nullptr);
    box->HideStatus();
    Settle();
    XtVaGetValues(box->ViewDA(), XmNheight, &after, nullptr);
    EXPECT_FALSE(XtIsManaged(XtNameToWidget(box->Form(), "statusForm")));
    EXPECT_GT(after, before);
    box->ShowStatus();
    Settle();
    // Showing the status area again must give back exactly the first height, not just a smaller
    // one.
    XtVaGetValues(box->ViewDA(), XmNheight, &after, nullptr);
    EXPECT_EQ(before, after);
}

TEST_F(BoxWindowTest, ScreenshotOfRowsWithBothBars)
{
    // 500 pixels across and 30 rows, or 600 pixels down, are both more than the 300 by 200 shell
    // can show.
    AddView("rowsPB", 500);
    AddRows(30);
    Map();
    box->Refresh();
    box->SelectItem(items[2].get());
    Settle();
    EXPECT_TRUE(Mapped(JoyStickFrame()));
    if (const char* shot = std::getenv("QRV_SHOT"))
        std::system((std::string("import -window root ") + shot).c_str());
}

// Each box reads its own resources: a box named after the case.
TEST(BoxOwnViews, TheIconViewsTheResourcesAllowAreMadeTheLargeOneCurrent)
{
    StartApp({}, AppDefaultLines());
    XrmDatabase db = XtDatabase(vekApp->display);
    // Each line names a box, not the shell, so four boxes under one shell can differ. The box
    // called both has no line here and keeps its defaults.
    for (const char* line :
         {"*noLarge.hasLargeIconView: False", "*noSmall.hasSmallIconView: False",
          "*neither.hasLargeIconView: False", "*neither.hasSmallIconView: False"})
        XrmPutLineResource(&db, line);
    Widget shell = XtVaAppCreateShell("ownViews", "Quorvel", topLevelShellWidgetClass,
                                      vekApp->display, XmNwidth, 300, XmNheight, 200, nullptr);
    struct Case {
        const char* box;
        std::vector<std::string> buttons;  // of the views, in order
    } cases[] = {
        {"both", {"largeIconViewPB", "smallIconViewPB"}},
        {"noLarge", {"smallIconViewPB"}},
        {"noSmall", {"largeIconViewPB"}},
        {"neither", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // A new box for each case, deleted at the end of the round and so before the shell.
        VBoxC box(shell, c.box);
        std::vector<std::string> buttons;
        for (unsigned i = 0; i < box.Views().Size(); ++i)
            buttons.push_back(box.Views()[i]->ButtonName());
        EXPECT_EQ(c.buttons, buttons);
        // The popup offers a choice once there are two.
        for (const std::string& button : c.buttons) {
            // The toggle must exist even for a single view; it is only left unmanaged, and so
            // unseen, until there is a choice to make.
            Widget toggle = XtNameToWidget(box.ViewDA(), ("*viewPopup*" + button).c_str());
            ASSERT_NE(nullptr, toggle);
            EXPECT_EQ(c.buttons.size() > 1, XtIsManaged(toggle) != 0);
        }
        // With no views there is no first button to compare, so the checks below, which read
        // c.buttons[0], have to be skipped.
        if (c.buttons.empty()) {
            EXPECT_EQ(nullptr, box.CurrentView());
            continue;
        }
        ASSERT_NE(nullptr, box.CurrentView());
        EXPECT_EQ(0, box.CurrentViewIndex());
        EXPECT_EQ(c.buttons[0], box.CurrentView()->ButtonName());
        // A caller's view comes after them and is shown only when set.
        RowsView rows(&box, "rowsPB", 100);
        int index = box.AddView(&rows);
        // The index follows the box's own views: 2 for the box with both, 1 for those with one.
        EXPECT_EQ(static_cast<int>(c.buttons.size()), index);
        EXPECT_EQ(0, box.CurrentViewIndex());
        box.SetView(index);
        EXPECT_EQ(&rows, box.CurrentView());
    }
    XtDestroyWidget(shell);
    Settle();
}
