// The RowCol widget (converters, geometry callbacks, resize) and the grid
// box laid out on it, with children of fixed preferred sizes.
#include <gtest/gtest.h>

#include "tests/support/CaseProcesses.h"
#include "tests/support/FixedSizeWidget.h"
#include "toolkit/RowCol.h"
#include "toolkit/RowColC.h"

#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <memory>
#include <string>
#include <vector>

// Shared by the tests in this process: Start() fills app and display once, and lastWarning holds
// only the latest toolkit warning, so a test clears it before the step whose warning it checks.
static XtAppContext app;
static Display* display;
static std::string lastWarning;

// Installed as the toolkit's warning handler, so a warning lands in lastWarning. The parameters
// are appended after the default text with a space before each, not substituted into it, which is
// enough for tests that only search for a word.
static void KeepWarning(String, String, String, String defaultText, String* params,
                        Cardinal* paramCount)
{
    lastWarning = defaultText ? defaultText : "";
    // A warning may come without parameters, so params is tested before paramCount is read.
    for (Cardinal i = 0; params && i < *paramCount; i++)
        lastWarning += std::string(" ") + params[i];
}

// One display for the whole process; resource lines go in before the
// widgets they are for are made.
static void Start(const std::vector<const char*>& resources = {})
{
    // Only the first call opens the display; later calls skip to the resource lines, so the
    // connection and the warning handler carry over from test to test.
    if (!display) {
        ClaimProcess();
        XtToolkitInitialize();
        app = XtCreateApplicationContext();
        int argc = 0;
        display = XtOpenDisplay(app, nullptr, "test", "Test", nullptr, 0, &argc, nullptr);
        ASSERT_NE(display, nullptr);
        XtAppSetWarningMsgHandler(app, KeepWarning);
    }
    // The lines go into the display's own database and stay there for the rest of the process. A
    // test that adds some therefore uses widget names no other test relies on, such as "lined" and
    // "badGrid".
    XrmDatabase database = XtDatabase(display);
    for (const char* line : resources)
        XrmPutLineResource(&database, line);
}

// A width of 0 means no size is set, so the shell takes its size from its managed child when
// realized; a height counts only together with a width. XmNallowShellResize lets the child's later
// size requests reach the shell as well.
static Widget NewShell(const char* name, Dimension width = 0, Dimension height = 0)
{
    Arg args[3];
    Cardinal n = 0;
    XtSetArg(args[n], XmNallowShellResize, True);
    n++;
    if (width) {
        XtSetArg(args[n], XmNwidth, width);
        n++;
        XtSetArg(args[n], XmNheight, height);
        n++;
    }
    return XtAppCreateShell(name, "Test", topLevelShellWidgetClass, display, args, n);
}

