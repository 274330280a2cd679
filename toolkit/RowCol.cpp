/*
 * Defines a Motif widget class through a static class record whose method slots Xt calls.
 * Resizing, exposure and input are passed to the owner's callbacks in drawing area form, while
 * size questions from the parent and from children go out through two geometry callbacks. The
 * layout settings are only stored and compared here; computing a layout from them is left to the
 * callbacks. The resize state in the instance record stops Resize from entering itself and
 * remembers the size it last reported.
 */
#include "toolkit/RowCol.h"

#include "shell/ManagerClassExtension.h"
#include "shell/XtText.h"

#include <Xm/BaseClassP.h>
#include <Xm/DrawingA.h>
#include <Xm/ManagerP.h>
#include <Xm/TransltnsP.h>
#include <Xm/XmP.h>

#include <strings.h>

// Exported by the widget set but declared in none of its installed headers.
extern "C" {
// No header checks these prototypes, so they have to match the library's own definitions, C
// linkage included.
Boolean _XmShellIsExclusive(Widget w);
XmNavigability _XmGetNavigability(Widget w);
unsigned char _XmGetFocusPolicy(Widget w);
}

namespace {

// The instance fields this class adds. All but the last three are filled from the resource table,
// so a field's type and the size given in its table entry must change together.
struct RowColPart {
    Dimension marginWidth, marginHeight;
    XtCallbackList resizeCallback, exposeCallback, inputCallback, geometryCallback,
        childGeometryCallback;
    unsigned char widthResizePolicy, heightResizePolicy;
    unsigned char rowAlignment, colAlignment;
    int rowHeightAdjust, colWidthAdjust;
    int orientation;
    Boolean allowRowResize, allowColResize;
    Boolean uniformRows, uniformCols;
    int rowCount, colCount;
    Dimension rowSpacing, colSpacing;
    Boolean inResize;
    Dimension lastResizeWidth, lastResizeHeight;
};

// The parts follow the superclass chain from Core to XmManager, because each superclass reaches
// its own fields at a fixed offset. New fields belong in RowColPart, at the end.
struct RowColRec {
    CorePart core;
    CompositePart composite;
    ConstraintPart constraint;
    XmManagerPart manager;
    RowColPart rowCol;
};

// Xt allocates this record for each child. The manager's part must stay first, since the
// superclass reads it there.
struct RowColConstraintRec {
    XmManagerConstraintPart manager;
    Dimension first, second;
};

struct RowColClassPart {
    XtPointer extension;
};

// The class record obeys the same order as the instance record: the superclass parts first, the
// class's own part last.
struct RowColClassRec {
    CoreClassPart coreClass;
    CompositeClassPart compositeClass;
    ConstraintClassPart constraintClass;
    XmManagerClassPart managerClass;
    RowColClassPart rowColClass;
};

// The cast is unchecked, so the widget must be of this class or a subclass of it.
RowColPart& Part(Widget w)
{
    return reinterpret_cast<RowColRec*>(w)->rowCol;
}

#define OFFSET(field) XtOffsetOf(RowColRec, rowCol.field)

// With XmRImmediate the last member is the default value itself rather than its address. The
// defaults describe a grid of one row and one column with margins of 10 and no spacing. The table
// is not const because Xt rewrites resource lists in place when it initializes the class.
XtResource resources[] = {
    {XtText(XmNmarginWidth), XtText(XmCMarginWidth), XtText(XmRHorizontalDimension),
     sizeof(Dimension), OFFSET(marginWidth), XtText(XmRImmediate), (XtPointer)10},
    {XtText(XmNmarginHeight), XtText(XmCMarginHeight), XtText(XmRVerticalDimension),
     sizeof(Dimension), OFFSET(marginHeight), XtText(XmRImmediate), (XtPointer)10},
    {XtText(XmNresizeCallback), XtText(XmCCallback), XtText(XmRCallback), sizeof(XtCallbackList),
     OFFSET(resizeCallback), XtText(XmRImmediate), nullptr},
    {XtText(RcNexposeCallback), XtText(XmCCallback), XtText(XmRCallback), sizeof(XtCallbackList),
     OFFSET(exposeCallback), XtText(XmRImmediate), nullptr},
    {XtText(RcNinputCallback), XtText(XmCCallback), XtText(XmRCallback), sizeof(XtCallbackList),
     OFFSET(inputCallback), XtText(XmRImmediate), nullptr},
    {XtText(RcNgeometryCallback), XtText(XmCCallback), XtText(XmRCallback), sizeof(XtCallbackList),
     OFFSET(geometryCallback), XtText(XmRImmediate), nullptr},
    {XtText(RcNchildGeometryCallback), XtText(XmCCallback), XtText(XmRCallback),
     sizeof(XtCallbackList), OFFSET(childGeometryCallback), XtText(XmRImmediate), nullptr},
    {XtText(RcNwidthResizePolicy), XtText("WidthResizePolicy"), XtText(XmRResizePolicy),
     sizeof(unsigned char), OFFSET(widthResizePolicy), XtText(XmRImmediate),
     (XtPointer)XmRESIZE_ANY},
    {XtText(RcNheightResizePolicy), XtText("HeightResizePolicy"), XtText(XmRResizePolicy),
     sizeof(unsigned char), OFFSET(heightResizePolicy), XtText(XmRImmediate),
     (XtPointer)XmRESIZE_ANY},
    {XtText(RcNrowAlignment), XtText("RowAlignment"), XtText(XmRAlignment), sizeof(unsigned char),
     OFFSET(rowAlignment), XtText(XmRImmediate), (XtPointer)XmALIGNMENT_CENTER},
    {XtText(RcNcolAlignment), XtText("ColAlignment"), XtText(XmRAlignment), sizeof(unsigned char),
     OFFSET(colAlignment), XtText(XmRImmediate), (XtPointer)XmALIGNMENT_CENTER},
    {XtText(RcNrowHeightAdjust), XtText("RowHeightAdjust"), XtText(RcRAdjust), sizeof(int),
     OFFSET(rowHeightAdjust), XtText(XmRImmediate), (XtPointer)RcADJUST_NONE},
    {XtText(RcNcolWidthAdjust), XtText("ColWidthAdjust"), XtText(RcRAdjust), sizeof(int),
     OFFSET(colWidthAdjust), XtText(XmRImmediate), (XtPointer)RcADJUST_NONE},
    {XtText(RcNallowRowResize), XtText("AllowRowResize"), XtText(XmRBoolean), sizeof(Boolean),
     OFFSET(allowRowResize), XtText(XmRImmediate), (XtPointer)True},
    {XtText(RcNallowColResize), XtText("AllowColResize"), XtText(XmRBoolean), sizeof(Boolean),
     OFFSET(allowColResize), XtText(XmRImmediate), (XtPointer)True},
    {XtText(XmNorientation), XtText(XmCOrientation), XtText(RcRGridOrientation), sizeof(int),
     OFFSET(orientation), XtText(XmRImmediate), (XtPointer)RcROW_MAJOR},
    {XtText(RcNrowCount), XtText("RowCount"), XtText(XmRInt), sizeof(int), OFFSET(rowCount),
     XtText(XmRImmediate), (XtPointer)1},
    {XtText(RcNcolCount), XtText("ColCount"), XtText(XmRInt), sizeof(int), OFFSET(colCount),
     XtText(XmRImmediate), (XtPointer)1},
    {XtText(RcNuniformRows), XtText("UniformRows"), XtText(XmRBoolean), sizeof(Boolean),
     OFFSET(uniformRows), XtText(XmRImmediate), (XtPointer)False},
    {XtText(RcNuniformCols), XtText("UniformCols"), XtText(XmRBoolean), sizeof(Boolean),
     OFFSET(uniformCols), XtText(XmRImmediate), (XtPointer)False},
    {XtText(RcNrowSpacing), XtText("RowSpacing"), XtText(XmRDimension), sizeof(Dimension),
     OFFSET(rowSpacing), XtText(XmRImmediate), (XtPointer)0},
    {XtText(RcNcolSpacing), XtText("ColSpacing"), XtText(XmRDimension), sizeof(Dimension),
     OFFSET(colSpacing), XtText(XmRImmediate), (XtPointer)0},
};

// Lets the margins be set and read in the widget's unit type: Motif converts to pixels on the way
// in and back from pixels on the way out, so the stored fields are always in pixels.
XmSyntheticResource syntheticResources[] = {
    {XtText(XmNmarginWidth), sizeof(Dimension), OFFSET(marginWidth), XmeFromHorizontalPixels,
     XmeToHorizontalPixels},
    {XtText(XmNmarginHeight), sizeof(Dimension), OFFSET(marginHeight), XmeFromVerticalPixels,
     XmeToVerticalPixels},
};

#undef OFFSET

// ---- Converters

struct WordValueC {
    const char* word;
    int value;
};

// Each value has three spellings, and ConvertWord ignores case, so "Adjust_Equal" gives
// RcADJUST_EQUAL as well.
const WordValueC adjustWords[] = {
    {"none", RcADJUST_NONE},
    {"adjustnone", RcADJUST_NONE},
    {"adjust_none", RcADJUST_NONE},
    {"equal", RcADJUST_EQUAL},
    {"adjustequal", RcADJUST_EQUAL},
    {"adjust_equal", RcADJUST_EQUAL},
    {"attach", RcADJUST_ATTACH},
    {"adjustattach", RcADJUST_ATTACH},
    {"adjust_attach", RcADJUST_ATTACH},
};

const WordValueC orientationWords[] = {
    {"row", RcROW_MAJOR}, {"rowmajor", RcROW_MAJOR}, {"row_major", RcROW_MAJOR},
    {"col", RcCOL_MAJOR}, {"colmajor", RcCOL_MAJOR}, {"col_major", RcCOL_MAJOR},
};

// Shared body of both converters, following Xt's rules for the target: a null address asks the
// converter to supply the storage, otherwise the caller's buffer is filled if it is large enough.
// The table length is a template parameter, so the loop needs no end marker in the table.
template <size_t N>
Boolean ConvertWord(Display* display, const WordValueC (&words)[N], const char* typeName,
                    XrmValue* from, XrmValue* to)
{
    const char* text = from->addr ? static_cast<const char*>(from->addr) : "";
    for (const WordValueC& entry : words) {
        if (strcasecmp(text, entry.word) != 0)
            continue;
        // Static because its address is handed out and must stay valid after the return. The next
        // conversion through the same instance overwrites it, so the value has to be copied before
        // then.
        static int cell;
        if (!to->addr) {
            cell = entry.value;
            to->addr = reinterpret_cast<XPointer>(&cell);
        } else if (to->size >= sizeof(int)) {
            *reinterpret_cast<int*>(to->addr) = entry.value;
        } else {
            // A buffer that is too small is answered with the size needed and False. No warning is
            // given here, since the word itself was understood.
            to->size = sizeof(int);
            return False;
        }
        to->size = sizeof(int);
        return True;
    }
    // Reached only when no word matched. On False, Xt falls back to the resource's default.
    XtDisplayStringConversionWarning(display, XtText(text), XtText(typeName));
    return False;
}

// ---- Methods

void ClassInitialize();
void ClassPartInitialize(WidgetClass wc);
void Initialize(Widget request, Widget created, ArgList args, Cardinal* argCount);
void Resize(Widget w);
void ExposeMethod(Widget w, XEvent* event, Region region);
Boolean SetValues(Widget current, Widget request, Widget created, ArgList args, Cardinal* argCount);
XtGeometryResult QueryGeometry(Widget w, XtWidgetGeometry* proposed, XtWidgetGeometry* answer);
XtGeometryResult GeometryManager(Widget child, XtWidgetGeometry* request, XtWidgetGeometry* reply);
void ChangeManaged(Widget w);
void ConstraintInitialize(Widget request, Widget created, ArgList args, Cardinal* argCount);
void DrawingAreaInput(Widget w, XEvent* event, String* params, Cardinal* paramCount);
XmNavigability WidgetNavigable(Widget w);

// The drawing area translations used in the class record call this action by name, so the name
// must stay as it is; the function behind it is this class's own.
XtActionsRec actions[] = {
    {XtText("DrawingAreaInput"), DrawingAreaInput},
};

// Hands WidgetNavigable to Motif's keyboard traversal. The record is not complete until
// ClassInitialize has set its record type.
XmBaseClassExtRec baseClassExtension = ManagerClassExtension(WidgetNavigable);

}  // namespace

