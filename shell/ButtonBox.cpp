/*
 * Implements a Motif manager widget that lays out its managed children in a grid of rows and
 * columns. Refresh is the centre: it works out the preferred size, asks the parent for it and
 * places the children, trying grids until one fits. The first expose, a timer set by Resize and
 * changes among the children lead to it; until that first expose, changes among the children are
 * recorded without a layout. The order of the children array and the positionIndex of each child
 * describe the same sequence and must be kept in step.
 */
#include "shell/ButtonBox.h"

#include "foundation/ProcessSwitches.h"
#include "shell/ManagerClassExtension.h"
#include "shell/XtText.h"

#include <Xm/BaseClassP.h>
#include <Xm/DrawingA.h>
#include <Xm/DropSMgr.h>
#include <Xm/ManagerP.h>
#include <Xm/XmP.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The fields of one box. laidOutWidth and laidOutHeight are the size PlaceChildren last worked
// with, against which Resize compares. laidOutOnce holds back layouts until the first expose, and
// resizeTimer is nonzero while a timer is pending.
struct ButtonBoxPart {
    Dimension laidOutWidth, laidOutHeight;
    Boolean laidOutOnce;
    XtIntervalId resizeTimer;
    XtCallbackList resizeCallback;
    Dimension marginWidth, marginHeight;
    Boolean resizeWidth, resizeHeight;
    unsigned char rowAlignment, colAlignment, orientation;
    Dimension rowSpacing, colSpacing;
    Boolean uniformRows, uniformCols;
};

// Xt and Motif reach their own parts by casting the widget pointer, so the superclass parts must
// come first, in this order.
struct ButtonBoxRec {
    CorePart core;
    CompositePart composite;
    ConstraintPart constraint;
    XmManagerPart manager;
    ButtonBoxPart box;
};

// What the box keeps for each child. managed is the state ChangeManaged last saw, the preferred
// sizes are those of the last QueryChildSize, and setByBox tells GeometryManager that the child's
// next request comes from a move the box has made itself.
struct ButtonBoxConstraintPart {
    short positionIndex;
    Boolean managed;
    Dimension prefWidth, prefHeight;
    Boolean setByBox;
};

// The manager's part must stay in front, because Motif looks for it at the start of the constraint
// record.
struct ButtonBoxConstraintRec {
    XmManagerConstraintPart manager;
    ButtonBoxConstraintPart box;
};

// The class parts follow the chain of superclasses, core to manager, before the box's own part.
struct ButtonBoxClassRec {
    CoreClassPart coreClass;
    CompositeClassPart compositeClass;
    ConstraintClassPart constraintClass;
    XmManagerClassPart managerClass;
    struct {
        XtPointer extension;
    } boxClass;
};

ButtonBoxPart& Part(Widget w)
{
    return reinterpret_cast<ButtonBoxRec*>(w)->box;
}

ButtonBoxConstraintPart& Constraint(Widget child)
{
    // Xt allocates this record for a child of a constraint widget, with the size given in the
    // class record; the cast holds for children of a ButtonBox.
    return reinterpret_cast<ButtonBoxConstraintRec*>(child->core.constraints)->box;
}

CompositePart& Composite(Widget w)
{
    return reinterpret_cast<CompositeWidget>(w)->composite;
}

bool Tracing()
{
    return DebugLevel() >= 3;
}

#define OFFSET(field) XtOffsetOf(ButtonBoxRec, box.field)