struct GeometryC {
    Position x, y;
    Dimension width, height;
    bool operator==(const GeometryC& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

// Reads the core record directly, which needs IntrinsicP.h, and so gives the geometry the toolkit
// holds without a trip to the server.
static GeometryC GeometryOf(Widget w)
{
    return {w->core.x, w->core.y, w->core.width, w->core.height};
}

// GoogleTest finds this by its name and argument type and uses it in failure messages, so a
// mismatch reads like "40x20+0+0" instead of raw bytes.
static void PrintTo(const GeometryC& g, std::ostream* out)
{
    *out << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
}

// ---- The widget

TEST(RowCol, ConvertersTakeTheirWordsInAnyCase)
{
    Start();
    Widget shell = NewShell("convertShell");
    Widget grid = CreateRowCol(shell, "grid");
    // Each row is a target type, a word, whether the conversion succeeds and the number it then
    // gives; value is not looked at when ok is false.
    struct {
        const char* type;
        const char* word;
        bool ok;
        int value;
    } cases[] = {
        {RcRGridOrientation, "row", true, 0},       {RcRGridOrientation, "RowMajor", true, 0},
        {RcRGridOrientation, "COL_MAJOR", true, 1}, {RcRGridOrientation, "col", true, 1},
        {RcRGridOrientation, "vertical", false, 0}, {RcRAdjust, "none", true, 0},
        {RcRAdjust, "Adjust_Equal", true, 1},       {RcRAdjust, "attach", true, 2},
        {RcRAdjust, "adjustattach", true, 2},       {RcRAdjust, "sideways", false, 0},
    };
    for (const auto& c : cases) {
        lastWarning.clear();
        // The size counts the terminating null, as Xt string values do: "row" is passed as 4.
        XrmValue from = {static_cast<unsigned>(strlen(c.word) + 1), const_cast<XPointer>(c.word)};
        // No case expects -1, so a conversion that reports success without writing its result is
        // caught too.
        int value = -1;
        XrmValue to = {sizeof value, reinterpret_cast<XPointer>(&value)};
        // With to.addr set, the result is written into the caller's own variable, and to.size
        // tells how much room it has.
        Boolean ok = XtConvertAndStore(grid, XmRString, &from, c.type, &to);
        EXPECT_EQ(ok != False, c.ok) << c.type << " " << c.word;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.type << " " << c.word;
        } else {
            // A refused word must also be reported, with a warning that mentions the kind of value
            // that was wanted.
            std::string named = std::string(c.type) == RcRAdjust ? "Adjust" : "Orientation";
            EXPECT_NE(lastWarning.find(named), std::string::npos) << lastWarning;
        }
    }
    // A cell smaller than the value is refused and told the size needed.
    short small = 0;
    // "col" is a good word (three letters and the null), so the refusal below can come only from
    // the two-byte destination.
    XrmValue from = {4, const_cast<XPointer>("col")};
    XrmValue to = {sizeof small, reinterpret_cast<XPointer>(&small)};
    EXPECT_FALSE(CvtStringToOrientation(display, nullptr, nullptr, &from, &to, nullptr));
    EXPECT_EQ(to.size, sizeof(int));
    XtDestroyWidget(shell);
}

TEST(RowCol, ResourceLinesReachTheGridAndLeaveOtherWidgetsAlone)
{
    // "vertical" and "diagonal" are both words the grid's orientation refuses, but the first is
    // meant for a Motif RowColumn, which must still accept it.
    Start({"*lined.orientation: COL_MAJOR", "*lined.colWidthAdjust: Attach",
           "*lined.marginWidth: 4", "*plainRC.orientation: vertical",
           "*badGrid.orientation: diagonal"});
    Widget shell = NewShell("linesShell");
    Widget grid = CreateRowCol(shell, "lined");
    int orientation = -1, adjust = -1;
    Dimension margin = 0;
    XtVaGetValues(grid, XmNorientation, &orientation, RcNcolWidthAdjust, &adjust, XmNmarginWidth,
                  &margin, nullptr);
    EXPECT_EQ(orientation, RcCOL_MAJOR);
    EXPECT_EQ(adjust, RcADJUST_ATTACH);
    EXPECT_EQ(margin, 4);

    lastWarning.clear();
    Widget bad = CreateRowCol(shell, "badGrid");
    // orientation still holds RcCOL_MAJOR from the first grid, so reading RcROW_MAJOR here shows
    // that the bad word left the default in place.
    XtVaGetValues(bad, XmNorientation, &orientation, nullptr);
    EXPECT_EQ(orientation, RcROW_MAJOR);
    EXPECT_NE(lastWarning.find("Orientation"), std::string::npos) << lastWarning;

    // The widget set's own orientation words still work once the grid's
    // class is initialised.
    Widget plain = XmCreateRowColumn(shell, const_cast<char*>("plainRC"), nullptr, 0);
    // Motif keeps its orientation in an unsigned char while the grid's is read into an int.
    // XtVaGetValues writes as many bytes as the resource has, so the variable's type must match
    // the widget's.
    unsigned char plainOrientation = 0;
    XtVaGetValues(plain, XmNorientation, &plainOrientation, nullptr);
    EXPECT_EQ(plainOrientation, XmVERTICAL);
    // Ten letters and the null make 11, and the destination below is the single byte Motif uses
    // for an orientation.
    XrmValue from = {11, const_cast<XPointer>("horizontal")};
    unsigned char converted = 0;
    XrmValue to = {1, reinterpret_cast<XPointer>(&converted)};
    EXPECT_TRUE(XtConvertAndStore(plain, XmRString, &from, XmROrientation, &to));
    EXPECT_EQ(converted, XmHORIZONTAL);
    XtDestroyWidget(shell);
}

// Stands in for the grid's owner: the size it writes into the call data is what the grid then
// gives as its preferred size.
static void AnswerSize(Widget, XtPointer, XtPointer callData)
{
    auto* data = static_cast<RowColGeometryCallbackStruct*>(callData);
    data->width = 120;
    data->height = 45;
}

// Copies the whole struct, so the test can look at the request after the callback has returned.
static void KeepRequest(Widget, XtPointer kept, XtPointer callData)
{
    *static_cast<RowColGeometryCallbackStruct*>(kept) = *static_cast<RowColGeometryCallbackStruct*>(
        callData);
}

TEST(RowCol, GeometryGoesThroughTheOwnersCallbacks)
{
    Start();
    Widget shell = NewShell("geometryShell", 200, 100);
    Widget grid = CreateRowCol(shell, "grid");
    XtAddCallback(grid, RcNgeometryCallback, AnswerSize, nullptr);
    RowColGeometryCallbackStruct request = {};
    XtAddCallback(grid, RcNchildGeometryCallback, KeepRequest, &request);

    XtWidgetGeometry proposed = {}, answer = {};
    // With nothing proposed, the query simply reports the owner's 120 by 45.
    EXPECT_EQ(XtQueryGeometry(grid, nullptr, &answer), XtGeometryYes);
    EXPECT_EQ(answer.width, 120);
    EXPECT_EQ(answer.height, 45);
    proposed.request_mode = CWWidth;
    proposed.width = 300;
    // 300 is not the 120 the owner wants, so the answer is a compromise. Proposing exactly 120
    // below gets a plain yes, even though no height was proposed.
    EXPECT_EQ(XtQueryGeometry(grid, &proposed, &answer), XtGeometryAlmost);
    proposed.width = 120;
    EXPECT_EQ(XtQueryGeometry(grid, &proposed, &answer), XtGeometryYes);

    Widget child = CreateFixedSize(grid, "child", 30, 20);
    // Child, grid and shell must be managed and realized first: Xt grants a request from an
    // unmanaged child or under an unrealized parent by itself, without asking the parent.
    XtManageChild(child);
    XtManageChild(grid);
    XtRealizeWidget(shell);
    Dimension width = 0, height = 0;
    // The grid refuses and only passes the wish on to its owner, so the request arrives in the
    // callback while the child keeps its width of 30.
    EXPECT_EQ(XtMakeResizeRequest(child, 90, 20, &width, &height), XtGeometryNo);
    EXPECT_EQ(request.widget, child);
    EXPECT_TRUE(request.widthRequested);
    EXPECT_EQ(request.width, 90);
    EXPECT_EQ(request.height, 20);
    EXPECT_EQ(child->core.width, 30);
    XtDestroyWidget(shell);
}

static int resizeCalls;

// Resizes the widget from inside its own resize callback, but only on the first call, so a nested
// callback would raise the count to 2 and then stop rather than recurse.
static void ResizeAgain(Widget w, XtPointer, XtPointer)
{
    if (++resizeCalls == 1)
        XtResizeWidget(w, 77, 66, 0);
}

TEST(RowCol, ResizeInsideTheResizeCallbackCallsItOnce)
{
    Start();
    Widget shell = NewShell("resizeShell", 200, 100);
    Widget grid = CreateRowCol(shell, "grid");
    XtAddCallback(grid, XmNresizeCallback, ResizeAgain, nullptr);
    resizeCalls = 0;
    XtResizeWidget(grid, 50, 40, 0);
    EXPECT_EQ(resizeCalls, 1);
    // The size kept is the 50 by 40 the callback was called for, not the 77 by 66 set while it
    // ran.
    Dimension width = 0, height = 0;
    RowColLastResizeSize(grid, &width, &height);
    EXPECT_EQ(width, 50);
    EXPECT_EQ(height, 40);
    XtDestroyWidget(shell);
}

// ---- The grid box

class GridBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        Start();
        shell = NewShell("gridShell");
    }
    // The box goes while its widget still exists, then the shell takes the widgets with it, and
    // the pending events are run so that none is left for the next test.
    void TearDown() override
    {
        box.reset();
        XtDestroyWidget(shell);
        SettleEvents(app);
    }
    // Makes the box with the arguments and n children of the sizes given.
    void Make(std::vector<std::pair<Dimension, Dimension>> sizes, std::vector<Arg> args = {})
    {
        // Assigning here deletes a box made earlier in the same test. The children are only
        // created and remembered in kids; the test itself hands them over with SetChildren.
        box = std::make_unique<RowColC>(shell, "grid", args.data(),
                                        static_cast<Cardinal>(args.size()));
        for (size_t i = 0; i < sizes.size(); i++)
            kids.push_back(CreateFixedSize(*box, ("kid" + std::to_string(i)).c_str(),
                                           sizes[i].first, sizes[i].second));
    }
    // The box is managed before the shell is realized, so the shell opens at the size the box asks
    // for.
    void Show()
    {
        XtManageChild(*box);
        XtRealizeWidget(shell);
        SettleEvents(app);
    }
    static Arg A(const char* name, XtArgVal value) { return Arg{const_cast<char*>(name), value}; }

    Widget shell = nullptr;
    std::unique_ptr<RowColC> box;
    std::vector<Widget> kids;
};

