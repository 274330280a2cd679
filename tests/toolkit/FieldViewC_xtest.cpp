// The field view on a real display: columns and layout, picking with the
// pointer and keys through XTEST, the title gestures, the mends for items
// that go mid-gesture and for lost releases, and the drawing read back as
// pixels.
#include <gtest/gtest.h>

#include "tests/support/FieldViewHost.h"
#include "tests/support/RecordingView.h"
#include "shell/GlyphFontC.h"
#include "tests/support/Screenshot.h"
#include "toolkit/PixmapC.h"
#include "toolkit/VBoxDragDataC.h"

#include <Xm/Xm.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr unsigned long white = 0xffffff, black = 0x000000, blue = 0x0000ff, red = 0xff0000;

std::vector<int> Keys(const FieldViewC& view)
{
    std::vector<int> keys;
    for (unsigned i = 0; i < view.SortColumns().Size(); ++i)
        keys.push_back(*view.SortColumns()[i]);
    return keys;
}

std::vector<int> Order(const FieldViewC& view)
{
    std::vector<int> order;
    for (unsigned i = 0; i < view.ColumnOrder().Size(); ++i)
        order.push_back(*view.ColumnOrder()[i]);
    return order;
}

std::vector<int> Selected(const FieldViewHost& host)
{
    std::vector<int> rows;
    for (size_t i = 0; i < host.items.size(); ++i) {
        if (host.box->SelectedItems().Includes(host.items[i].get()))
            rows.push_back(static_cast<int>(i));
    }
    return rows;
}

void CountCall(void*, void* counter)
{
    ++*static_cast<int*>(counter);
}

}  // namespace

// Layout -------------------------------------------------------------

