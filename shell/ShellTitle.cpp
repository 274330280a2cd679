/*
 * Gives a shell its title by two routes: Xt resources, which can be set before the shell has a
 * window, then _NET_WM properties written straight to the window. A null text becomes an empty
 * title.
 */
#include "shell/ShellTitle.h"


#include <X11/Shell.h>
#include <X11/Xatom.h>
#include <Xm/Xm.h>

#include <cstring>

namespace {

bool IsAscii(const char* text)
{
    // Without the cast, where char is signed, the byte 0xC3 would read as -61 and pass for ASCII.
    for (const char* c = text; *c; ++c)
        if (static_cast<unsigned char>(*c) >= 0x80)
            return false;
    return true;
}

void SetProperty(Widget shell, const char* property, const char* text)
{
    Display* display = XtDisplay(shell);
    XChangeProperty(display, XtWindow(shell), XInternAtom(display, property, False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text),
                    static_cast<int>(std::strlen(text)));
}

}  // namespace

void SetShellTitle(Widget shell, const char* utf8, TitleParts parts)
{
    const char* text = utf8 ? utf8 : "";
    Display* display = XtDisplay(shell);
    // ASCII bytes read the same in both encodings, so plain titles can stay STRING.
    Atom encoding = IsAscii(text) ? XA_STRING : XInternAtom(display, "UTF8_STRING", False);
    bool icon = parts == TitleParts::TitleAndIconName;
    if (icon)
        XtVaSetValues(shell, XmNtitle, text, XtNtitleEncoding, encoding, XmNiconName, text,
                      XtNiconNameEncoding, encoding, nullptr);
    else
        XtVaSetValues(shell, XmNtitle, text, XtNtitleEncoding, encoding, nullptr);
    // The properties need a window: a title set before realization gets them only from a later
    // call.
    if (!XtIsRealized(shell))
        return;
    SetProperty(shell, "_NET_WM_NAME", text);
    if (icon)
        SetProperty(shell, "_NET_WM_ICON_NAME", text);
}
