// The grid box's container widget: a manager that places nothing itself.
// It holds the grid's settings as resources, behaves like a drawing area
// for exposure, resizing and input, answers its parent's geometry query
// with what geometryCallback computes, and refuses every geometry request
// of a child, telling childGeometryCallback what the child asked for, so
// that the owner can lay the whole grid out again.
#ifndef QRV_TOOLKIT_ROWCOL_H
#define QRV_TOOLKIT_ROWCOL_H

#include <X11/Intrinsic.h>

extern WidgetClass rowColWidgetClass;

// Resource names beyond the widget set's own (marginWidth, orientation ...).
#define RcNexposeCallback "exposeCallback"
#define RcNinputCallback "inputCallback"
#define RcNgeometryCallback "geometryCallback"
#define RcNchildGeometryCallback "childGeometryCallback"
#define RcNwidthResizePolicy "widthResizePolicy"
#define RcNheightResizePolicy "heightResizePolicy"
#define RcNrowAlignment "rowAlignment"
#define RcNcolAlignment "colAlignment"
#define RcNrowHeightAdjust "rowHeightAdjust"
#define RcNcolWidthAdjust "colWidthAdjust"
#define RcNallowRowResize "allowRowResize"
#define RcNallowColResize "allowColResize"
#define RcNuniformRows "uniformRows"
#define RcNuniformCols "uniformCols"
#define RcNrowCount "rowCount"
#define RcNcolCount "colCount"
#define RcNrowSpacing "rowSpacing"
#define RcNcolSpacing "colSpacing"

// The representation types of the two converters.  The orientation has a
// type of its own: the widget set's "Orientation" (vertical, horizontal)
// must keep its converter for every other widget.
#define RcRAdjust "Adjust"
#define RcRGridOrientation "GridOrientation"

// Values of rowHeightAdjust and colWidthAdjust, and of orientation.
enum RowColAdjust { RcADJUST_NONE = 0, RcADJUST_EQUAL = 1, RcADJUST_ATTACH = 2 };
enum RowColOrientation { RcROW_MAJOR = 0, RcCOL_MAJOR = 1 };

// The call data of geometryCallback (the owner writes width and height)
// and of childGeometryCallback (the size a child asked for; a dimension it
// did not ask for carries its current value).
struct RowColGeometryCallbackStruct {
    Widget widget;
    Boolean widthRequested;
    Boolean heightRequested;
    Dimension width;
    Dimension height;
};

// Creates the widget unmanaged.
Widget CreateRowCol(Widget parent, const char* name, ArgList args = nullptr, Cardinal argCount = 0);

// The size stored by the widget's last resize; 0 by 0 before the first.
void RowColLastResizeSize(Widget w, Dimension* width, Dimension* height);

// The converters the class registers for the whole application.  Each
// stores a 32-bit value; an unknown word gives a conversion warning naming
// the type and False.
Boolean CvtStringToAdjust(Display* display, XrmValue* args, Cardinal* argCount, XrmValue* from,
                          XrmValue* to, XtPointer* converterData);
Boolean CvtStringToOrientation(Display* display, XrmValue* args, Cardinal* argCount, XrmValue* from,
                               XrmValue* to, XtPointer* converterData);

#endif