TEST(FieldViewLayout, TitlesColumnsAndRowsAreLaidOut)
{
    FieldViewHost host(500, 300, {"*viewDA.vertSpacing: 2"});
    host.Titles({"No", "St", "Date", "From", "Subject", "Lines", "Size"});
    host.Fill(50);
    host.Show();
    FieldViewC& view = *host.view;
    EXPECT_EQ(Order(view), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // "fixed" is 6 by 13: the subject's 39 characters make its column.
    EXPECT_EQ(view.ColumnWidth(4), 39 * 6);
    EXPECT_EQ(view.TitleHeight(), 13);
    RectC second = view.RowRect(host.items[1].get());
    EXPECT_EQ(second.y1, 15);
    EXPECT_EQ(second.ht, 13);
    int width = 0, height = 0;
    view.GetSize(&width, &height);
    EXPECT_EQ(height, 50 * 15 - 2);
    EXPECT_EQ(second.wd, width);

    // Fewer titles drop columns and, when the order named them, reset it.
    view.MoveColumn(6, 0);
    host.Titles({"No", "St", "Date"});
    EXPECT_EQ(view.ColumnCount(), 3);
    EXPECT_EQ(Order(view), (std::vector<int>{0, 1, 2}));
    host.Titles({"No", "St", "Date", "From"});
    EXPECT_EQ(Order(view), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(view.Column(3)->visible);
    EXPECT_EQ(view.Column(3)->justify, ColumnJustify::Left);

    // A column not in the order is left alone.
    view.MoveColumn(9, 0);
    view.MoveColumn(3, 1);
    EXPECT_EQ(Order(view), (std::vector<int>{0, 3, 1, 2}));
}

// One new row goes into the current layout at its place, also inside a
// deferral as a folder shows new mail; every row, the content size and
// the scroll range must come out as a whole layout makes them.
TEST(FieldViewLayout, ANewRowLandsWhereAWholeLayoutPutsIt)
{
    FieldViewHost host(500, 200, {"*viewDA.vertSpacing: 2", "*viewDA.itemMarginHeight: 1"});
    host.Titles({"No", "St", "Date", "From", "Subject", "Lines", "Size"});
    host.Fill(40);
    host.Show();
    struct Case {
        const char* what;
        const char* name;  // null keeps the made name: the last place
        const char* subject;
        bool deferred;
    };
    const Case cases[] = {
        {"in the middle", "00000005x", "A short subject", false},
        {"at the end", nullptr, "A short subject", false},
        {"first, widening the subject column", "0",
         "A subject far longer than any other row's subject", false},
        {"deferred, in the middle", "00000007x", "A short subject", true},
        {"deferred, at the end", nullptr, "A short subject", true},
        {"deferred, widening the subject column", "00000002x",
         "An even longer subject than any other row's subject", true},
    };
    using Layout = std::vector<std::vector<int>>;
    auto snapshot = [&host] {
        Layout layout;
        for (auto& item : host.items) {
            RectC r = host.view->RowRect(item.get());
            layout.push_back({r.x1, r.y1, r.wd, r.ht});
        }
        int width = 0, height = 0, maximum = 0;
        host.view->GetSize(&width, &height);
        XtVaGetValues(host.box->VScrollBar(), XmNmaximum, &maximum, nullptr);
        layout.push_back({width, height, maximum});
        return layout;
    };
    for (const Case& c : cases) {
        VItemListC made = host.MakeRows(1, c.subject);
        if (c.name)
            made[0]->SetName(c.name);
        if (c.deferred)
            host.box->DeferRefresh(true);
        host.box->AddItem(made[0]);
        if (c.deferred) {
            host.view->ShowItem(made[0]);
            host.box->DeferRefresh(false);
        }
        host.Settle();
        Layout placed = snapshot();
        host.view->MarkChanged();
        host.Settle();
        EXPECT_EQ(placed, snapshot()) << c.what;
    }
}

TEST(FieldViewLayout, WidthLimitsAndCharacterWidths)
{
    FieldViewHost host(400, 200);
    host.Titles({"A", "B"});
    host.Fill(3);
    host.Show();
    FieldViewC& view = *host.view;
    // The number column is at most 1 character, the status 1: natural 6.
    view.SetColumnMaxWidth(2 - 2, 4);
    EXPECT_EQ(view.ColumnWidth(0), 4);
    view.SetColumnMinWidth(1, 80);
    EXPECT_EQ(view.ColumnWidth(1), 80);
    view.SetColumnMaxWidth(1, 50);  // lowers the minimum with it
    EXPECT_EQ(view.ColumnMinWidth(1), 50);
    view.SetColumnMinWidth(0, 30);  // raises the maximum with it
    EXPECT_EQ(view.ColumnMaxWidth(0), 30);
    EXPECT_EQ(view.AverageCharWidth(), 6);
    view.SetColumnMaxWidth(1, 42);
    EXPECT_EQ(view.ColumnMaxChars(1), 7);
    view.SetColumnMaxWidth(1, 43);
    EXPECT_EQ(view.ColumnMaxChars(1), 8);
    int width = 0, height = 0;
    view.GetSize(&width, &height);
    EXPECT_EQ(width, 30 + 1 + 42 + 1);  // the limits are laid out at once
    // An index outside the columns is ignored.
    view.SetColumnMinWidth(5, 10);
    EXPECT_EQ(view.ColumnMinWidth(5), 0);
    EXPECT_EQ(view.PositionOfColumn(5), -1);
}

TEST(FieldViewLayout, RemovedFocusItemPassesToTheFirstRow)
{
    FieldViewHost host(400, 200);
    host.Titles({"No", "St"});
    host.Fill(5);
    host.Show();
    host.view->SetFocusItem(host.items[2].get());
    host.box->RemoveItem(host.items[2].get());
    host.Settle();
    EXPECT_EQ(host.view->FocusItem(), host.items[0].get());
}

// A displayed item whose record another box's view holds (a deleted
// message in the main list and in the undelete list) is no row here and
// takes no room; the rows below close up.
TEST(FieldViewLayout, AnItemOfAnotherViewTakesNoRoom)
{
    FieldViewHost host(400, 200, {"*viewDA.vertSpacing: 2"});
    host.Titles({"No", "St"});
    host.Fill(5);
    host.Show();
    FieldViewHost other(400, 200);
    other.Titles({"No", "St"});
    other.Show();
    VItemC* shared = host.items[2].get();
    other.box->AddItem(shared);
    host.view->MarkChanged();
    host.Settle();
    EXPECT_EQ(host.view->RowRect(shared).ht, 0);
    EXPECT_EQ(host.view->RowRect(host.items[3].get()).y1, 2 * 15);
    EXPECT_EQ(host.view->RowRect(host.items[4].get()).y1, 3 * 15);
    int width = 0, height = 0;
    host.view->GetSize(&width, &height);
    EXPECT_EQ(height, 4 * 15 - 2);
    EXPECT_EQ(host.view->ItemAt(5, 2 * 15 + 3), host.items[3].get());
    other.box->RemoveItem(shared);
}

TEST(FieldViewLayout, NoColumnsDrawNoTitles)
{
    FieldViewHost host(300, 200);
    host.Fill(3);
    host.Show();
    EXPECT_EQ(host.view->TitleHeight(), 0);
    int width = 0, height = 0;
    host.view->GetSize(&width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);  // no visible field gives a row height
}

// Picking with the pointer ------------------------------------------------

class FieldViewPick : public ::testing::Test {
protected:
    FieldViewPick() : host(500, 300)
    {
        host.Titles({"No", "St", "Date", "From", "Subject", "Lines", "Size"});
        host.Fill(200);
        host.Show();
        host.box->AddSelectChangeCallback(CountCall, &notices);
    }
    ~FieldViewPick() override { host.box->RemoveSelectChangeCallback(CountCall, &notices); }

    // A press at one row, the pointer moved to another, the release there,
    // handed to the view as the box would (Control with button 1 does not
    // come through the drawing area's input callback).
    void Drag(int from, int to, unsigned state)
    {
        XEvent event{};
        event.xbutton.type = ButtonPress;
        event.xbutton.display = FieldViewHost::Dpy();
        event.xbutton.button = Button1;
        event.xbutton.state = state;
        event.xbutton.x = 20;
        event.xbutton.y = host.RowMiddle(from);
        event.xbutton.time = time += 10000;
        host.view->HandleButtonPress(&event);
        XEvent motion{};
        motion.xmotion.type = MotionNotify;
        motion.xmotion.state = state | Button1Mask;
        motion.xmotion.y = host.RowMiddle(to);
        host.view->HandleMotion(&motion);
        event.xbutton.type = ButtonRelease;
        event.xbutton.y = motion.xmotion.y;
        host.view->HandleButtonRelease(&event);
    }

    std::vector<int> Range(int from, int to)
    {
        std::vector<int> rows;
        for (int i = from; i <= to; ++i)
            rows.push_back(i);
        return rows;
    }

    FieldViewHost host;
    int notices = 0;
    Time time = 0;
};

TEST_F(FieldViewPick, ClickSelectsAndDoubleClickOpensOnce)
{
    int opened = 0;
    host.items[3]->AddToCallbackChain(VItemC::Chain::Open, CountCall, &opened);
    host.Click(20, host.RowMiddle(5));
    // Past the multi-click time: the next press starts a gesture of its own.
    FieldViewHost::Pump(XtGetMultiClickTime(FieldViewHost::Dpy()) + 100);
    EXPECT_EQ(Selected(host), std::vector<int>{5});
    host.box->SelectItem(host.items[7].get());
    host.Clicks(20, host.RowMiddle(3), 3);  // a third press within the time does nothing
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Selected(host), std::vector<int>{3});
    EXPECT_EQ(host.view->FocusItem(), host.items[3].get());
}

TEST_F(FieldViewPick, DragPicksTheRowsBetween)
{
    host.MoveTo(host.ViewDA(), 20, host.RowMiddle(2));
    FieldViewHost::Button(true);
    host.MoveTo(host.ViewDA(), 20, host.RowMiddle(6));
    EXPECT_EQ(host.view->PickList().Size(), 5u);
    EXPECT_EQ(host.PixelAt(250, host.RowMiddle(4)), blue);  // drawn selected while dragging
    EXPECT_EQ(notices, 0);                                  // one notice, at the release
    FieldViewHost::Button(false);
    EXPECT_EQ(Selected(host), Range(2, 6));
    EXPECT_EQ(notices, 1);
}

TEST_F(FieldViewPick, ControlAndShiftChangeThePick)
{
    host.box->SelectAll();
    Drag(3, 5, ControlMask);  // from a selected row: deselects the band
    std::vector<int> expected = Range(0, 2);
    std::vector<int> rest = Range(6, 199);
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(Selected(host), expected);
    Drag(4, 4, ControlMask);  // from an unselected row: adds
    expected.insert(expected.begin() + 3, 4);
    EXPECT_EQ(Selected(host), expected);

    host.box->SelectItemOnly(host.items[2].get());
    host.Click(20, host.RowMiddle(6), XK_Shift_L);
    FieldViewHost::Pump(250);
    EXPECT_EQ(Selected(host), Range(2, 6));
}

TEST_F(FieldViewPick, TheTopLineOfARowHitsIt)
{
    RectC r = host.view->RowRect(host.items[4].get());
    EXPECT_EQ(host.view->ItemAt(20, r.y1), host.items[4].get());
    EXPECT_EQ(host.view->ItemAt(20, r.y2), host.items[4].get());
    host.Click(20, r.y1);
    EXPECT_EQ(Selected(host), std::vector<int>{4});
}

TEST_F(FieldViewPick, DraggingBelowScrollsUntilThePointerComesBack)
{
    host.MoveTo(host.ViewDA(), 20, host.RowMiddle(2));
    FieldViewHost::Button(true);
    Dimension height = 0;
    XtVaGetValues(host.ViewDA(), XmNheight, &height, nullptr);
    host.MoveTo(host.ViewDA(), 20, height + 10);
    int first = host.box->ScrollY();
    EXPECT_GT(first, 0);  // one increment at once
    // Then it goes on while the pointer stays below, up to the bottom.  A
    // loaded machine may have run many steps before the first look, and
    // runs the next ones slowly.
    int maximum = 0;
    int slider = 0;
    XtVaGetValues(host.box->VScrollBar(), XmNmaximum, &maximum, XmNsliderSize, &slider, nullptr);
    int goal = std::min(first + 1, maximum - slider);
    for (int wait = 0; wait < 100 && host.box->ScrollY() < goal; ++wait)
        FieldViewHost::Pump(50);
    int later = host.box->ScrollY();
    EXPECT_GE(later, goal);
    host.MoveTo(host.ViewDA(), 20, height / 2);
    // A step already due when the pointer came back may still run on a
    // loaded machine; after it the box stays where it is.
    FieldViewHost::Pump(150);
    later = host.box->ScrollY();
    FieldViewHost::Pump(250);
    EXPECT_EQ(host.box->ScrollY(), later);
    VItemC* last = host.view->ItemAt(20, height / 2 + host.box->ScrollY());
    FieldViewHost::Button(false);
    EXPECT_EQ(Selected(host).front(), 2);
    EXPECT_EQ(host.items[static_cast<size_t>(Selected(host).back())].get(), last);
}

TEST_F(FieldViewPick, KeysMoveTheFocus)
{
    host.MoveTo(host.ViewDA(), 20, host.RowMiddle(0));
    ASSERT_TRUE(host.view->HasFocus());
    ASSERT_EQ(host.view->FocusItem(), host.items[0].get());
    FieldViewHost::Tap(XK_Up);  // nothing above the first
    EXPECT_EQ(host.view->FocusItem(), host.items[0].get());
    FieldViewHost::Tap(XK_Down);
    FieldViewHost::Tap(XK_Down);
    EXPECT_EQ(host.view->FocusItem(), host.items[2].get());
    FieldViewHost::Tap(XK_space);
    EXPECT_EQ(Selected(host), std::vector<int>{2});
    FieldViewHost::Tap(XK_End);
    EXPECT_EQ(host.view->FocusItem(), host.items[199].get());
    EXPECT_GT(host.box->ScrollY(), 0);  // scrolled into view
    FieldViewHost::Tap(XK_Down);        // nothing below the last
    EXPECT_EQ(host.view->FocusItem(), host.items[199].get());
    FieldViewHost::Key(XK_Control_L, true);
    FieldViewHost::Tap(XK_space);
    FieldViewHost::Tap(XK_Up);
    FieldViewHost::Key(XK_Control_L, false);
    EXPECT_EQ(host.view->FocusItem(), host.items[0].get());
    EXPECT_EQ(Selected(host), (std::vector<int>{2, 199}));
    FieldViewHost::Tap(XK_End);
    FieldViewHost::Tap(XK_Home);
    EXPECT_EQ(host.view->FocusItem(), host.items[0].get());
    EXPECT_EQ(host.box->ScrollY(), 0);
}

// Items that go while something points at them, and lost releases.

TEST_F(FieldViewPick, RemovingAPickedOrFlashingItemMidGesture)
{
    host.MoveTo(host.ViewDA(), 20, host.RowMiddle(2));
    FieldViewHost::Button(true);
    host.MoveTo(host.ViewDA(), 20, host.RowMiddle(6));
    host.box->RemoveItem(host.items[4].get());
    host.items[4].reset();
    host.box->RemoveItem(host.items[2].get());  // the pressed item
    host.items[2].reset();
    host.MoveTo(host.ViewDA(), 20, host.RowMiddle(7));
    FieldViewHost::Button(false);
    EXPECT_EQ(Selected(host), (std::vector<int>{3, 5, 6, 7}));

    host.view->FlashItem(host.items[9].get());
    host.box->RemoveItem(host.items[9].get());
    host.items[9].reset();
    FieldViewHost::Pump(50);  // the flash's timer must not touch it
    host.view->FlashItem(host.items[10].get());
    FieldViewHost::Pump(50);
}

TEST_F(FieldViewPick, ALostReleaseDoesNotHoldTheNotices)
{
    XEvent press{};
    press.xbutton.type = ButtonPress;
    press.xbutton.display = FieldViewHost::Dpy();
    press.xbutton.button = Button1;
    press.xbutton.x = 20;
    press.xbutton.y = host.RowMiddle(1);
    press.xbutton.time = 1000;
    host.view->HandleButtonPress(&press);  // and no release comes
    host.Click(20, host.RowMiddle(3));     // the next press closes that gesture
    FieldViewHost::Pump(250);
    notices = 0;
    host.box->SelectItem(host.items[8].get());
    EXPECT_EQ(notices, 1);

    // An auto-scroll tick that finds button 1 up closes the gesture too.
    press.xbutton.time = 5000;
    host.view->HandleButtonPress(&press);
    XEvent motion{};
    motion.xmotion.type = MotionNotify;
    motion.xmotion.display = FieldViewHost::Dpy();
    motion.xmotion.y = 1000;
    host.view->HandleMotion(&motion);
    int scrolled = host.box->ScrollY();
    EXPECT_GT(scrolled, 0);
    FieldViewHost::Pump(350);
    EXPECT_EQ(host.box->ScrollY(), scrolled);  // the timer stopped
    notices = 0;
    host.box->SelectItem(host.items[150].get());
    EXPECT_EQ(notices, 1);
}

TEST_F(FieldViewPick, PickSortPlacesANewItem)
{
    host.view->SetPickSortColumnEnabled(true);
    IntListC keys;
    keys.Append(-1);  // the number column, descending as text
    host.view->SetSortColumns(keys);
    host.items.emplace_back(new VItemC("zzz"));
    StringListC fields;
    fields.Append(StringC("55"));
    host.items.back()->SetFields(fields);
    host.box->AddItem(host.items.back().get());
    const VItemListC& shown = host.box->DisplayedItems();
    for (unsigned i = 1; i < shown.Size(); ++i)
        ASSERT_GE(shown[i - 1]->Field(0).Compare(shown[i]->Field(0)), 0) << i;
    host.view->SetPickSortColumnEnabled(false);
    EXPECT_EQ(host.box->CompareFunction(), VItemC::CompareNames);
}

// Switching to another view takes the records, the title area, the
// view's comparison and an open gesture away; switching back brings the
// records back for the items as they are then.
TEST_F(FieldViewPick, SwitchingViewsAwayAndBack)
{
    RecordingView other(host.box.get());
    host.box->AddView(&other);
    host.view->SetPickSortColumnEnabled(true);
    ASSERT_EQ(host.box->CompareFunction(), FieldViewC::CompareBySortColumns);
    Drag(1, 1, 0);
    XEvent press{};
    press.xbutton.type = ButtonPress;
    press.xbutton.display = FieldViewHost::Dpy();
    press.xbutton.button = Button1;
    press.xbutton.y = host.RowMiddle(2);
    press.xbutton.time = time += 10000;
    host.view->HandleButtonPress(&press);  // its release never comes
    host.box->SetView(1);
    FieldViewHost::Settle();
    EXPECT_FALSE(host.view->Active());
    EXPECT_FALSE(XtIsManaged(host.view->TitleArea()));
    EXPECT_EQ(host.view->RowOf(host.items[0].get()), nullptr);
    EXPECT_EQ(host.box->CompareFunction(), VItemC::CompareNames);
    notices = 0;
    host.box->SelectItem(host.items[150].get());
    EXPECT_EQ(notices, 1);

    host.box->SetView(0);
    FieldViewHost::Settle();
    EXPECT_TRUE(XtIsManaged(host.view->TitleArea()));
    ASSERT_NE(host.view->RowOf(host.items[199].get()), nullptr);
    EXPECT_EQ(host.view->RowRect(host.items[199].get()).y1, 199 * 13);
}

// Title gestures -------------------------------------------------------

TEST_F(FieldViewPick, TitleClicksCycleTheSortKeys)
{
    Widget titles = host.view->TitleArea();
    int y = host.view->TitleHeight() / 2;
    auto clickTitle = [&](int column, KeySym modifier) {
        int x = (host.view->ColumnLeft(column) + host.view->ColumnBorder(column)) / 2;
        FieldViewHost::MoveTo(titles, x, y);
        if (modifier != NoSymbol)
            FieldViewHost::Key(modifier, true);
        FieldViewHost::Button(true);
        FieldViewHost::Button(false);
        if (modifier != NoSymbol)
            FieldViewHost::Key(modifier, false);
    };
    clickTitle(4, NoSymbol);
    EXPECT_EQ(Keys(*host.view), std::vector<int>{5});
    clickTitle(4, NoSymbol);
    EXPECT_EQ(Keys(*host.view), std::vector<int>{-5});
    clickTitle(4, NoSymbol);
    EXPECT_TRUE(Keys(*host.view).empty());
    clickTitle(4, NoSymbol);
    clickTitle(2, XK_Shift_L);
    EXPECT_EQ(Keys(*host.view), (std::vector<int>{5, 3}));
}

TEST_F(FieldViewPick, DraggingATitleMovesItsColumn)
{
    Widget titles = host.view->TitleArea();
    int y = host.view->TitleHeight() / 2;
    int from = host.view->ColumnLeft(0) + 2;
    FieldViewHost::MoveTo(titles, from, y);
    FieldViewHost::Button(true);
    FieldViewHost::MoveTo(titles, from + 4, y);  // below the threshold: a click
    FieldViewHost::Button(false);
    EXPECT_EQ(Order(*host.view), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Keys(*host.view), std::vector<int>{1});
    FieldViewHost::MoveTo(titles, from, y);
    FieldViewHost::Button(true);
    int target = host.view->ColumnLeft(4) + 30;
    FieldViewHost::MoveTo(titles, target / 2, y);
    FieldViewHost::MoveTo(titles, target, y);
    FieldViewHost::Button(false);
    EXPECT_EQ(Order(*host.view), (std::vector<int>{1, 2, 3, 4, 0, 5, 6}));
}

TEST_F(FieldViewPick, DraggingABorderResizesAndPins)
{
    Widget titles = host.view->TitleArea();
    int y = host.view->TitleHeight() / 2;
    int width = host.view->ColumnWidth(4);
    int border = host.view->ColumnBorder(4);
    // A click just beside the border changes nothing.
    FieldViewHost::MoveTo(titles, border - 2, y);
    FieldViewHost::Button(true);
    FieldViewHost::Button(false);
    EXPECT_EQ(host.view->ColumnWidth(4), width);
    EXPECT_EQ(host.view->ColumnMaxWidth(4), 0);

    FieldViewHost::MoveTo(titles, border, y);
    FieldViewHost::Button(true);
    FieldViewHost::MoveTo(titles, border - 15, y);
    FieldViewHost::MoveTo(titles, border - 30, y);
    FieldViewHost::Button(false);
    EXPECT_EQ(host.view->ColumnWidth(4), width - 30);
    EXPECT_EQ(host.view->ColumnMaxWidth(4), width - 30);
    border = host.view->ColumnBorder(4);
    FieldViewHost::MoveTo(titles, border, y);
    FieldViewHost::Button(true);
    FieldViewHost::MoveTo(titles, border + 50, y);
    FieldViewHost::Button(false);
    EXPECT_EQ(host.view->ColumnWidth(4), width + 20);
    EXPECT_EQ(host.view->ColumnMinWidth(4), width + 20);
}

// Drawing, read back as pixels ---------------------------------------------

namespace {

// Rows of the given fields.
void AddRows(FieldViewHost& host, const std::vector<std::vector<const char*>>& rows)
{
    VItemListC list;
    for (const std::vector<const char*>& fields : rows) {
        char name[16];
        std::snprintf(name, sizeof name, "%08d", static_cast<int>(host.items.size()));
        host.items.emplace_back(new VItemC(name));
        StringListC strings;
        for (const char* f : fields)
            strings.Append(StringC(f));
        host.items.back()->SetFields(strings);
        list.Append(host.items.back().get());
    }
    host.box->AddItems(list);
}

// One image of the area: a request per pixel takes seconds.
int BlackPixels(const FieldViewHost& host, int x, int y, int width, int height)
{
    XImage* image = XGetImage(FieldViewHost::Dpy(), host.box->ViewWindow(), x, y,
                              static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    int count = 0;
    for (int i = 0; i < width; ++i) {
        for (int j = 0; j < height; ++j)
            count += (XGetPixel(image, i, j) & 0xffffff) == black;
    }
    XDestroyImage(image);
    return count;
}

// Lays a window of another client over the view's window and takes it
// away, as a dialog that moves or closes does.
void CoverAndUncover(const FieldViewHost& host)
{
    Display* display = FieldViewHost::Dpy();
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, host.box->ViewWindow(), DefaultRootWindow(display), 0, 0, &x, &y,
                          &child);
    XSetWindowAttributes attributes = {};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
    Window cover = XCreateWindow(display, DefaultRootWindow(display), x, y, 300, 150, 0,
                                 CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, cover);
    FieldViewHost::Settle();
    XDestroyWindow(display, cover);
    FieldViewHost::Settle();
}

}  // namespace

// The mail check holds the message list's refresh while it works, and a
// question about the connection may wait inside that: an exposure then
// shows the rows as last drawn, not a blank.
TEST(FieldViewDraw, AnExposureInsideADeferralShowsTheLastDrawing)
{
    FieldViewHost host(400, 200);
    host.Titles({"No", "St", "Date"});
    host.Fill(10);
    host.Show();
    int before = BlackPixels(host, 0, 0, 120, 60);
    ASSERT_GT(before, 0);
    host.box->DeferRefresh(true);
    CoverAndUncover(host);
    EXPECT_EQ(BlackPixels(host, 0, 0, 120, 60), before);
    host.box->DeferRefresh(false);
    EXPECT_EQ(BlackPixels(host, 0, 0, 120, 60), before);
}

TEST(FieldViewDraw, LooksSeparatorsAndTheFocusFrame)
{
    FieldViewHost host(400, 200, {"*viewDA.highlightThickness: 2"});
    host.Titles({"No", "St", "Date"});
    host.Fill(10);
    host.Show();
    host.box->SelectItem(host.items[1].get());
    FieldViewHost::Settle();
    RectC normal = host.view->RowRect(host.items[0].get());
    RectC chosen = host.view->RowRect(host.items[1].get());
    int blank = host.view->ColumnBorder(2) - 1;  // past the date's text
    EXPECT_EQ(host.PixelAt(blank, normal.y1 + 6), white);
    EXPECT_EQ(host.PixelAt(blank, chosen.y1 + 6), blue);
    int separator = host.view->ColumnBorder(0);
    EXPECT_EQ(host.PixelAt(separator, normal.y1 + 6), black);
    EXPECT_EQ(host.PixelAt(separator, chosen.y1), black);  // in the highlight band
    EXPECT_EQ(host.PixelAt(separator, chosen.y1 + 6), white);

    // The focus frame follows the pointer in and out.
    host.MoveTo(host.ViewDA(), 5, host.RowMiddle(3));
    RectC focus = host.view->RowRect(host.items[3].get());
    EXPECT_EQ(host.view->FocusItem(), host.items[3].get());
    EXPECT_EQ(host.PixelAt(blank, focus.y1), red);
    EXPECT_EQ(host.PixelAt(blank, focus.y2 - 1), red);
    host.MoveTo(host.view->TitleArea(), 5, 2);
    EXPECT_FALSE(host.view->HasFocus());
    EXPECT_EQ(host.PixelAt(blank, focus.y1), white);
    EXPECT_EQ(host.PixelAt(separator, focus.y1), black);  // drawn again after the erase
}

// A separator runs through the spacing below its row, but not below the
// last; at thickness 0 there are none, in rows or titles.
TEST(FieldViewDraw, SeparatorsByThickness)
{
    for (int thickness : {0, 1}) {
        SCOPED_TRACE(thickness);
        FieldViewHost host(
            400, 200,
            {"*viewDA.vertSpacing: 2", "*viewDA.separatorThickness: " + std::to_string(thickness)});
        host.Titles({"No", "St", "Date"});
        host.Fill(3);
        host.Show();
        host.box->SelectItem(host.items[1].get());
        FieldViewHost::Settle();
        int border = host.view->ColumnBorder(1);
        unsigned long line = thickness ? black : white;
        EXPECT_EQ(host.PixelAt(border, host.RowMiddle(1)), thickness ? white : blue);
        EXPECT_EQ(host.PixelAt(border, host.RowMiddle(0)), line);
        RectC first = host.view->RowRect(host.items[0].get());
        RectC last = host.view->RowRect(host.items[2].get());
        EXPECT_EQ(host.PixelAt(border, first.y2 + 1), line);
        EXPECT_EQ(host.PixelAt(border, last.y2 + 1), white);
        EXPECT_EQ(FieldViewHost::PixelOf(XtWindow(host.view->TitleArea()), border, 3), line);
    }
}

TEST(FieldViewDraw, DropTargetFrame)
{
    FieldViewHost host(400, 200, {"*viewDA.highlightThickness: 2"});
    host.Titles({"No", "St", "Date"});
    host.Fill(10);
    host.Show();
    host.items[5]->EnableDrop(false);
    XmDragProcCallbackStruct drag{};
    drag.x = 20;
    drag.y = static_cast<Position>(host.RowMiddle(4));
    host.view->DragOver(&drag);
    EXPECT_EQ(drag.dropSiteStatus, XmVALID_DROP_SITE);
    EXPECT_EQ(host.view->DropTarget(), host.items[4].get());
    RectC target = host.view->RowRect(host.items[4].get());
    EXPECT_EQ(host.PixelAt(40, target.y1), 0x00ff00ul);
    drag.y = static_cast<Position>(host.RowMiddle(5));  // refuses drops
    host.view->DragOver(&drag);
    EXPECT_EQ(drag.dropSiteStatus, XmINVALID_DROP_SITE);
    EXPECT_EQ(host.view->DropTarget(), nullptr);
    EXPECT_EQ(host.PixelAt(40, target.y1), white);
    drag.y = static_cast<Position>(host.RowMiddle(6));
    host.view->DragOver(&drag);
    host.box->RemoveItem(host.items[6].get());
    EXPECT_EQ(host.view->DropTarget(), nullptr);
    host.view->DropFinished();
}

// The items' small icon (the built-in page picture) in a cell before the
// first column; hiding the pictures takes the cell away.
TEST(FieldViewDraw, PixmapCellAndDragIcon)
{
    FieldViewHost host(400, 200, {"*viewDA.showPixmaps: True", "*viewDA.itemMarginWidth: 1"});
    host.Titles({"No", "St", "Date"});
    host.Fill(5);
    host.Show();
    const PixmapC* icon = host.view->RowOf(host.items[0].get())->pixmap;
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon, host.view->RowOf(host.items[4].get())->pixmap);  // one per picture
    int cell = static_cast<int>(icon->Width()) + 1 + 2;
    int withCell = host.view->ColumnLeft(0);
    RectC row = host.view->RowRect(host.items[1].get());
    EXPECT_EQ(row.ht, std::max(13, static_cast<int>(icon->Height())));
    EXPECT_GT(BlackPixels(host, 1, row.y1, static_cast<int>(icon->Width()), row.ht), 0);
    host.view->HidePixmaps();
    FieldViewHost::Settle();
    EXPECT_EQ(host.view->ColumnLeft(0), withCell - cell);
    EXPECT_EQ(host.view->RowRect(host.items[1].get()).ht, 13);
    host.view->ShowPixmaps();
    FieldViewHost::Settle();
    EXPECT_EQ(host.view->ColumnLeft(0), withCell);

    VBoxDragDataC drag;
    drag.itemList.Append(host.items[2].get());
    Widget dragIcon = host.view->CreateDragIcon(&drag);
    ASSERT_NE(dragIcon, nullptr);
    Pixmap shown = 0;
    XtVaGetValues(dragIcon, XmNpixmap, &shown, nullptr);
    EXPECT_EQ(shown, icon->Reg());
    host.view->DropFinished();
}

