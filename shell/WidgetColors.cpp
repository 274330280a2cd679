/*
 * Each state function reads a pair of Pixel resources from the widget, with the screen's white and
 * black as fallback, and sets both colours in one call. No state is kept here, so the last call
 * decides the look and going back to normal means reading the normal pair again.
 */
#include "shell/WidgetColors.h"

#include "shell/Resources.h"

#include <Xm/Xm.h>

static Pixel White(Widget w)
{
    return WhitePixelOfScreen(XtScreenOfObject(w));
}
static Pixel Black(Widget w)
{
    return BlackPixelOfScreen(XtScreenOfObject(w));
}

static void SetColors(Widget w, const char* background, Pixel backgroundDefault,
                      const char* foreground, Pixel foregroundDefault)
{
    Pixel bg = GetPixelResource(w, background, backgroundDefault);
    Pixel fg = GetPixelResource(w, foreground, foregroundDefault);
    XtVaSetValues(w, XmNbackground, bg, XmNforeground, fg, nullptr);
}

void SetColorResource(Widget w, const char* attribute, const char* resource, Pixel def)
{
    XtVaSetValues(w, attribute, GetPixelResource(w, resource, def), nullptr);
}

void SetSensitive(Widget w, bool sensitive)
{
    if (sensitive)
        SetColors(w, "background", White(w), "foreground", Black(w));
    else
        SetColors(w, "insensitiveBackground", White(w), "insensitiveForeground", Black(w));
    XtSetSensitive(w, sensitive);
}

void SetOptionalColors(Widget w, bool optional)
{
    if (optional)
        SetColors(w, "optionalBackground", White(w), "optionalForeground", Black(w));
    else
        SetColors(w, "background", White(w), "foreground", Black(w));
}

static void RestoreColorsCB(Widget w, XtPointer, XtPointer)
{
    // Removing itself first makes this a one-time restore: later value changes leave the colours
    // alone.
    XtRemoveCallback(w, XmNvalueChangedCallback, RestoreColorsCB, nullptr);
    SetInvalidColors(w, false, false);
}

void SetInvalidColors(Widget w, bool invalid, bool restoreOnChange)
{
    if (!invalid) {
        SetColors(w, "background", White(w), "foreground", Black(w));
        return;
    }
    // The fallbacks are swapped here, white on black, so an invalid widget stands out even when no
    // resource names its colours.
    SetColors(w, "invalidBackground", Black(w), "invalidForeground", White(w));
    XmProcessTraversal(w, XmTRAVERSE_CURRENT);
    if (restoreOnChange) {
        // Armed once, however often the widget is marked invalid.
        XtRemoveCallback(w, XmNvalueChangedCallback, RestoreColorsCB, nullptr);
        // The toolkit matches function and client data on removal, so both must stay the same in
        // the add and the two removes.
        XtAddCallback(w, XmNvalueChangedCallback, RestoreColorsCB, nullptr);
    }
}