// With XmRImmediate the last field is the default value itself, not a pointer to it: margins and
// spacings start at 3 pixels.
XtResource resources[] = {
    {XtText(XmNmarginWidth), XtText(XmCMarginWidth), XtText(XmRHorizontalDimension),
     sizeof(Dimension), OFFSET(marginWidth), XtText(XmRImmediate), (XtPointer)3},
    {XtText(XmNmarginHeight), XtText(XmCMarginHeight), XtText(XmRVerticalDimension),
     sizeof(Dimension), OFFSET(marginHeight), XtText(XmRImmediate), (XtPointer)3},
    {XtText(XmNresizeCallback), XtText(XmCCallback), XtText(XmRCallback), sizeof(XtCallbackList),
     OFFSET(resizeCallback), XtText(XmRImmediate), nullptr},
    {XtText(XmNresizeWidth), XtText(XmCResizeWidth), XtText(XmRBoolean), sizeof(Boolean),
     OFFSET(resizeWidth), XtText(XmRImmediate), (XtPointer)True},
    {XtText(XmNresizeHeight), XtText(XmCResizeHeight), XtText(XmRBoolean), sizeof(Boolean),
     OFFSET(resizeHeight), XtText(XmRImmediate), (XtPointer)True},
    {XtText(BbNrowAlignment), XtText("RowAlignment"), XtText(XmRAlignment), sizeof(unsigned char),
     OFFSET(rowAlignment), XtText(XmRImmediate), (XtPointer)XmALIGNMENT_BEGINNING},
    {XtText(BbNcolAlignment), XtText("ColAlignment"), XtText(XmRAlignment), sizeof(unsigned char),
     OFFSET(colAlignment), XtText(XmRImmediate), (XtPointer)XmALIGNMENT_CENTER},
    {XtText(XmNorientation), XtText(XmCOrientation), XtText(XmROrientation), sizeof(unsigned char),
     OFFSET(orientation), XtText(XmRImmediate), (XtPointer)XmHORIZONTAL},
    {XtText(BbNrowSpacing), XtText("RowSpacing"), XtText(XmRDimension), sizeof(Dimension),
     OFFSET(rowSpacing), XtText(XmRImmediate), (XtPointer)3},
    {XtText(BbNcolSpacing), XtText("ColSpacing"), XtText(XmRDimension), sizeof(Dimension),
     OFFSET(colSpacing), XtText(XmRImmediate), (XtPointer)3},
    {XtText(BbNuniformRows), XtText("UniformRows"), XtText(XmRBoolean), sizeof(Boolean),
     OFFSET(uniformRows), XtText(XmRImmediate), (XtPointer)False},
    {XtText(BbNuniformCols), XtText("UniformCols"), XtText(XmRBoolean), sizeof(Boolean),
     OFFSET(uniformCols), XtText(XmRImmediate), (XtPointer)False},
};

// The margins are stored in pixels; these entries convert them from and to the unit the widget is
// set to use.
XmSyntheticResource syntheticResources[] = {
    {XtText(XmNmarginWidth), sizeof(Dimension), OFFSET(marginWidth), XmeFromHorizontalPixels,
     XmeToHorizontalPixels},
    {XtText(XmNmarginHeight), sizeof(Dimension), OFFSET(marginHeight), XmeFromVerticalPixels,
     XmeToVerticalPixels},
};

#undef OFFSET

// The default of -1 lets InsertChild recognise a child for which no place was requested.
XtResource constraintResources[] = {
    {XtText(XmNpositionIndex), XtText(XmCPositionIndex), XtText(XmRShort), sizeof(short),
     XtOffsetOf(ButtonBoxConstraintRec, box.positionIndex), XtText(XmRImmediate), (XtPointer)-1},
};

// The class record below needs the addresses of these functions before their bodies appear.
void ClassInitialize();
void ClassPartInitialize(WidgetClass)
{
}
void Initialize(Widget request, Widget created, ArgList args, Cardinal* argCount);
void Destroy(Widget w);
void Resize(Widget w);
void ExposeMethod(Widget w, XEvent* event, Region region);
Boolean SetValues(Widget current, Widget request, Widget created, ArgList args, Cardinal* argCount);
XtGeometryResult QueryGeometry(Widget w, XtWidgetGeometry* proposed, XtWidgetGeometry* answer);
XtGeometryResult GeometryManager(Widget child, XtWidgetGeometry* request, XtWidgetGeometry* reply);
void ChangeManaged(Widget w);
void InsertChild(Widget child);
void DeleteChild(Widget child);
void ConstraintInitialize(Widget request, Widget created, ArgList args, Cardinal* argCount);
Boolean ConstraintSetValues(Widget current, Widget request, Widget created, ArgList args,
                            Cardinal* argCount);

XmBaseClassExtRec baseClassExtension = ManagerClassExtension(XmInheritWidgetNavigable);

}  // namespace