// An overlong field keeps to its cell: right-justified its right end (here
// blanks) shows, left-justified its left end; with the font and the font
// list alike.
TEST(FieldViewDraw, AnOverlongFieldIsClippedToItsCell)
{
    for (const char* fontList : {"none", "fixed"}) {
        SCOPED_TRACE(fontList);
        FieldViewHost host(400, 200, {std::string("*viewDA.fontList: ") + fontList});
        host.Titles({"A", "B", "C"});
        AddRows(host, {{"", "MMMMMMMMMMMM   ", ""}});
        host.Show();
        host.view->SetColumnMaxWidth(1, 18);
        host.view->SetColumnJustify(1, ColumnJustify::Right);
        FieldViewHost::Settle();
        int left = host.view->ColumnLeft(1);
        EXPECT_EQ(host.view->ColumnWidth(1), 18);
        EXPECT_EQ(BlackPixels(host, left, 0, 18, 13), 0);
        EXPECT_EQ(BlackPixels(host, 0, 0, left - 1, 13), 0);  // nothing left of the cell
        host.view->SetColumnJustify(1, ColumnJustify::Left);
        FieldViewHost::Settle();
        EXPECT_GT(BlackPixels(host, left, 0, 18, 13), 20);
        EXPECT_EQ(BlackPixels(host, left + 19, 0, 30, 13), 0);  // nothing right of it
        host.view->SetColumnJustify(1, ColumnJustify::Center);
        FieldViewHost::Settle();
        EXPECT_GT(BlackPixels(host, left, 0, 18, 13), 20);  // starts at the left edge
    }
}

