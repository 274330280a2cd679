// The icon views on a real display: the grid and the inclusive hit test,
// band selection and auto-scroll through XTEST, keys and opening, a view
// switch after changes made in the other view, growth with the item count,
// and screenshots of both views and of a task box.
#include <gtest/gtest.h>

#include "tests/support/FakeClicks.h"
#include "tests/support/IconViewHost.h"
#include "tests/support/Screenshot.h"
#include "tests/support/XRequestCount.h"
#include "toolkit/PixmapC.h"
#include "toolkit/TBoxC.h"
#include "toolkit/VBoxDragDataC.h"

#include "shell/Resources.h"

#include <Xm/PushB.h>
#include <Xm/ScrollBar.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr unsigned long white = 0xffffff, black = 0x000000, blue = 0x0000ff, red = 0xff0000;

void CountCall(void*, void* counter)
{
    ++*static_cast<int*>(counter);
}

std::vector<int> SelectedOf(const IconViewHost& host)
{
    std::vector<int> picked;
    for (size_t i = 0; i < host.items.size(); ++i) {
        if (host.Selected(static_cast<int>(i)))
            picked.push_back(static_cast<int>(i));
    }
    return picked;
}

void Press(IconViewHost& host, int x, int y)
{
    host.MoveTo(x, y);
    IconViewHost::Button(true);
}

}  // namespace

// "fixed" is 6 by 13: the built-in large icon (64 x 64) is wider than any
// label, a label on two lines is 26 high.
TEST(IconViewGrid, CellsFollowTheGridAndEveryPixelOfACellHitsIt)
{
    IconViewHost host(330, 400, {"*viewDA.horizSpacing: 10", "*viewDA.vertSpacing: 5"});
    host.Fill(9);
    host.Show();
    IconViewC& view = host.Current();
    EXPECT_EQ(&view, host.large.get());
    EXPECT_EQ(view.CellWidthNow(), 64);
    EXPECT_EQ(view.CellHeightNow(), 64 + 26);
    int columns = host.box->VisibleRect().wd / 74;
    EXPECT_EQ(view.Columns(), columns);
    EXPECT_EQ(view.Rows(), (9 + columns - 1) / columns);
    const RectC& fifth = host.CellOf(4);
    EXPECT_EQ(fifth.x1, (4 % columns) * 74);
    EXPECT_EQ(fifth.y1, (4 / columns) * 95);
    int width = 0, height = 0;
    view.GetSize(&width, &height);
    EXPECT_EQ(height, view.Rows() * 90 + (view.Rows() - 1) * 5);

    // A cell's first pixel column and row belong to it.
    EXPECT_EQ(view.ItemAt(74, 0), host.items[1].get());
    EXPECT_EQ(view.ItemAt(66, 0), host.items[0].get());  // in the gap, nearer the first
    EXPECT_EQ(view.ItemAt(73, 0), host.items[1].get());
    EXPECT_EQ(view.ItemAt(68, 95), host.items[columns].get());
    int x = 0, y = 0;
    host.PointIn(1, 0, 0, &x, &y);
    host.MoveTo(x, y);
    IconViewHost::Button(true);
    IconViewHost::Button(false);
    IconViewHost::Pump(50);
    EXPECT_EQ(SelectedOf(host), std::vector<int>{1});
    EXPECT_EQ(host.PixelAt(x + 1, y + 1), blue);

    // A longer label widens every cell; one of the same size only redraws.
    host.box->SetItemLabel(host.items[0].get(), "A much longer label");
    EXPECT_EQ(view.CellWidthNow(), 19 * 6);
    EXPECT_EQ(host.CellOf(1).x1, 19 * 6 + 10);
    host.box->SetItemLabel(host.items[0].get(), "A much longer lab3l");
    EXPECT_EQ(view.DataOf(host.items[0].get())->lines[0]->text.data,
              std::string("A much longer lab3l"));
}