TEST_F(GridBox, FillsRowsAndRegroupsOnANewColumnCount)
{
    // Without margins, and with every child at the start of its cell, the expected positions are
    // plain sums of column widths and row heights.
    Make({{40, 20}, {50, 20}, {40, 30}, {60, 20}, {30, 10}},
         {A(XmNmarginWidth, 0), A(XmNmarginHeight, 0), A(RcNcolAlignment, XmALIGNMENT_BEGINNING),
          A(RcNrowAlignment, XmALIGNMENT_BEGINNING)});
    box->Defer(true);
    box->SetColCount(2);
    box->SetChildren(kids.data(), static_cast<int>(kids.size()));
    box->Defer(false);
    Show();
    // Five children in two columns round up to three rows, the last holding only kid4.
    EXPECT_EQ(box->RowCount(), 3);
    // Columns 40 and 60 wide, rows 20, 30 and 10 high.
    EXPECT_EQ(GeometryOf(kids[0]), (GeometryC{0, 0, 40, 20}));
    EXPECT_EQ(GeometryOf(kids[3]), (GeometryC{40, 20, 60, 20}));
    EXPECT_EQ(GeometryOf(kids[4]), (GeometryC{0, 50, 30, 10}));
    EXPECT_EQ(GeometryOf(*box).width, 100);
    EXPECT_EQ(GeometryOf(*box).height, 60);

    box->SetColCount(3);
    SettleEvents(app);
    EXPECT_EQ(box->RowCount(), 2);
    EXPECT_EQ(box->ChildIndex(kids[4]), 4);
    // Rows of three and two: kid3 starts the second row.
    EXPECT_EQ(GeometryOf(kids[3]).x, 0);
    // The first row now holds kid0 to kid2, and its height is the largest of 20, 20 and 30.
    EXPECT_EQ(GeometryOf(kids[3]).y, 30);
    // Regrouping changes the column widths too: column 0 is the wider of kid0 and kid3 (60),
    // column 1 the wider of kid1 and kid4 (50), so kid2 starts at 110.
    EXPECT_EQ(GeometryOf(kids[2]).x, 60 + 50);
    // kid1 is already in the box, and a second AddChild reports that with a nonzero result.
    EXPECT_NE(box->AddChild(kids[1]), 0);
}

