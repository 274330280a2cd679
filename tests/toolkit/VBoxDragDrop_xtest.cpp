// Dragging rows from one view box into another on a real display: the
// drag callbacks start a Motif drag, and every drop gets an answer, a
// failed transfer when the target box has no taker for it.
#include <gtest/gtest.h>

#include "tests/support/DialogTestApp.h"
#include "tests/support/PointerDrag.h"
#include "tests/support/RecordingView.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VBoxDragDataC.h"
#include "toolkit/VBoxDropDataC.h"
#include "toolkit/VItemC.h"

#include <X11/Shell.h>
#include <X11/extensions/XTest.h>
#include <Xm/DragDrop.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One row of 20 pixels per displayed item; every row takes drops.
class RowsView : public RecordingView {
public:
    using RecordingView::RecordingView;
    VItemC* ItemAt(int, int y) override
    {
        const VItemListC& shown = viewBox->DisplayedItems();
        unsigned row = static_cast<unsigned>(y / 20);
        // For -5 the division gives row 0, so the sign of y is tested as well; without that, a
        // point just above the rows would hit the first one.
        return y >= 0 && row < shown.Size() ? shown[row] : nullptr;
    }
    // Keeps the row under the pointer in over and reports whether a drop there is valid.
    // DropTarget later hands out that same row, and DropFinished clears it, so a row from one drag
    // cannot serve the next.
    void DragOver(XmDragProcCallbackStruct* drag) override
    {
        over = ItemAt(drag->x, drag->y);
        drag->dropSiteStatus = over ? XmVALID_DROP_SITE : XmINVALID_DROP_SITE;
    }
    VItemC* DropTarget() override { return over; }
    void DropFinished() override
    {
        ++finished;
        over = nullptr;
    }
    VItemC* over = nullptr;
    int finished = 0;
};

struct Outcome {
    int finishes = 0;
    // Starts at a value other than XmDROP_FAILURE, so a finish callback that never ran cannot be
    // taken for a failed drop.
    unsigned char completion = 0xff;
    int drops = 0;
    VItemC* dropItem = nullptr;
};

// Returning False tells the toolkit that the source has no data to give; the tests are about the
// answer to a drop, not its contents.
Boolean ConvertNothing(Widget, Atom*, Atom*, Atom*, XtPointer*, unsigned long*, int*)
{
    return False;
}

void DropFinishCB(Widget, XtPointer outcome, XtPointer call)
{
    auto* o = static_cast<Outcome*>(outcome);
    ++o->finishes;
    o->completion = static_cast<XmDropFinishCallbackStruct*>(call)->completionStatus;
}

void StartDragCB(void* data, void* outcome)
{
    auto* drag = static_cast<VBoxDragDataC*>(data);
    // The argument list carries the address of this atom, not its value. Being static, it is
    // interned on the first call only.
    static Atom target = XInternAtom(vekApp->display, "QuorvelMessage", False);
    Arg args[5];
    Cardinal n = 0;
    XtSetArg(args[n], XmNexportTargets, &target);
    // Counted up on its own line because XtSetArg is a macro that may evaluate its first argument
    // more than once.
    n++;
    XtSetArg(args[n], XmNnumExportTargets, 1);
    n++;
    XtSetArg(args[n], XmNdragOperations, XmDROP_COPY | XmDROP_MOVE);
    n++;
    XtSetArg(args[n], XmNconvertProc, ConvertNothing);
    n++;
    XtSetArg(args[n], XmNclientData, drag);
    n++;
    XEvent event;
    // The drag data holds a button event, while XmDragStart wants the general event union, so it
    // is copied into place.
    event.xbutton = drag->event;
    Widget context = XmDragStart(drag->widget, &event, args, n);
    // The finish comes later, through the event loop, long after this function has returned;
    // outcome must therefore live as long as the drag, which the fixture's member does.
    XtAddCallback(context, XmNdropFinishCallback, DropFinishCB, outcome);
}

// The taker of the drop refuses it, as a real one would for data it
// cannot use.
void TakeDropCB(void* data, void* outcome)
{
    auto* drop = static_cast<VBoxDropDataC*>(data);
    auto* o = static_cast<Outcome*>(outcome);
    ++o->drops;
    o->dropItem = drop->item;
    Arg args[2];
    XtSetArg(args[0], XmNtransferStatus, XmTRANSFER_FAILURE);
    XtSetArg(args[1], XmNnumDropTransfers, 0);
    // Starting a transfer with a failure status and no items is how Motif is told that a drop is
    // refused. The source then gets its finish callback without waiting for a timeout.
    XmDropTransferStart(drop->dropData->dragContext, args, 2);
}

PointC RootOf(Widget w, int x, int y)
{
    Position rx = 0, ry = 0;
    XtTranslateCoords(w, static_cast<Position>(x), static_cast<Position>(y), &rx, &ry);
    return {rx, ry};
}