namespace {

using InkC = std::set<std::pair<int, int>>;

// The black pixels of a row's first cell, from the cell's top left.
InkC CellInk(const FieldViewHost& host, int row)
{
    InkC ink;
    RectC r = host.view->RowRect(host.items[static_cast<size_t>(row)].get());
    int left = host.view->ColumnLeft(0);
    for (int x = left; x < left + host.view->ColumnWidth(0); ++x)
        for (int y = r.y1; y <= r.y2; ++y)
            if (host.PixelAt(x, y - host.box->ScrollY()) == black)
                ink.insert({x - left, y - r.y1});
    return ink;
}

}  // namespace

// UTF-8 fields: "Ж" and "€" are drawn with glyphs of their own, neither the
// replacement mark nor the Latin-1 glyphs of their bytes, and measured as
// one character each.
TEST(FieldViewDraw, CharactersBeyondTheFontHaveTheirGlyphs)
{
    FieldViewHost host(400, 200);
    host.Titles({"A", "B"});
    AddRows(host, {{"\xd0\x96", "0"},
                   {"\xe2\x82\xac", "1"},
                   {"\xef\xbf\xbd", "2"},
                   {"\xc3\x90\xc2\x96", "3"},
                   {"\xc3\xa2\xc2\x82\xc2\xac", "4"},
                   {"\xc3\xa9", "5"}});
    host.Show();
    SaveScreenshot("fieldview-glyphs");
    InkC zhe = CellInk(host, 0), euro = CellInk(host, 1), mark = CellInk(host, 2);
    EXPECT_FALSE(zhe.empty());
    EXPECT_FALSE(euro.empty());
    EXPECT_FALSE(mark.empty());
    EXPECT_NE(zhe, mark);
    EXPECT_NE(euro, mark);
    EXPECT_NE(zhe, euro);
    EXPECT_NE(zhe, CellInk(host, 3));
    EXPECT_NE(euro, CellInk(host, 4));
    int width = host.view->RowOf(host.items[5].get())->fields[0].width;
    EXPECT_GT(width, 0);
    for (int row : {0, 1, 2})
        EXPECT_EQ(host.view->RowOf(host.items[static_cast<size_t>(row)].get())->fields[0].width,
                  width)
            << row;
}

