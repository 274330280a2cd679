/*
 * Defines a bare Xt widget class that reports a stored preferred size, and helpers that run the
 * event loop, capture windows and load resource defaults. The preferred size lives in the widget's
 * own record, apart from the core width and height. CreateFixedSize fills it, SetPreferredSize
 * changes it, and QueryGeometry reads it whenever a parent asks.
 */
#include "tests/support/FixedSizeWidget.h"

#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>
#include <X11/StringDefs.h>

#include <chrono>
#include <cstdlib>
#include <unistd.h>

namespace {

struct FixedSizePart {
    Dimension preferredWidth, preferredHeight;
};

// The core part must come first, since Xt reaches it through the same pointer that the code here
// casts to this record.
struct FixedSizeRec {
    CorePart core;
    FixedSizePart fixed;
};

struct FixedSizeClassRec {
    CoreClassPart coreClass;
};

XtGeometryResult QueryGeometry(Widget w, XtWidgetGeometry* proposed, XtWidgetGeometry* answer)
{
    const FixedSizePart& part = reinterpret_cast<FixedSizeRec*>(w)->fixed;
    answer->request_mode = CWWidth | CWHeight;
    answer->width = part.preferredWidth;
    answer->height = part.preferredHeight;
    // A dimension the parent left out of its proposal counts as agreed. With 100 by 20 preferred,
    // a proposal of width 100 alone gives Yes; width 80 gives Almost, with 100 by 20 in the
    // answer.
    bool agrees = (!(proposed->request_mode & CWWidth) || proposed->width == answer->width) &&
                  (!(proposed->request_mode & CWHeight) || proposed->height == answer->height);
    return agrees ? XtGeometryYes : XtGeometryAlmost;
}

}  // namespace

static FixedSizeClassRec fixedSizeClassRec = {{
    &widgetClassRec,
    const_cast<char*>("FixedSize"),
    sizeof(FixedSizeRec),
    nullptr,
    nullptr,
    False,
    nullptr,
    nullptr,
    XtInheritRealize,
    nullptr,
    0,
    nullptr,
    0,
    NULLQUARK,
    True,
    True,
    True,
    False,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    XtInheritSetValuesAlmost,
    nullptr,
    nullptr,
    XtVersion,
    nullptr,
    nullptr,
    QueryGeometry,
    nullptr,
    nullptr,
}};

WidgetClass fixedSizeWidgetClass = reinterpret_cast<WidgetClass>(&fixedSizeClassRec);

Widget CreateFixedSize(Widget parent, const char* name, Dimension width, Dimension height)
{
    Arg args[2];
    XtSetArg(args[0], XtNwidth, width);
    XtSetArg(args[1], XtNheight, height);
    Widget w = XtCreateWidget(name, fixedSizeWidgetClass, parent, args, 2);
    // The class has no initialize method or resources for the preferred size, so it must be set
    // here before any query.
    SetPreferredSize(w, width, height);
    return w;
}

// Sends no geometry request: the parent sees the new size when it next queries.
void SetPreferredSize(Widget w, Dimension width, Dimension height)
{
    FixedSizePart& part = reinterpret_cast<FixedSizeRec*>(w)->fixed;
    part.preferredWidth = width;
    part.preferredHeight = height;
}

void SettleEvents(XtAppContext app)
{
    Display* display = nullptr;
    Display** displays = nullptr;
    Cardinal count = 0;
    XtGetDisplays(app, &displays, &count);
    if (count > 0)
        display = displays[0];
    XtFree(reinterpret_cast<char*>(displays));
    if (display)
        XSync(display, False);
    // Handling an event may send requests that cause further events, so each round syncs before
    // looking again.
    while (XtAppPending(app)) {
        XtAppProcessEvent(app, XtIMAll);
        if (display)
            XSync(display, False);
    }
}

void RunEventsFor(XtAppContext app, int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        // XtAppProcessEvent blocks when nothing is pending, which could overrun the deadline.
        if (XtAppPending(app))
            XtAppProcessEvent(app, XtIMAll);
        else
            usleep(2000);
    }
}

void SaveScreenshot(Display* display, const std::string& name, Window window)
{
    const char* dir = std::getenv("QRV_SCREENSHOTS");
    if (!dir || !*dir)
        return;
    XSync(display, False);
    std::string command = "import -display '" + std::string(DisplayString(display)) + "' -window " +
                          (window ? std::to_string(window) : std::string("root")) + " '" + dir +
                          "/" + name + ".png'";
    // A missing screenshot shows in the directory; the test goes on.
    (void)std::system(command.c_str());
}

void MergeProgramDefaults(Display* display)
{
    XrmDatabase db = XrmGetDatabase(display);
    XrmCombineFileDatabase(QRV_APP_DEFAULTS, &db, False);
    // The combine creates a database when db was null, so the display must be given the resulting
    // pointer.
    XrmSetDatabase(display, db);
}