TEST(IconViewDrop, AnItemThatAcceptsDropsIsFramedWhileTheDragIsOverIt)
{
    IconViewHost host(330, 400, {"*viewDA.highlightThickness: 2"});
    host.Fill(4);
    host.Show();
    IconViewC& view = host.Current();
    host.items[2]->EnableDrop(false);
    XmDragProcCallbackStruct drag{};
    int x = 0, y = 0;
    host.PointIn(1, 30, 30, &x, &y);
    drag.x = static_cast<Position>(x);
    drag.y = static_cast<Position>(y);
    view.DragOver(&drag);
    EXPECT_EQ(drag.dropSiteStatus, XmVALID_DROP_SITE);
    EXPECT_EQ(view.DropTarget(), host.items[1].get());
    EXPECT_EQ(host.PixelAt(x - 30, y - 30), 0x00ff00ul);
    host.PointIn(2, 30, 30, &x, &y);
    drag.x = static_cast<Position>(x);
    view.DragOver(&drag);
    EXPECT_EQ(drag.dropSiteStatus, XmINVALID_DROP_SITE);
    EXPECT_EQ(view.DropTarget(), nullptr);
    EXPECT_EQ(host.PixelAt(host.CellOf(1).x1, host.CellOf(1).y1), white);
    host.PointIn(3, 30, 30, &x, &y);
    drag.x = static_cast<Position>(x);
    view.DragOver(&drag);
    view.DropFinished();
    EXPECT_EQ(view.DropTarget(), nullptr);
    EXPECT_EQ(host.PixelAt(host.CellOf(3).x1, host.CellOf(3).y1), white);
}

// A box wider than four cells leaves empty space right of the grid.
TEST(IconViewInput, ABandFromEmptySpaceSelectsTheCellsItMeets)
{
    IconViewHost host(330, 400);
    host.Fill(10);
    host.Show();
    IconViewC& view = host.Current();
    ASSERT_EQ(view.Columns(), host.box->VisibleRect().wd / 64);
    ASSERT_GT(host.box->VisibleRect().wd % 64, 4);
    int n = view.Columns();
    host.box->SelectItem(host.items[0].get(), true);
    int emptyX = n * 64 + 2;
    Press(host, emptyX, 10);
    EXPECT_TRUE(SelectedOf(host).empty());  // the first click deselects
    int x = 0, y = 0;
    host.PointIn(n - 2, 10, 100, &x, &y);  // into the second row
    host.MoveTo(x, y);
    EXPECT_EQ(view.PickList().Size(), 4u);
    host.PointIn(n - 1, 5, 5, &x, &y);
    EXPECT_EQ(host.PixelAt(x, y), blue);  // picked cells look selected
    IconViewHost::Button(false);
    IconViewHost::Pump(50);
    EXPECT_EQ(SelectedOf(host), (std::vector<int>{n - 2, n - 1, 2 * n - 2, 2 * n - 1}));
}

TEST(IconViewInput, DraggingBelowScrollsAtOnceThenOnATimer)
{
    IconViewHost host(300, 300);
    host.Fill(80);
    host.Show();
    IconViewC& view = host.Current();
    int increment = 0;
    XtVaGetValues(host.box->VScrollBar(), XmNincrement, &increment, nullptr);
    ASSERT_GT(increment, 0);
    int n = view.Columns();
    Press(host, n * 64 + 2, 10);
    host.MoveTo(20, host.box->VisibleRect().ht + 20);
    EXPECT_EQ(host.box->ScrollY(), increment);
    // The timer's steps follow, one increment each, however late they run.
    EXPECT_TRUE(IconViewHost::PumpUntil([&] { return host.box->ScrollY() >= 3 * increment; }));
    EXPECT_EQ(host.box->ScrollY() % increment, 0);
    // Back inside: the scrolling stops.
    host.MoveTo(20, 100);
    int stopped = host.box->ScrollY();
    IconViewHost::Pump(300);
    EXPECT_EQ(host.box->ScrollY(), stopped);
    IconViewHost::Button(false);
    EXPECT_FALSE(SelectedOf(host).empty());
}