// The members are positional, so their order must follow the Xt and Motif class structures
// exactly. The superclass is XmManager, not the drawing area, from which only the translation
// tables are borrowed. XtInherit and XmInherit entries are replaced by the superclass's methods
// during class initialization, while a null means that this class adds nothing in that slot.
static RowColClassRec rowColClassRec = {
    {
        // core
        reinterpret_cast<WidgetClass>(&xmManagerClassRec),
        XtText("RowCol"),
        sizeof(RowColRec),
        ClassInitialize,
        ClassPartInitialize,
        False,
        Initialize,
        nullptr,
        XtInheritRealize,
        actions,
        XtNumber(actions),
        resources,
        XtNumber(resources),
        NULLQUARK,
        True,  // compress motion
        XtExposeCompressMaximal | XtExposeGraphicsExposeMerged,
        True,   // compress enter/leave
        False,  // visible interest
        nullptr,
        Resize,
        ExposeMethod,
        SetValues,
        nullptr,
        XtInheritSetValuesAlmost,
        nullptr,
        nullptr,
        XtVersion,
        nullptr,
        const_cast<char*>(_XmDrawingA_defaultTranslations),
        QueryGeometry,
        nullptr,
        reinterpret_cast<XtPointer>(&baseClassExtension),
    },
    {
        // composite
        GeometryManager,
        ChangeManaged,
        XtInheritInsertChild,
        XtInheritDeleteChild,
        nullptr,
    },
    {
        // constraint
        nullptr,
        0,
        sizeof(RowColConstraintRec),
        ConstraintInitialize,
        nullptr,
        nullptr,
        nullptr,
    },
    {
        // manager
        const_cast<char*>(_XmDrawingA_traversalTranslations),
        syntheticResources,
        XtNumber(syntheticResources),
        nullptr,
        0,
        XmInheritParentProcess,
        nullptr,
    },
    {nullptr},
};