TEST_F(GridBox, SharesTheWidthBetweenAFixedAndAGrowingColumn)
{
    // The attach adjustment stretches a child to the width of its column, so the children's widths
    // show how the columns share the room.
    Make({{80, 20}, {50, 20}},
         {A(XmNmarginWidth, 10), A(RcNcolSpacing, 5), A(RcNcolWidthAdjust, RcADJUST_ATTACH)});
    box->Defer(true);
    box->SetColCount(2);
    box->SetColResize(0, false);
    box->SetChildren(kids.data(), 2);
    box->Defer(false);
    Show();
    EXPECT_EQ(GeometryOf(*box).width, 10 + 80 + 5 + 50 + 10);
    // Of the 300, the margins take 20, the spacing 5 and the fixed first column 80. The remaining
    // 195 goes to the second column, which starts at 10 + 80 + 5 = 95.
    XtResizeWidget(shell, 300, 100, 0);
    SettleEvents(app);
    EXPECT_EQ(GeometryOf(kids[0]).x, 10);
    EXPECT_EQ(GeometryOf(kids[0]).width, 80);
    EXPECT_EQ(GeometryOf(kids[1]).x, 95);
    EXPECT_EQ(GeometryOf(kids[1]).width, 195);
}

TEST_F(GridBox, HiddenRowTakesNoHeightAndComesBack)
{
    Make({{40, 20}, {40, 20}, {40, 30}, {40, 30}, {40, 25}, {40, 25}},
         {A(XmNmarginHeight, 0), A(RcNrowAlignment, XmALIGNMENT_BEGINNING)});
    box->SetColCount(2);
    box->SetChildren(kids.data(), 6);
    Show();
    // The rows are 20, 30 and 25 high, so the third starts at 50, and at 20 once the middle one is
    // hidden.
    EXPECT_EQ(GeometryOf(kids[4]).y, 50);
    box->SetRowVisible(1, false);
    SettleEvents(app);
    // Hiding a row unmanages its children instead of moving them away, and showing it again
    // manages them.
    EXPECT_FALSE(XtIsManaged(kids[2]));
    EXPECT_FALSE(XtIsManaged(kids[3]));
    EXPECT_EQ(GeometryOf(kids[4]).y, 20);
    EXPECT_FALSE(box->RowVisible(1));
    box->SetRowVisible(1, true);
    SettleEvents(app);
    EXPECT_TRUE(XtIsManaged(kids[2]));
    EXPECT_EQ(GeometryOf(kids[4]).y, 50);
    // Out of range: ignored, and answered with the defaults.
    box->SetRowVisible(9, false);
    EXPECT_FALSE(box->RowVisible(9));
    // The grid was made with XmALIGNMENT_BEGINNING, so the 1 answered for a row that does not
    // exist is not the grid's own setting.
    EXPECT_EQ(box->RowAlignment(9), 1);
}