TEST(IconViewInput, KeysMoveTheFocusOverTheGridAndADoubleClickOpens)
{
    IconViewHost host(330, 500, {"*viewDA.highlightThickness: 2"});
    host.Fill(10);
    host.Show();
    IconViewC& view = host.Current();
    int n = view.Columns();
    int x = 0, y = 0;
    host.PointIn(0, 30, 30, &x, &y);
    host.MoveTo(x, y);
    IconViewHost::Pump(30);
    ASSERT_TRUE(view.HasFocus());
    EXPECT_EQ(view.FocusItem(), host.items[0].get());
    EXPECT_EQ(host.PixelAt(x - 30, y - 30), red);  // the focus frame
    host.MoveTo(n * view.CellWidthNow() + 2, 5);   // empty space: no item
    IconViewHost::Pump(30);
    EXPECT_EQ(view.FocusItem(), nullptr);
    view.SetFocusItem(host.items[0].get());
    IconViewHost::Tap(XK_Right);
    EXPECT_EQ(view.FocusItem(), host.items[1].get());
    IconViewHost::Tap(XK_Down);
    EXPECT_EQ(view.FocusItem(), host.items[static_cast<size_t>(n + 1)].get());
    IconViewHost::Tap(XK_End);
    EXPECT_EQ(view.FocusItem(), host.items[9].get());
    IconViewHost::Tap(XK_space);
    EXPECT_EQ(SelectedOf(host), std::vector<int>{9});

    int opened = 0;
    host.items[2]->AddToCallbackChain(VItemC::Chain::Open, CountCall, &opened);
    host.PointIn(2, 20, 20, &x, &y);
    host.MoveTo(x, y);
    FakeClicks(IconViewHost::Dpy(), 2);
    Settle();
    EXPECT_EQ(opened, 1);
}

// Records are the current view's alone: an icon changed and an item
// removed while the small view was current show in the large view after
// the switch back.
TEST(IconViewSwitch, ChangesMadeInTheOtherViewShowAfterTheSwitch)
{
    static unsigned char solidLarge[64 * 64 / 8], solidSmall[16 * 16 / 8];
    for (unsigned char& b : solidLarge)
        b = 0xff;
    for (unsigned char& b : solidSmall)
        b = 0xff;
    XbmDataC large{64, 64, solidLarge}, small{16, 16, solidSmall};
    IconViewHost host(330, 400);
    host.Fill(6);
    host.Show();
    int x = 0, y = 0;
    host.PointIn(0, 40, 40, &x, &y);
    unsigned long before = host.PixelAt(x, y);
    host.PointIn(1, 40, 40, &x, &y);
    EXPECT_EQ(host.PixelAt(x, y), before);

    host.box->SetView(1);
    Settle();
    EXPECT_EQ(host.box->CurrentView(), host.small.get());
    EXPECT_EQ(host.large->RecordCount(), 0u);
    host.box->SetItemBitmaps(host.items[1].get(), &large, &small);
    host.box->RemoveItem(host.items[4].get());
    host.box->SetView(0);
    Settle();
    SaveScreenshot("iconview-switched");
    EXPECT_NE(before, black);
    EXPECT_EQ(host.PixelAt(x, y), black);
    EXPECT_EQ(host.large->RecordCount(), host.box->AllItems().Size());
    EXPECT_EQ(host.items[4]->ViewData(), nullptr);
    EXPECT_EQ(host.large->DataOf(host.items[4].get()), nullptr);
    // The solid pictures were made once for the view and are shared.
    EXPECT_EQ(host.large->CachedPixmaps(), 2u);

    // Dragging the changed item carries its new picture.
    VBoxDragDataC drag;
    drag.itemList.Append(host.items[1].get());
    Widget icon = host.large->CreateDragIcon(&drag);
    ASSERT_NE(icon, nullptr);
    Pixmap pixmap = 0;
    Dimension width = 0;
    XtVaGetValues(icon, XmNpixmap, &pixmap, XmNwidth, &width, nullptr);
    EXPECT_EQ(pixmap, host.large->DataOf(host.items[1].get())->icon->Reg());
    EXPECT_EQ(width, 64);
    host.large->DropFinished();
    Settle();
    VBoxDragDataC other;
    other.itemList.Append(host.items[4].get());  // gone: no record, no icon
    EXPECT_EQ(host.large->CreateDragIcon(&other), nullptr);
}