// Xt and Motif read this record by position, so an entry must not be moved or left out. The
// XtInherit and XmInherit values take over the superclass's method, while nullptr means there is
// none.
static ButtonBoxClassRec buttonBoxClassRec = {
    {
        // core
        reinterpret_cast<WidgetClass>(&xmManagerClassRec),
        XtText("ButtonBox"),
        sizeof(ButtonBoxRec),
        ClassInitialize,
        ClassPartInitialize,
        False,
        Initialize,
        nullptr,
        XtInheritRealize,
        nullptr,
        0,
        resources,
        XtNumber(resources),
        NULLQUARK,
        True,  // compress motion
        XtExposeCompressMaximal | XtExposeGraphicsExposeMerged,
        False,  // compress enter/leave
        False,  // visible interest
        Destroy,
        Resize,
        ExposeMethod,
        SetValues,
        nullptr,
        XtInheritSetValuesAlmost,
        nullptr,
        nullptr,
        XtVersion,
        nullptr,
        XtInheritTranslations,
        QueryGeometry,
        nullptr,
        reinterpret_cast<XtPointer>(&baseClassExtension),
    },
    {
        // composite
        GeometryManager,
        ChangeManaged,
        InsertChild,
        DeleteChild,
        nullptr,
    },
    {
        // constraint
        constraintResources,
        XtNumber(constraintResources),
        sizeof(ButtonBoxConstraintRec),
        ConstraintInitialize,
        nullptr,
        ConstraintSetValues,
        nullptr,
    },
    {
        // manager
        XtInheritTranslations,
        syntheticResources,
        XtNumber(syntheticResources),
        nullptr,
        0,
        XmInheritParentProcess,
        nullptr,
    },
    {nullptr},
};

WidgetClass buttonBoxWidgetClass = reinterpret_cast<WidgetClass>(&buttonBoxClassRec);

Widget CreateButtonBox(Widget parent, const char* name, ArgList args, Cardinal argCount)
{
    // The box is returned unmanaged; managing it is up to the caller.
    return XtCreateWidget(name, buttonBoxWidgetClass, parent, args, argCount);
}

namespace {

// ---- Sizing

bool IsManagedChild(Widget child)
{
    // A child may be an object without geometry, which has no place in the grid; gadgets are
    // rectangle objects and do count.
    return XtIsRectObj(child) && XtIsManaged(child);
}

std::vector<Widget> ManagedChildren(Widget w)
{
    // Keeps the order of the children array: a child's index in this list decides its cell.
    std::vector<Widget> managed;
    const CompositePart& composite = Composite(w);
    for (Cardinal i = 0; i < composite.num_children; i++)
        if (IsManagedChild(composite.children[i]))
            managed.push_back(composite.children[i]);
    return managed;
}

void QueryChildSize(Widget child)
{
    XtWidgetGeometry reply = {};
    // Without a proposal the child reports the size it would like. A dimension missing from its
    // answer falls back to the child's current one.
    XtQueryGeometry(child, nullptr, &reply);
    ButtonBoxConstraintPart& constraint = Constraint(child);
    constraint.prefWidth = (reply.request_mode & CWWidth) ? reply.width : child->core.width;
    constraint.prefHeight = (reply.request_mode & CWHeight) ? reply.height : child->core.height;
}

// A grid of rows and columns and the place of the k-th managed child in it.
struct GridShapeC {
    int rows = 1;
    int cols = 1;
    bool horizontal = true;
    std::vector<Dimension> colWidths, rowHeights;