TEST_F(GridBox, RefusedChildRequestIsLaidOutAfterTheTimer)
{
    Make({{40, 20}, {50, 20}}, {A(XmNmarginWidth, 0), A(RcNcolWidthAdjust, RcADJUST_EQUAL)});
    box->SetColCount(2);
    box->SetChildren(kids.data(), 2);
    Show();
    // Fatal, because the later checks mean something only if the second column starts at 40 before
    // the request.
    ASSERT_EQ(GeometryOf(kids[1]).x, 40);
    // The preferred size changes along with the request, so that both give 90 when the child is
    // laid out later.
    SetPreferredSize(kids[0], 90, 20);
    Dimension width = 0, height = 0;
    // The refusal only puts the change off: the child stays at 40 until the box's timer lays the
    // grid out again, at 90.
    EXPECT_EQ(XtMakeResizeRequest(kids[0], 90, 20, &width, &height), XtGeometryNo);
    EXPECT_EQ(kids[0]->core.width, 40);
    SettleEvents(app);  // idle, but the timer has not run yet
    EXPECT_EQ(kids[0]->core.width, 40);
    RunEventsFor(app, 400);
    EXPECT_EQ(kids[0]->core.width, 90);
    EXPECT_EQ(GeometryOf(kids[1]).x, 90);
}

TEST_F(GridBox, WidthPolicyNoneKeepsTheShownWidth)
{
    Make({{40, 20}}, {A(XmNmarginWidth, 0), A(RcNwidthResizePolicy, XmRESIZE_NONE)});
    box->SetChildren(kids.data(), 1);
    Show();
    EXPECT_EQ(GeometryOf(*box).width, 40);
    SetPreferredSize(kids[0], 100, 20);
    XtMakeResizeRequest(kids[0], 100, 20, nullptr, nullptr);
    // The delayed layout has to have had its time before the width is checked, otherwise 40 would
    // prove nothing about the policy.
    RunEventsFor(app, 400);
    EXPECT_EQ(GeometryOf(*box).width, 40);
}