// The views' own work grows about 10 times from 2,000 to 20,000 items (the
// benchmark goes to 100,000): a switch makes a record per item, loads its
// icon, measures its label and lays them all out; a change lays them out
// again.  Counted (list slots, X requests), not timed.
TEST(IconViewScaling, LayoutAndDrawingGrowLinearlyAtMost)
{
    std::vector<std::unique_ptr<VItemC>> all;
    for (int i = 0; i < 20000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%08d", i);
        all.emplace_back(new VItemC(name));
    }
    WorkCountsT counts[2];
    unsigned steps[2] = {10, 1};
    for (int k = 0; k < 2; ++k) {
        IconViewHost host(400, 300);
        VItemListC list;
        list.AllowDuplicates(true);
        for (size_t i = 0; i < all.size(); i += steps[k])
            list.Append(all[i].get());
        host.box->AddItems(list);
        host.Show();
        // To the small icons, back, and to them again, which then show.
        for (int step = 0; step < 3; ++step) {
            CountViewWork(counts[k], "switch " + std::to_string(step + 1), IconViewHost::Dpy(),
                          [&] {
                              host.box->SetView(step % 2 == 0 ? 1 : 0);
                              host.Current().MarkChanged();
                              Settle();
                          });
        }
        EXPECT_EQ(host.small->RecordCount(), list.Size());
        host.box->RemoveAllItems();
    }
    ExpectGrowthAtMost(counts[0], counts[1]);
}

TEST(IconViewLooks, ScreenshotsOfBothViewsAndATaskBox)
{
    IconViewHost host(420, 300,
                      {"*viewDA.highlightThickness: 2", "*viewDA.horizSpacing: 8",
                       "*viewDA.vertSpacing: 6", "*viewDA.labelOffset: 4",
                       "*viewDA.itemMarginWidth: 4", "*viewDA.itemMarginHeight: 2"});
    host.Fill(14);
    host.Show();
    host.box->SelectItem(host.items[2].get(), true);
    host.box->SelectItem(host.items[3].get(), true);
    Settle();
    SaveScreenshot("iconview-large");
    IconViewC& large = host.Current();
    int x = 0, y = 0;
    host.PointIn(2, 2 + 4 + 20, 2 + 2 + 64 + 4 + 3, &x, &y);  // inside the label's band
    EXPECT_NE(host.PixelAt(host.CellOf(2).x1 + 3 - host.box->ScrollX(),
                           host.CellOf(2).y1 + 3 - host.box->ScrollY()),
              white);
    EXPECT_EQ(&large, host.large.get());

    host.box->SetView(1);
    Settle();
    IconViewC& small = host.Current();
    // 16 x 16 icon, labels up to "Folder 13" (54) beside it.
    EXPECT_EQ(small.CellWidthNow(), 16 + 54 + 4 + 2 * (4 + 2));
    // The icon starts inside the highlight and the margin.
    const RectC& cell = host.CellOf(2);
    int iconX = cell.x1 + 2 + 4 - host.box->ScrollX();
    int iconTop = cell.y1 + (cell.ht - 16) / 2 - host.box->ScrollY();
    EXPECT_EQ(host.PixelAt(iconX - 1, iconTop + 8), blue);
    SaveScreenshot("iconview-small");
}

TEST(IconViewLooks, ATaskBoxShowsLargeIconsByDefault)
{
    StartApp({}, AppDefaultLines());
    XrmDatabase db = XtDatabase(IconViewHost::Dpy());
    for (const char* line :
         {"*folderTask*openButton.labelString: Open", "*folderTask*newButton.labelString: New",
          "*folderTask*deleteButton.labelString: Delete"})
        XrmPutLineResource(&db, line);
    Widget shell = XtVaCreatePopupShell("taskview", topLevelShellWidgetClass, vekApp->AppShell(),
                                        XmNwidth, 460, XmNheight, 280, nullptr);
    {
        TBoxC task(shell, "folderTask");
        task.SetTitle("Folders");
        for (const char* name : {"openButton", "newButton", "deleteButton"})
            XtCreateManagedWidget(name, xmPushButtonWidgetClass, task.TaskButtonBox(), nullptr, 0);
        // The box's own large-icon view is the one it shows.
        auto* view = dynamic_cast<LargeIconViewC*>(task.VBox()->CurrentView());
        ASSERT_NE(nullptr, view);
        std::vector<std::unique_ptr<VItemC>> items;
        for (const char* name : {"in-box", "drafts", "sent", "archive\n2026"}) {
            items.emplace_back(new VItemC(name));
            task.VBox()->AddItem(items.back().get());
        }
        XtPopup(shell, XtGrabNone);
        IconViewHost::PumpUntil([&] { return task.VBox()->Realized(); });
        IconViewHost::Pump(50);
        EXPECT_EQ(view->RecordCount(), 4u);
        SaveScreenshot("taskbox-icons");
        task.VBox()->RemoveAllItems();
    }
    XtDestroyWidget(shell);
    Settle();
}