// TargetName uses these values as indexes into its table, so the order here and there must agree.
enum class Target { NoView, ViewWithoutTaker, ViewWithTaker };

class BoxDragDropTest : public ::testing::TestWithParam<Target> {
protected:
    std::vector<std::unique_ptr<VItemC>> items;
    std::vector<std::unique_ptr<RowsView>> views;
    std::vector<Widget> shells;
    std::unique_ptr<VBoxC> from;
    std::unique_ptr<VBoxC> into;
    Outcome outcome;

    void SetUp() override
    {
        StartApp(
            {}, {"*builtInDialogs: False", "*hasLargeIconView: False", "*hasSmallIconView: False"});
    }
    void TearDown() override
    {
        from.reset();
        into.reset();
        for (Widget shell : shells)
            XtDestroyWidget(shell);
        Settle();
    }
    // Makes a shell of its own for each box. At x 0 and 400, with a width of 200, the two do not
    // overlap. Without a view the box still gets its two items.
    std::unique_ptr<VBoxC> MakeBox(int x, bool withView)
    {
        Widget shell = XtVaAppCreateShell("dndTest", "Quorvel", topLevelShellWidgetClass,
                                          vekApp->display, XmNx, x, XmNy, 0, XmNwidth, 200,
                                          XmNheight, 150, nullptr);
        shells.push_back(shell);
        std::unique_ptr<VBoxC> box(new VBoxC(shell, "box"));
        if (withView) {
            views.emplace_back(new RowsView(box.get()));
            box->AddView(views.back().get());
        }
        for (const char* name : {"one", "two"}) {
            items.emplace_back(new VItemC(name));
            box->AddItem(items.back().get());
        }
        XtRealizeWidget(shell);
        return box;
    }
};

}  // namespace

TEST_P(BoxDragDropTest, EveryDropIsAnsweredAndATakerGetsTheItemUnderThePointer)
{
    Target target = GetParam();
    from = MakeBox(0, true);
    into = MakeBox(400, target != Target::NoView);
    Settle();
    Atom message = XInternAtom(vekApp->display, "QuorvelMessage", False);
    // The same atom that StartDragCB exports: with no target in common, Motif would not treat the
    // box as a place for this drop.
    into->SetImportTargets(&message, 1);
    into->EnableDropIn(true);
    from->AddDragCallback(StartDragCB, &outcome);
    if (target == Target::ViewWithTaker)
        into->AddDropCallback(TakeDropCB, &outcome);
    Settle();

    PointC start = RootOf(from->ViewDA(), 30, 5);
    std::vector<PointC> path;
    // Ten steps of 40 across and 2 down lead from the first shell to the second in small moves, as
    // a hand would, before the last two points over the target row.
    for (int step = 1; step <= 10; ++step)
        path.push_back({start.x + step * 40, start.y + step * 2});
    // 25 / 20 is 1, so the pointer ends on the second row; the point after it is on the same row.
    path.push_back(RootOf(into->ViewDA(), 30, 25));
    path.push_back(RootOf(into->ViewDA(), 32, 26));
    XTestFakeMotionEvent(vekApp->display, -1, start.x, start.y, 0);
    Settle();
    // An unanswered drop is finished only when the source gives up waiting,
    // after the selection timeout: made far longer than the drag's ceiling,
    // so a finish seen below was an answer.
    unsigned long timeout = XtAppGetSelectionTimeout(vekApp->context);
    XtAppSetSelectionTimeout(vekApp->context, 10 * 60 * 1000);
    bool dragged = DragAlong(from->ViewDA(), path, false, [] { Settle(); });
    // Put back before the assertion, which would leave the test at once on failure and keep the
    // long timeout in force.
    XtAppSetSelectionTimeout(vekApp->context, timeout);
    ASSERT_TRUE(dragged);
    Settle();

    EXPECT_EQ(1, outcome.finishes);
    // A failure is right in all three cases: there is no view, there is no taker, or the taker
    // refuses.
    EXPECT_EQ(XmDROP_FAILURE, outcome.completion);
    if (target == Target::ViewWithTaker) {
        EXPECT_EQ(1, outcome.drops);
        EXPECT_EQ(into->DisplayedItems()[1], outcome.dropItem);
    } else {
        EXPECT_EQ(0, outcome.drops);
    }
    if (target != Target::NoView) {
        // The target box was made second, so the last view is its own. Without a view there, the
        // last one would belong to the source box, hence the test above.
        EXPECT_EQ(1, views.back()->finished);
    }
}

std::string TargetName(const ::testing::TestParamInfo<Target>& info)
{
    static const char* const names[] = {"NoView", "ViewWithoutTaker", "ViewWithTaker"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Targets, BoxDragDropTest,
                         ::testing::Values(Target::NoView, Target::ViewWithoutTaker,
                                           Target::ViewWithTaker),
                         TargetName);