TEST_F(GridBox, TitlesFollowTheirColumns)
{
    Make({{40, 20}, {60, 20}}, {A(XmNmarginWidth, 0), A(RcNcolSpacing, 4)});
    Widget titles[] = {CreateFixedSize(*box, "t0", 10, 12), CreateFixedSize(*box, "t1", 70, 12)};
    box->Defer(true);
    box->SetColCount(2);
    box->SetChildren(kids.data(), 2);
    box->SetColTitles(titles, 2);
    box->Defer(false);
    Show();
    // The title widens its column; both are centred in it.
    EXPECT_EQ(GeometryOf(*box).width, 114);
    // Column 1 is as wide as its title, 70, and starts at 40 + 4 = 44. The 60 wide child is
    // centred in it, with (70 - 60) / 2 = 5 on each side, while the title fills it.
    EXPECT_EQ(GeometryOf(kids[1]).x, 44 + 5);
    EXPECT_EQ(GeometryOf(titles[1]).x, 44);
    EXPECT_EQ(GeometryOf(*box).width, 40 + 4 + 70);
    EXPECT_TRUE(XtIsManaged(titles[0]));
}

TEST_F(GridBox, GoingAwayLeavesNothingBehind)
{
    Make({{40, 20}});
    // This title is a child of the shell, not of the grid, so the box also has to let go of a
    // widget outside its own.
    Widget title = CreateFixedSize(shell, "title", 10, 12);
    box->SetChildren(kids.data(), 1);
    box->AddColTitle(title);
    // Deleting the box leaves its widget alive, so the widget is kept here for the callbacks to be
    // called on it afterwards.
    Widget grid = *box;
    box.reset();
    // Nothing left on the widget or the title refers to the deleted box.
    XtCallCallbacks(grid, XmNresizeCallback, nullptr);
    XtCallCallbacks(grid, RcNexposeCallback, nullptr);
    RowColGeometryCallbackStruct data = {kids[0], True, True, 1, 1};
    XtCallCallbacks(grid, RcNchildGeometryCallback, &data);
    // Managing and realizing what is left sends both widgets through real layout and exposure
    // without their box.
    XtManageChild(grid);
    XtManageChild(title);
    XtRealizeWidget(shell);
    SettleEvents(app);

    // A box whose widget went first.
    Make({});
    Widget second = *box;
    // Here the widget dies first. The box has to notice, so that WidgetOf() answers null and the
    // deletion below has no widget left to deal with.
    XtDestroyWidget(second);
    SettleEvents(app);
    EXPECT_EQ(box->WidgetOf(), nullptr);
    box.reset();
}

TEST_F(GridBox, TwoColumnFormScreenshot)
{
    box = std::make_unique<RowColC>(shell, "form");
    std::vector<Widget> cells;
    for (const char* name : {"Name:", "Organization:", "Mail address:"}) {
        // No label string is given, so Motif shows the widget's name as its text. Labels end up at
        // the even places in cells and fields at the odd ones, which with two columns makes one
        // label and one field a row.
        cells.push_back(XmCreateLabel(*box, const_cast<char*>(name), nullptr, 0));
        cells.push_back(XmCreateTextField(*box, const_cast<char*>("field"), nullptr, 0));
    }
    box->Defer(true);
    box->SetColCount(2);
    box->SetColAlignment(0, XmALIGNMENT_END);
    box->SetColResize(0, false);
    box->SetColWidthAdjust(1, RcADJUST_ATTACH);
    box->SetRowSpacing(4);
    box->SetColSpacing(6);
    box->SetChildren(cells.data(), static_cast<int>(cells.size()));
    box->Defer(false);
    Show();
    // Only the width changes; the fixed label column leaves all of the added room to the fields.
    XtResizeWidget(shell, 420, shell->core.height, 0);
    SettleEvents(app);
    // The labels end at one edge and the fields fill the rest.
    EXPECT_EQ(cells[0]->core.x + cells[0]->core.width, cells[2]->core.x + cells[2]->core.width);
    // No margin is set in this test, so the 10 at the right edge is the box's default.
    EXPECT_EQ(cells[1]->core.x + cells[1]->core.width, 420 - 10);
    SaveScreenshot(display, "rowcol-form");
}
