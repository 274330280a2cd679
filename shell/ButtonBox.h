// The button box: a manager that lines up its managed children in a grid of
// equal rows and columns, each child as wide as its column and as high as
// its row.  It looks for the fewest rows (horizontal orientation) or
// columns (vertical) that fit its size, or for its natural size where it
// may choose its own width (resizeWidth) or height (resizeHeight).  Each
// child's constraint positionIndex (1-based; -1, 0 or too large: last)
// orders the children; after every change they carry the indexes 1 to n.
#ifndef QRV_SHELL_BUTTONBOX_H
#define QRV_SHELL_BUTTONBOX_H

#include <X11/Intrinsic.h>

extern WidgetClass buttonBoxWidgetClass;

// Resource names beyond the widget set's own (marginWidth, orientation,
// resizeWidth, resizeHeight, positionIndex, resizeCallback).
#define BbNrowAlignment "rowAlignment"
#define BbNcolAlignment "colAlignment"
#define BbNrowSpacing "rowSpacing"
#define BbNcolSpacing "colSpacing"
#define BbNuniformRows "uniformRows"
#define BbNuniformCols "uniformCols"

// Creates the widget unmanaged.  resizeCallback is called, with the
// drawing-area call data of reason resize, after the box laid itself out
// again following a resize.
Widget CreateButtonBox(Widget parent, const char* name, ArgList args = nullptr,
                       Cardinal argCount = 0);

#endif