WidgetClass rowColWidgetClass = reinterpret_cast<WidgetClass>(&rowColClassRec);

Boolean CvtStringToAdjust(Display* display, XrmValue*, Cardinal*, XrmValue* from, XrmValue* to,
                          XtPointer*)
{
    return ConvertWord(display, adjustWords, RcRAdjust, from, to);
}

// The warning names the word users know, not the private type.
Boolean CvtStringToOrientation(Display* display, XrmValue*, Cardinal*, XrmValue* from, XrmValue* to,
                               XtPointer*)
{
    return ConvertWord(display, orientationWords, "Orientation", from, to);
}

namespace {

// Xt runs this once, before the first widget of the class has its resources converted, so the two
// converters are registered in time. The record type is set here because XmQmotif is a variable
// and not a constant, and this method runs ahead of the class part initialization.
void ClassInitialize()
{
    baseClassExtension.record_type = XmQmotif;
    XtSetTypeConverter(XmRString, RcRAdjust, CvtStringToAdjust, nullptr, 0, XtCacheAll, nullptr);
    XtSetTypeConverter(XmRString, RcRGridOrientation, CvtStringToOrientation, nullptr, 0,
                       XtCacheAll, nullptr);
}

// Sets the bit that XmIsDrawingArea tests, so Motif treats the widget as a drawing area although
// its superclass is XmManager. Xt also calls this for each subclass, which thus gets the bit too.
void ClassPartInitialize(WidgetClass wc)
{
    _XmFastSubclassInit(wc, XmDRAWING_AREA_BIT);
}

// Xt has already filled the resource fields by now; only the state that no resource covers is left
// to set.
void Initialize(Widget, Widget created, ArgList, Cardinal*)
{
    RowColPart& part = Part(created);
    part.inResize = False;
    part.lastResizeWidth = 0;
    part.lastResizeHeight = 0;
}

// Passes the data as a drawing area's callback structure, so callbacks written for XmDrawingArea
// can be used unchanged. The event is null for a resize.
void CallDrawingAreaCallbacks(Widget w, XtCallbackList list, int reason, XEvent* event,
                              Window window)
{
    if (!list)
        return;
    XmDrawingAreaCallbackStruct data = {reason, event, window};
    XtCallCallbackList(w, list, &data);
}

// Reports a new size to the owner. The size is stored before the callbacks run, so they can
// already ask for it with RowColLastResizeSize.
void Resize(Widget w)
{
    RowColPart& part = Part(w);
    // A callback that resizes the widget would otherwise recurse. The nested call is dropped
    // whole: entered at 300 by 200, with a callback that makes the widget 320 wide, the stored
    // size stays 300 by 200.
    if (part.inResize)
        return;
    part.inResize = True;
    part.lastResizeWidth = w->core.width;
    part.lastResizeHeight = w->core.height;
    CallDrawingAreaCallbacks(w, part.resizeCallback, XmCR_RESIZE, nullptr, XtWindow(w));
    part.inResize = False;
}

void ExposeMethod(Widget w, XEvent* event, Region region)
{
    Window window = XtIsWidget(w) ? XtWindow(w) : XtWindow(XtParent(w));
    CallDrawingAreaCallbacks(w, Part(w).exposeCallback, XmCR_EXPOSE, event, window);
    // Gadgets have no window and get no exposure of their own, so the manager must pass it on.
    // Doing so after the callbacks puts them on top of what the owner drew.
    XmeRedisplayGadgets(w, event, region);
}

// Xt passes the real widget as created and a copy of its old state as current. Returning True
// makes Xt clear and redraw the window; it does not run the resize callbacks.
Boolean SetValues(Widget current, Widget, Widget created, ArgList, Cardinal*)
{
    if (current->core.width != created->core.width ||
        current->core.height != created->core.height) {
        // A new size goes to the owner through the resize callbacks, and no redraw is requested
        // even if other settings changed in the same call.
        Resize(created);
        return False;
    }
    const RowColPart& was = Part(current);
    const RowColPart& now = Part(created);
    return was.marginWidth != now.marginWidth || was.marginHeight != now.marginHeight ||
           was.widthResizePolicy != now.widthResizePolicy ||
           was.heightResizePolicy != now.heightResizePolicy ||
           was.rowAlignment != now.rowAlignment || was.colAlignment != now.colAlignment ||
           was.rowHeightAdjust != now.rowHeightAdjust || was.colWidthAdjust != now.colWidthAdjust ||
           was.orientation != now.orientation || was.allowRowResize != now.allowRowResize ||
           was.allowColResize != now.allowColResize || was.uniformRows != now.uniformRows ||
           was.uniformCols != now.uniformCols || was.rowCount != now.rowCount ||
           was.colCount != now.colCount || was.rowSpacing != now.rowSpacing ||
           was.colSpacing != now.colSpacing;
}

// Lets the owner compute the preferred size and grades it against the parent's proposal. If the
// parent proposes width 200 alone and the callback writes 200 by 120, the answer is Yes. If it
// writes 240 by 120, the answer is No when the widget already has that size and Almost otherwise.
XtGeometryResult QueryGeometry(Widget w, XtWidgetGeometry* proposed, XtWidgetGeometry* answer)
{
    *answer = *proposed;
    // A dimension the parent did not propose is copied as it stands and means nothing; the two
    // flags tell the callback which ones count.
    RowColGeometryCallbackStruct data = {w, (proposed->request_mode & CWWidth) != 0,
                                         (proposed->request_mode & CWHeight) != 0, proposed->width,
                                         proposed->height};
    XtCallCallbackList(w, Part(w).geometryCallback, &data);
    answer->width = data.width;
    answer->height = data.height;
    answer->request_mode = CWWidth | CWHeight;
    bool widthAgrees = !data.widthRequested || proposed->width == data.width;
    bool heightAgrees = !data.heightRequested || proposed->height == data.height;
    if (widthAgrees && heightAgrees)
        return XtGeometryYes;
    if (data.width == w->core.width && data.height == w->core.height)
        return XtGeometryNo;
    return XtGeometryAlmost;
}

// Every path answers No, so a child never gets its size from this reply; the callback only tells
// the owner of the wish. A child 80 by 20 that asks for width 100 is reported as 100 by 20.
// Requests for position, border or stacking alone are refused without a callback.
XtGeometryResult GeometryManager(Widget child, XtWidgetGeometry* request, XtWidgetGeometry*)
{
    // A query must have no side effects, so the owner is not told of it.
    if (request->request_mode & XtCWQueryOnly)
        return XtGeometryNo;
    if (request->request_mode & (CWWidth | CWHeight)) {
        bool width = (request->request_mode & CWWidth) != 0;
        bool height = (request->request_mode & CWHeight) != 0;
        RowColGeometryCallbackStruct data = {child, width, height,
                                             width ? request->width : child->core.width,
                                             height ? request->height : child->core.height};
        XtCallCallbackList(XtParent(child), Part(XtParent(child)).childGeometryCallback, &data);
    }
    return XtGeometryNo;
}

void ChangeManaged(Widget w)
{
    // Only keyboard navigation is brought up to date. Managing or unmanaging a child neither
    // places anything nor calls the owner back.
    XmeNavigChangeManaged(w);
}

void ConstraintInitialize(Widget, Widget created, ArgList, Cardinal*)
{
    // The constraint record belongs to the child, though this class defines its layout.
    auto* record = reinterpret_cast<RowColConstraintRec*>(created->core.constraints);
    record->first = 0;
    record->second = 0;
}

// Tells whether the event's position lies on a gadget child. Each kind of event keeps its
// coordinates in a different member of the union, so the type decides which to read; other types
// count as no hit.
bool OnGadget(Widget w, XEvent* event)
{
    Position x = 0, y = 0;
    switch (event->type) {
    case ButtonPress:
    case ButtonRelease:
        x = event->xbutton.x;
        y = event->xbutton.y;
        break;
    case MotionNotify:
        x = event->xmotion.x;
        y = event->xmotion.y;
        break;
    case KeyPress:
    case KeyRelease:
        x = event->xkey.x;
        y = event->xkey.y;
        break;
    default:
        return false;
    }
    return XmObjectAtPoint(w, x, y) != nullptr;
}

// Input the owner handles itself: pointer and key events that no gadget
// child takes.  With explicit focus, keys belong to the focused child.
void DrawingAreaInput(Widget w, XEvent* event, String*, Cardinal*)
{
    bool key = event->type == KeyPress || event->type == KeyRelease;
    bool pointer = event->type == ButtonPress || event->type == ButtonRelease ||
                   event->type == MotionNotify;
    if (!key && !pointer)
        return;
    if (OnGadget(w, event))
        return;
    // The child count includes unmanaged children, so a single child of any kind keeps keys from
    // the owner under explicit focus. Without children the keys still reach the input callbacks.
    if (key && _XmGetFocusPolicy(w) == XmEXPLICIT &&
        reinterpret_cast<CompositeWidget>(w)->composite.num_children != 0)
        return;
    CallDrawingAreaCallbacks(w, Part(w).inputCallback, XmCR_INPUT, event, XtWindow(w));
}

// Sticky and exclusive groups always count. A plain tab group counts only while the shell is not
// in exclusive mode, in which Motif ignores such groups.
bool TabGroupHere(Widget w)
{
    XmNavigationType type = reinterpret_cast<XmManagerWidget>(w)->manager.navigation_type;
    return type == XmSTICKY_TAB_GROUP || type == XmEXCLUSIVE_TAB_GROUP ||
           (type == XmTAB_GROUP && !_XmShellIsExclusive(w));
}

// Tells Motif's traversal where focus may go. An insensitive widget, or one with traversal off,
// closes off its children as well. One navigable child is enough to send focus on to the
// descendants; without one the widget takes focus itself, so a grid with no such child can still
// be reached by keyboard.
XmNavigability WidgetNavigable(Widget w)
{
    if (!XtIsSensitive(w) || !reinterpret_cast<XmManagerWidget>(w)->manager.traversal_on)
        return XmNOT_NAVIGABLE;
    auto* composite = reinterpret_cast<CompositeWidget>(w);
    for (Cardinal i = 0; i < composite->composite.num_children; i++) {
        if (_XmGetNavigability(composite->composite.children[i]) != XmNOT_NAVIGABLE)
            return TabGroupHere(w) ? XmDESCENDANTS_TAB_NAVIGABLE : XmDESCENDANTS_NAVIGABLE;
    }
    return TabGroupHere(w) ? XmTAB_NAVIGABLE : XmCONTROL_NAVIGABLE;
}

}  // namespace

Widget CreateRowCol(Widget parent, const char* name, ArgList args, Cardinal argCount)
{
    return XtCreateWidget(name, rowColWidgetClass, parent, args, argCount);
}

// Reads what Resize stored, which may differ from the current size if a callback changed the
// widget during the resize.
void RowColLastResizeSize(Widget w, Dimension* width, Dimension* height)
{
    *width = Part(w).lastResizeWidth;
    *height = Part(w).lastResizeHeight;
}