namespace {

// The rows in the order shown, by their index in the host.
std::vector<int> Shown(const FieldViewHost& host)
{
    std::vector<int> order;
    const VItemListC& shown = host.box->DisplayedItems();
    for (unsigned i = 0; i < shown.Size(); ++i) {
        for (size_t k = 0; k < host.items.size(); ++k) {
            if (host.items[k].get() == shown[i])
                order.push_back(static_cast<int>(k));
        }
    }
    return order;
}

}  // namespace

// Rows of UTF-8, empty and long texts: each field is measured from its own
// text ("fixed" is 6 pixels a character), sorting by a column orders the
// rows by its bytes, and a field set in place to a longer or a shorter text
// is measured again and sorted again, leaves the row's other texts alone
// and gives the layout a whole relayout gives.
TEST(FieldViewRows, TextsAreShownSortedAndChangedInPlace)
{
    FieldViewHost host(600, 200);
    host.Titles({"No", "From", "Subject"});
    const std::string longText(300, 'L');
    AddRows(host, {{"1", "\xd0\x96ukov",
                    "Gr\xc3\xbc\xc3\x9f"
                    "e"},
                   {"2", "", longText.c_str()},
                   {"3", "anne", ""},
                   {"4",
                    "\xe2\x82\xac"
                    "uro",
                    "mid"}});
    host.view->SetPickSortColumnEnabled(true);
    IntListC byFrom;
    byFrom.Append(2);
    host.view->SetSortColumns(byFrom);
    host.Show();
    auto widths = [&host](int row) {
        const RowDataC* data = host.view->RowOf(host.items[static_cast<size_t>(row)].get());
        std::vector<int> out;
        for (unsigned i = 0; i < data->fields.Size(); ++i)
            out.push_back(data->fields[i].width);
        return out;
    };
    auto texts = [&host](int row) {
        std::vector<std::string> out;
        const FieldTextsC& fields = host.items[static_cast<size_t>(row)]->FieldList();
        for (unsigned i = 0; i < fields.Size(); ++i)
            out.emplace_back(fields[i].data, fields[i].length);
        return out;
    };
    auto layoutHolds = [&host] {
        std::vector<std::vector<int>> placed, whole;
        for (auto* out : {&placed, &whole}) {
            for (auto& item : host.items) {
                RectC r = host.view->RowRect(item.get());
                out->push_back({r.x1, r.y1, r.wd, r.ht});
            }
            host.view->MarkChanged();
            host.Settle();
        }
        return placed == whole;
    };
    EXPECT_EQ(Shown(host), (std::vector<int>{1, 2, 0, 3}));
    EXPECT_EQ(widths(0), (std::vector<int>{6, 30, 30}));
    EXPECT_EQ(widths(1), (std::vector<int>{6, 0, 1800}));
    EXPECT_EQ(widths(2), (std::vector<int>{6, 24, 0}));
    EXPECT_EQ(host.view->ColumnWidth(2), 1800);
    SaveScreenshot("fieldview-rowtexts");

    struct ChangeC {
        int row, column;
        std::string text;
        std::vector<int> order;
    };
    const ChangeC changes[] = {
        {2, 1, "\xf0\x9f\x93\xa8 zed, a longer sender", {1, 0, 3, 2}},
        {1, 2, "x", {1, 0, 3, 2}},
        {0, 1, "", {0, 1, 3, 2}},
        {3, 1, "b", {0, 1, 3, 2}},
    };
    for (const ChangeC& c : changes) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> before = texts(c.row);
        host.view->SetItemField(host.items[static_cast<size_t>(c.row)].get(), c.column,
                                StringC(c.text.c_str()));
        host.box->Sort();
        host.Settle();
        before[static_cast<size_t>(c.column)] = c.text;
        EXPECT_EQ(texts(c.row), before);
        EXPECT_EQ(Shown(host), c.order);
        // The letter count of the new text: UTF-8 sequences are one each,
        // a cell of the font but for the emoji, which its own font draws.
        int letters = 0;
        for (unsigned char ch : c.text)
            letters += (ch & 0xc0) != 0x80;
        int width = 6 * letters;
        if (c.text.rfind("\xf0", 0) == 0)
            width += GlyphFontC::Of(host.Dpy(), host.box->Font()).CharWidth(0x1F4E8) - 6;
        EXPECT_EQ(widths(c.row)[static_cast<size_t>(c.column)], width);
        EXPECT_TRUE(layoutHolds());
    }
    EXPECT_EQ(host.view->ColumnWidth(2), 7 * 6) << "the long subject went: the title is widest";
}