    // Five children in 2 rows and 3 columns: child 4 (counted from 0) goes to row 1, column 1 when
    // filled by rows, and to row 0, column 2 when filled by columns.
    int RowOf(int k) const { return horizontal ? k / cols : k % rows; }
    int ColOf(int k) const { return horizontal ? k % cols : k / rows; }
};

GridShapeC CalcRowColSizes(Widget w, const std::vector<Widget>& managed, int rows, int cols)
{
    const ButtonBoxPart& part = Part(w);
    GridShapeC shape;
    // At least one row and column keep RowOf and ColOf from dividing by 0 and give max_element
    // below an element to find, also when no child is managed.
    shape.rows = std::max(rows, 1);
    shape.cols = std::max(cols, 1);
    shape.horizontal = part.orientation != XmVERTICAL;
    shape.colWidths.assign(static_cast<size_t>(shape.cols), 0);
    shape.rowHeights.assign(static_cast<size_t>(shape.rows), 0);
    for (size_t k = 0; k < managed.size(); k++) {
        // The children are asked anew for each grid tried, so a change in their wishes takes
        // effect at the next layout.
        QueryChildSize(managed[k]);
        const ButtonBoxConstraintPart& constraint = Constraint(managed[k]);
        auto row = static_cast<size_t>(shape.RowOf(static_cast<int>(k)));
        auto col = static_cast<size_t>(shape.ColOf(static_cast<int>(k)));
        // In a grid with fewer cells than children the last ones would fall outside the vectors;
        // they are left out of the measure.
        if (row < shape.rowHeights.size())
            shape.rowHeights[row] = std::max(shape.rowHeights[row], constraint.prefHeight);
        if (col < shape.colWidths.size())
            shape.colWidths[col] = std::max(shape.colWidths[col], constraint.prefWidth);
    }
    // Uniform rows take the height of the tallest: 20 and 30 become 30 and 30. The columns below
    // follow the same rule with the widest.
    if (part.uniformRows)
        std::fill(shape.rowHeights.begin(), shape.rowHeights.end(),
                  *std::max_element(shape.rowHeights.begin(), shape.rowHeights.end()));
    if (part.uniformCols)
        std::fill(shape.colWidths.begin(), shape.colWidths.end(),
                  *std::max_element(shape.colWidths.begin(), shape.colWidths.end()));
    return shape;
}

// The lengths and the spacing between them, without margins.
Dimension BlockLength(const std::vector<Dimension>& lengths, Dimension spacing)
{
    // There is one gap fewer than lengths: 40, 50 and 60 with spacing 3 give 6 + 150 = 156. At
    // least one length is required, which CalcRowColSizes provides.
    unsigned short total = static_cast<unsigned short>(spacing * (lengths.size() - 1));
    for (Dimension length : lengths)
        total = static_cast<unsigned short>(total + length);
    return total;
}

bool TryRowsCols(Widget w, const std::vector<Widget>& managed, int rows, int cols, Dimension& width,
                 Dimension& height)
{
    // width and height carry the available size in and the resulting size out. A resizable
    // direction fits whatever it needs and is set to the grid's total; a fixed one must be large
    // enough and is left alone, so 200 stays 200 for a grid of 180.
    const ButtonBoxPart& part = Part(w);
    if (Tracing())
        std::printf("   trying %d rows and %d cols\n", rows, cols);
    GridShapeC shape = CalcRowColSizes(w, managed, rows, cols);
    auto totalWidth = static_cast<Dimension>(2 * part.marginWidth +
                                             BlockLength(shape.colWidths, part.colSpacing));
    auto totalHeight = static_cast<Dimension>(2 * part.marginHeight +
                                              BlockLength(shape.rowHeights, part.rowSpacing));
    bool widthFits = part.resizeWidth || width >= totalWidth;
    bool heightFits = part.resizeHeight || height >= totalHeight;
    if (widthFits && part.resizeWidth)
        width = totalWidth;
    if (heightFits && part.resizeHeight)
        height = totalHeight;
    return widthFits && heightFits;
}

int CeilDiv(int a, int b)
{
    // Rounds up, so that the last, partly filled row or column is counted: 7 children in 3 rows
    // need (7 + 2) / 3 = 3 columns. b must be positive.
    return (a + b - 1) / b;
}

// A number of rows and columns.
struct ShapeC {
    int rows;
    int cols;
};

// Tries i = 1, 2 ... rows (byRows; ceil(n / i) columns) or columns (ceil(n
// / i) rows) until the children fit; past the number of children it
// measures the shape past.  Returns the shape taken.
ShapeC FitShape(Widget w, const std::vector<Widget>& managed, bool byRows, ShapeC past,
                Dimension& width, Dimension& height)
{
    // Seven children by rows are tried as 1 by 7, 2 by 4, 3 by 3 and so on, rows first. With no
    // children the loop is skipped and the shape past is measured at once.
    int n = static_cast<int>(managed.size());
    for (int i = 1; i <= n; i++) {
        ShapeC shape = byRows ? ShapeC{i, CeilDiv(n, i)} : ShapeC{CeilDiv(n, i), i};
        if (TryRowsCols(w, managed, shape.rows, shape.cols, width, height))
            return shape;
    }
    // The verdict is ignored because no further shape is left to try; the call is made for the
    // sizes it writes.
    TryRowsCols(w, managed, past.rows, past.cols, width, height);
    return past;
}

void GetPreferredSize(Widget w, Dimension& width, Dimension& height)
{
    const ButtonBoxPart& part = Part(w);
    if (Tracing())
        std::printf("ButtonBox(%s):GetPreferredSize\n", XtName(w));
    std::vector<Widget> managed = ManagedChildren(w);
    int n = std::max(static_cast<int>(managed.size()), 1);
    bool horizontal = part.orientation != XmVERTICAL;
    // With both directions fixed, the current size is the preferred one and no grid is tried.
    width = w->core.width;
    height = w->core.height;
    if (part.resizeWidth && part.resizeHeight) {
        // TryRowsCols replaces both values when both directions may change, so this starting size
        // does not reach the caller. The children form a single row, or a single column in a
        // vertical box.
        width = height = 9999;
        TryRowsCols(w, managed, horizontal ? 1 : n, horizontal ? n : 1, width, height);
    } else if (part.resizeWidth) {
        // The height is fixed, so columns are added until it suffices, which finds the fewest that
        // do. Six children 30 high, with margins and spacing of 3, need 201 in one column and 102
        // in two; a height of 110 gives two.
        FitShape(w, managed, false, {1, n}, width, height);
    } else if (part.resizeHeight) {
        // The mirror case: the width is fixed, and rows are added until the children fit across.
        FitShape(w, managed, true, {n, 1}, width, height);
    }
    if (Tracing())
        std::printf("   preferred size is %d by %d\n", width, height);
}

}  // namespace

