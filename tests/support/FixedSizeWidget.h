// A test widget whose geometry query answers a size the test sets, so that
// layouts built on preferred sizes give exact figures, plus the few X
// helpers the layout tests share.
#ifndef QRV_TESTS_SUPPORT_FIXEDSIZEWIDGET_H
#define QRV_TESTS_SUPPORT_FIXEDSIZEWIDGET_H

#include <X11/Intrinsic.h>

#include <string>

extern WidgetClass fixedSizeWidgetClass;

// Created unmanaged, preferring width by height.
Widget CreateFixedSize(Widget parent, const char* name, Dimension width, Dimension height);
// Changes the answer of later geometry queries.
void SetPreferredSize(Widget w, Dimension width, Dimension height);

// Processes every pending event, timer and input until the program is idle.
void SettleEvents(XtAppContext app);
// Processes events for about ms milliseconds.
void RunEventsFor(XtAppContext app, int ms);
// Saves the window (None: the whole screen) as a PNG in QRV_SCREENSHOTS (a
// directory), when that is set; nothing otherwise.
void SaveScreenshot(Display* display, const std::string& name, Window window = None);

// Merges the program's application-defaults file into the display's
// resource database, under what is already there, so that windows made
// afterwards get their labels and sizes.
void MergeProgramDefaults(Display* display);

#endif