namespace {

// A row that makes its texts when first asked for, as a message row does:
// measuring lends them for the moment, and only a row drawn or asked keeps
// them.  made counts the rows that made theirs to keep.
class DeferredRowC : public VItemC {
public:
    DeferredRowC(const char* name, std::vector<std::string> rowTexts)
        : VItemC(name), texts(std::move(rowTexts))
    {
        DeferFields();
    }

    void UseFieldTexts(const FieldTextsUseT& use) const override
    {
        if (!FieldsDeferred()) {
            VItemC::UseFieldTexts(use);
            return;
        }
        std::vector<CharSpanC> spans = Spans();
        use(spans.data(), static_cast<unsigned>(spans.size()));
    }

    static inline int made = 0;

private:
    void MakeFields() override
    {
        ++made;
        std::vector<CharSpanC> spans = Spans();
        TakeFields(spans.data(), static_cast<unsigned>(spans.size()));
    }
    std::vector<CharSpanC> Spans() const
    {
        std::vector<CharSpanC> spans;
        for (const std::string& text : texts)
            spans.emplace_back(text.data(), static_cast<unsigned>(text.size()));
        return spans;
    }

    std::vector<std::string> texts;
};

// Texts of row i of n whose widest subject and sender are in the last rows,
// far below the window.
std::vector<std::string> RowTexts(int i, int n)
{
    return {std::to_string(i + 1), i % 3 ? "N" : "", std::string(i == n - 2 ? 30 : 4 + i % 9, 's'),
            "subject " + std::string(i == n - 1 ? 70 : i % 20, 'x')};
}

// What the view shows of its rows: the column widths, every row's place
// and the pixels of its window.
struct ViewLookC {
    std::vector<int> widths;
    std::vector<std::vector<int>> places;
    std::vector<unsigned long> pixels;
    bool operator==(const ViewLookC& o) const
    {
        return widths == o.widths && places == o.places && pixels == o.pixels;
    }
};

// The look of n rows, deferred or with their texts set, in a window of
// some fifteen rows.
ViewLookC LookOfRows(int n, bool deferred)
{
    FieldViewHost host(400, 200);
    host.Titles({"No", "St", "From", "Subject"});
    VItemListC rows;
    rows.AllowDuplicates(true);
    for (int i = 0; i < n; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%08d", i);
        if (deferred) {
            host.items.emplace_back(new DeferredRowC(name, RowTexts(i, n)));
        } else {
            host.items.emplace_back(new VItemC(name));
            StringListC fields;
            for (const std::string& text : RowTexts(i, n))
                fields.Append(StringC(text.c_str()));
            host.items.back()->SetFields(fields);
        }
        rows.Append(host.items.back().get());
    }
    host.Add(rows);
    host.Show();
    ViewLookC look;
    for (int c = 0; c < 4; ++c)
        look.widths.push_back(host.view->ColumnWidth(c));
    for (auto& item : host.items) {
        RectC r = host.view->RowRect(item.get());
        look.places.push_back({r.x1, r.y1, r.wd, r.ht});
    }
    Dimension width = 0, height = 0;
    XtVaGetValues(host.ViewDA(), XmNwidth, &width, XmNheight, &height, nullptr);
    XImage* image = XGetImage(host.Dpy(), host.box->ViewWindow(), 0, 0, width, height, AllPlanes,
                              ZPixmap);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            look.pixels.push_back(XGetPixel(image, x, y) & 0xffffff);
    }
    XDestroyImage(image);
    // The rows the window shows whole, and one cut at either edge.
    if (deferred) {
        EXPECT_LE(DeferredRowC::made, host.view->VisibleRows() + 2) << n << " rows";
    }
    return look;
}

}  // namespace

// Rows that make their texts when first asked for lay out and draw as rows
// with their texts set, the widest texts far below the window included;
// the texts made to keep are those of the rows drawn, as many for 2,000
// rows as for 200.
TEST(FieldViewRows, DeferredTextsAreKeptForTheRowsDrawnAlone)
{
    std::vector<int> made;
    for (int n : {200, 2000}) {
        SCOPED_TRACE(n);
        ViewLookC set = LookOfRows(n, false);
        DeferredRowC::made = 0;
        ViewLookC deferred = LookOfRows(n, true);
        made.push_back(DeferredRowC::made);
        EXPECT_EQ(set.widths, deferred.widths);
        EXPECT_EQ(set.widths[3], 78 * 6) << "the last row's subject makes its column";
        EXPECT_TRUE(set == deferred);
    }
    EXPECT_GT(made[0], 0);
    EXPECT_EQ(made[0], made[1]);
}
