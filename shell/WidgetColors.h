// Colouring widgets from resources: insensitive, optional and invalid
// looks.  The screen's white and black pixels are the defaults throughout.
#ifndef QRV_SHELL_WIDGETCOLORS_H
#define QRV_SHELL_WIDGETCOLORS_H

#include <X11/Intrinsic.h>

// Sets the widget's attribute ("background" or "foreground") to its Pixel
// resource of that name.
void SetColorResource(Widget w, const char* attribute, const char* resource, Pixel def);

// Normal or "insensitive..." colours, then the sensitivity.
void SetSensitive(Widget w, bool sensitive);

// "optional..." colours, or the normal ones.
void SetOptionalColors(Widget w, bool optional);

// "invalid..." colours with the keyboard focus, or the normal colours.
// With restoreOnChange the widget's next value change restores the normal
// colours once.
void SetInvalidColors(Widget w, bool invalid, bool restoreOnChange);

#endif