namespace {

// ---- Placement

int FirstOffset(unsigned char alignment, int length, int block, int margin)
{
    // For length 200, block 150 and margin 3 the block starts at 3, at 47 for the end, or at 25
    // for the centre. Equal margins cancel out when centring. If the block is longer than the
    // space, the end and centre cases give a negative start.
    switch (alignment) {
    case XmALIGNMENT_BEGINNING:
        return margin;
    case XmALIGNMENT_END:
        return length - block - margin;
    default:
        return (length - block) / 2;
    }
}

void PlaceChildren(Widget w, Dimension width, Dimension height)
{
    ButtonBoxPart& part = Part(w);
    if (Tracing())
        std::printf("ButtonBox(%s):PlaceChildren with size %d by %d\n", XtName(w), width, height);
    std::vector<Widget> managed = ManagedChildren(w);
    int n = std::max(static_cast<int>(managed.size()), 1);
    bool horizontal = part.orientation != XmVERTICAL;
    // width and height are local copies here. FitShape replaces a resizable one with the grid's
    // total, and the offsets and the remembered size below use the result.
    ShapeC chosen = horizontal ? FitShape(w, managed, true, {1, n}, width, height)
                               : FitShape(w, managed, false, {n, 1}, width, height);
    // FitShape returns just the counts, so the chosen grid is measured once more for its column
    // widths and row heights.
    GridShapeC shape = CalcRowColSizes(w, managed, chosen.rows, chosen.cols);
    int x0 = FirstOffset(part.colAlignment, width, BlockLength(shape.colWidths, part.colSpacing),
                         part.marginWidth);
    int y0 = FirstOffset(part.rowAlignment, height, BlockLength(shape.rowHeights, part.rowSpacing),
                         part.marginHeight);
    for (size_t k = 0; k < managed.size(); k++) {
        int row = shape.RowOf(static_cast<int>(k));
        int col = shape.ColOf(static_cast<int>(k));
        // Columns of 40 and 50 with margin and spacing 3 put the third column at 3 + 43 + 53 = 99.
        // Rows add up in the same way.
        int x = x0, y = y0;
        for (int j = 0; j < col; j++)
            x += shape.colWidths[static_cast<size_t>(j)] + part.colSpacing;
        for (int j = 0; j < row; j++)
            y += shape.rowHeights[static_cast<size_t>(j)] + part.rowSpacing;
        Widget child = managed[k];
        // A window cannot be 0 pixels wide or high.
        XmDropSiteStartUpdate(w);
        // The child gets the full size of its cell, not its preferred one, so that buttons in a
        // column are equally wide.
        XmeConfigureObject(child, static_cast<Position>(x), static_cast<Position>(y),
                           std::max<Dimension>(shape.colWidths[static_cast<size_t>(col)], 1),
                           std::max<Dimension>(shape.rowHeights[static_cast<size_t>(row)], 1),
                           child->core.border_width);
        XmDropSiteEndUpdate(w);
    }
    // A later Resize to this same size then needs no new layout.
    part.laidOutWidth = width;
    part.laidOutHeight = height;
}

void Refresh(Widget w)
{
    if (Tracing())
        std::printf("ButtonBox(%s):Refresh\n", XtName(w));
    Dimension width = 0, height = 0;
    GetPreferredSize(w, width, height);
    if (width != w->core.width || height != w->core.height) {
        Dimension offeredWidth = 0, offeredHeight = 0;
        // With XtGeometryAlmost the parent has changed nothing yet and offers a compromise; the
        // second request, with the offered size, accepts it.
        if (XtMakeResizeRequest(w, width, height, &offeredWidth, &offeredHeight) ==
            XtGeometryAlmost) {
            width = offeredWidth;
            height = offeredHeight;
            XtMakeResizeRequest(w, width, height, nullptr, nullptr);
        }
    }
    // The children are placed even when the box keeps its size, since their order or their own
    // sizes may have changed.
    PlaceChildren(w, width, height);
}

// Children in positionIndex order, numbered 1 to n; equal indexes keep
// their order.
void SortChildren(Widget w)
{
    if (Tracing())
        std::printf("ButtonBox(%s):SortChildren\n", XtName(w));
    CompositePart& composite = Composite(w);
    Widget* begin = composite.children;
    Widget* end = begin + composite.num_children;
    bool ordered = true;
    // A sequence already numbered 1 to n is left alone, which spares the sort in the common case.
    for (Cardinal i = 0; i < composite.num_children; i++)
        ordered = ordered && Constraint(begin[i]).positionIndex == static_cast<short>(i + 1);
    if (ordered)
        return;
    // This reorders Xt's own children array in place. Children A, B and C with indexes 2, 5 and 2
    // end up as A, C, B and are then numbered 1, 2, 3.
    std::stable_sort(begin, end, [](Widget a, Widget b) {
        return Constraint(a).positionIndex < Constraint(b).positionIndex;
    });
    for (Cardinal i = 0; i < composite.num_children; i++)
        Constraint(begin[i]).positionIndex = static_cast<short>(i + 1);
}

void Renumber(Widget w)
{
    // The reverse of SortChildren: here the array order is taken as right and the indexes are made
    // to follow it.
    CompositePart& composite = Composite(w);
    for (Cardinal i = 0; i < composite.num_children; i++)
        Constraint(composite.children[i]).positionIndex = static_cast<short>(i + 1);
}

// ---- Methods

void ClassInitialize()
{
    // XmQmotif gets its value at run time, so it cannot stand in the static initializer of the
    // extension.
    baseClassExtension.record_type = XmQmotif;
}

void Initialize(Widget request, Widget created, ArgList, Cardinal*)
{
    ButtonBoxPart& part = Part(created);
    // Xt cannot realize a window of size 0, so a box without a requested size starts at 16 until a
    // layout asks for another.
    if (request->core.width == 0)
        created->core.width = 16;
    if (request->core.height == 0)
        created->core.height = 16;
    // The alignments are unsigned and END is the largest of the three, so one comparison catches
    // an unknown value; it falls back to the resource's default.
    if (part.rowAlignment > XmALIGNMENT_END)
        part.rowAlignment = XmALIGNMENT_BEGINNING;
    if (part.colAlignment > XmALIGNMENT_END)
        part.colAlignment = XmALIGNMENT_CENTER;
    if (part.orientation != XmVERTICAL && part.orientation != XmHORIZONTAL)
        part.orientation = XmHORIZONTAL;
    part.laidOutWidth = part.laidOutHeight = 0;
    part.laidOutOnce = False;
    part.resizeTimer = 0;
}

void Destroy(Widget w)
{
    ButtonBoxPart& part = Part(w);
    // A timer left behind would call ResizeTimeout with a widget that no longer exists.
    if (part.resizeTimer)
        XtRemoveTimeOut(part.resizeTimer);
    part.resizeTimer = 0;
    XtRemoveAllCallbacks(w, XmNresizeCallback);
}

void ResizeTimeout(XtPointer client, XtIntervalId*)
{
    auto w = static_cast<Widget>(client);
    ButtonBoxPart& part = Part(w);
    // The timer has fired and its id is spent. Clearing it before Refresh lets a resize during the
    // layout start a new timer and keeps Destroy from removing an old id.
    part.resizeTimer = 0;
    Refresh(w);
    if (part.resizeCallback) {
        // The callbacks run after the layout and so find the children in their new places. The
        // event is null because a timer, not an X event, leads here.
        XmDrawingAreaCallbackStruct data = {XmCR_RESIZE, nullptr, XtWindow(w)};
        XtCallCallbackList(w, part.resizeCallback, &data);
    }
}

// A burst of resizes is laid out once, when the program is idle again.
void Resize(Widget w)
{
    ButtonBoxPart& part = Part(w);
    if (Tracing())
        std::printf("ButtonBox(%s):Resize\n", XtName(w));
    // The delay of 0 hands the work to the event loop, and a pending timer takes in later resizes,
    // because ResizeTimeout reads the size when it runs.
    if ((w->core.width != part.laidOutWidth || w->core.height != part.laidOutHeight) &&
        !part.resizeTimer)
        part.resizeTimer = XtAppAddTimeOut(XtWidgetToApplicationContext(w), 0, ResizeTimeout, w);
}

void ExposeMethod(Widget w, XEvent* event, Region region)
{
    ButtonBoxPart& part = Part(w);
    // The first layout waits until the box is shown, so children added before that do not cause a
    // layout apiece. SetValues clears the flag to get here again.
    if (!part.laidOutOnce) {
        Refresh(w);
        part.laidOutOnce = True;
    }
    // Gadgets have no windows of their own and receive no expose events, so the box must pass the
    // redraw on.
    XmeRedisplayGadgets(w, event, region);
}

Boolean SetValues(Widget current, Widget request, Widget created, ArgList, Cardinal*)
{
    // A size of 0 cannot be used and is taken as a request to keep the current one.
    if (request->core.width == 0)
        created->core.width = current->core.width;
    if (request->core.height == 0)
        created->core.height = current->core.height;
    if (current->core.width != created->core.width ||
        current->core.height != created->core.height) {
        // The new size is left to the timer that Resize sets, so no redraw is requested from here.
        Resize(created);
        return False;
    }
    const ButtonBoxPart& was = Part(current);
    ButtonBoxPart& now = Part(created);
    bool layoutChanged = was.marginWidth != now.marginWidth ||
                         was.marginHeight != now.marginHeight ||
                         was.resizeWidth != now.resizeWidth ||
                         was.resizeHeight != now.resizeHeight ||
                         was.rowAlignment != now.rowAlignment ||
                         was.colAlignment != now.colAlignment ||
                         was.orientation != now.orientation || was.rowSpacing != now.rowSpacing ||
                         was.colSpacing != now.colSpacing || was.uniformRows != now.uniformRows ||
                         was.uniformCols != now.uniformCols;
    if (!layoutChanged)
        return False;
    // Returning True makes Xt clear a realized window. The expose that follows finds laidOutOnce
    // cleared and runs Refresh with the new settings.
    now.laidOutOnce = False;
    return True;
}

XtGeometryResult QueryGeometry(Widget w, XtWidgetGeometry* proposed, XtWidgetGeometry* answer)
{
    const ButtonBoxPart& part = Part(w);
    Dimension width = 0, height = 0;
    GetPreferredSize(w, width, height);
    // The answer names just the directions in which the box may change its size, though both
    // values are filled in.
    answer->request_mode = 0;
    if (part.resizeWidth)
        answer->request_mode |= CWWidth;
    if (part.resizeHeight)
        answer->request_mode |= CWHeight;
    answer->width = width;
    answer->height = height;
    // A dimension the parent did not propose counts as agreed. With a preferred size of 200 by 50,
    // a proposal of width 200 alone gets Yes and 150 by 40 gets No. 150 by 50 gets Almost, or No
    // if the box already measures 200 by 50.
    bool widthAgrees = !(proposed->request_mode & CWWidth) || proposed->width == width;
    bool heightAgrees = !(proposed->request_mode & CWHeight) || proposed->height == height;
    if (widthAgrees && heightAgrees)
        return XtGeometryYes;
    if (!widthAgrees && !heightAgrees)
        return XtGeometryNo;
    if (width == w->core.width && height == w->core.height)
        return XtGeometryNo;
    return XtGeometryAlmost;
}

XtGeometryResult GeometryManager(Widget child, XtWidgetGeometry* request, XtWidgetGeometry*)
{
    // A query must leave the child untouched, so the answer comes before the fields are written.
    if (request->request_mode & XtCWQueryOnly)
        return XtGeometryYes;
    // A granted request must be stored in the child's fields by the geometry manager. Negative
    // positions and sizes of 0 are passed over, and the current value stays.
    if ((request->request_mode & CWX) && request->x >= 0)
        child->core.x = request->x;
    if ((request->request_mode & CWY) && request->y >= 0)
        child->core.y = request->y;
    if ((request->request_mode & CWWidth) && request->width != 0)
        child->core.width = request->width;
    if ((request->request_mode & CWHeight) && request->height != 0)
        child->core.height = request->height;
    ButtonBoxConstraintPart& constraint = Constraint(child);
    Widget box = XtParent(child);
    // The mark stands for one request: the box has just placed this child, so another layout would
    // be wasted. Otherwise the child's wish leads to a Refresh, which may give it another place or
    // size than it asked for.
    if (constraint.setByBox)
        constraint.setByBox = False;
    else if (Part(box).laidOutOnce)
        Refresh(box);
    return XtGeometryYes;
}

void ChangeManaged(Widget w)
{
    CompositePart& composite = Composite(w);
    bool changed = false;
    for (Cardinal i = 0; i < composite.num_children; i++) {
        Widget child = composite.children[i];
        Boolean managed = IsManagedChild(child) ? True : False;
        // The remembered state shows whether a child was really managed or unmanaged; without such
        // a change neither sort nor layout is needed.
        if (Constraint(child).managed != managed) {
            Constraint(child).managed = managed;
            changed = true;
        }
    }
    if (changed) {
        SortChildren(w);
        if (Part(w).laidOutOnce)
            Refresh(w);
    }
    // Motif's keyboard traversal must learn of the new set of children, also before the first
    // layout.
    XmeNavigChangeManaged(w);
}

void InsertChild(Widget child)
{
    // The superclass enters the child in the array and raises the count, so it has to run first.
    xmManagerClassRec.composite_class.insert_child(child);
    ButtonBoxConstraintPart& constraint = Constraint(child);
    // The count includes the new child: after two others it gets 3. A positive index from the
    // creator is kept and takes effect when SortChildren next runs.
    if (constraint.positionIndex <= 0)
        constraint.positionIndex = static_cast<short>(Composite(XtParent(child)).num_children);
}

void DeleteChild(Widget child)
{
    Widget box = XtParent(child);
    // Read before the superclass takes the child out of the array.
    short index = Constraint(child).positionIndex;
    xmManagerClassRec.composite_class.delete_child(child);
    // The count is now one lower. Of four children, removing the second leaves a gap (2 <= 3) and
    // renumbers the rest; removing the fourth (4 > 3) leaves 1 to 3 in order.
    if (index >= 1 && index <= static_cast<short>(Composite(box).num_children))
        Renumber(box);
}

void ConstraintInitialize(Widget, Widget created, ArgList, Cardinal*)
{
    ButtonBoxConstraintPart& constraint = Constraint(created);
    // Starting as not managed makes ChangeManaged see the child's first managing as a change.
    constraint.managed = False;
    constraint.prefWidth = constraint.prefHeight = 10;
    constraint.setByBox = False;
}

// Moves child to the 1-based place target, the children between shifting
// by one.
void MoveChild(Widget box, Widget child, int target)
{
    CompositePart& composite = Composite(box);
    Widget* begin = composite.children;
    Widget* end = begin + composite.num_children;
    Widget* from = std::find(begin, end, child);
    if (from == end)
        return;
    // target must lie between 1 and the number of children, which ConstraintSetValues ensures;
    // outside that range the rotation would leave the array.
    Widget* to = begin + (target - 1);
    // In A B C D, moving A to place 3 gives B C A D, and moving D to place 2 gives A D B C. The
    // two directions need rotations of different ranges.
    if (from < to)
        std::rotate(from, from + 1, to + 1);
    else if (to < from)
        std::rotate(to, from, from + 1);
    Renumber(box);
}

Boolean ConstraintSetValues(Widget current, Widget, Widget created, ArgList, Cardinal*)
{
    short requested = Constraint(created).positionIndex;
    if (requested == Constraint(current).positionIndex)
        return False;
    Widget box = XtParent(created);
    int count = static_cast<int>(Composite(box).num_children);
    // Out-of-range requests mean the last place: with four children, 0, -1 and 9 become 4, while 2
    // stays 2.
    int target = (requested < 1 || requested >= count) ? count : requested;
    MoveChild(box, created, target);
    // The new order is already stored; a child that is not shown, or a box not yet laid out, needs
    // no placing now.
    if (!XtIsManaged(created) || !Part(box).laidOutOnce)
        return False;
    // Refresh writes the child's new place straight into these fields, so the old one is saved for
    // the comparison.
    XRectangle before = {created->core.x, created->core.y, created->core.width,
                         created->core.height};
    Refresh(box);
    if (before.x == created->core.x && before.y == created->core.y &&
        before.width == created->core.width && before.height == created->core.height)
        return False;
    // XtSetValues will notice the changed geometry and send it to GeometryManager as a request of
    // the child. The mark keeps that from starting a second layout; it is set just when the
    // geometry did change, so that it does not swallow a later, genuine request.
    Constraint(created).setByBox = True;
    return True;
}

}  // namespace
