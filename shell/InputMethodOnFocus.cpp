#include "shell/InputMethodOnFocus.h"

#include <X11/Xlib.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/XmIm.h>

#include <cstring>

namespace {

// No input method server registers this name, so opening it reads nothing.
const char deferredModifiers[] = "@im=quorvel-on-first-focus";
bool deferred = false;

bool IsEditableText(Widget w)
{
    if (XmIsTextField(w))
        return XmTextFieldGetEditable(w);
    return XmIsText(w) && XmTextGetEditable(w);
}

// Runs before every action; the texts' focusIn is the one that matters.
void BeforeAction(Widget w, XtPointer, String action, XEvent*, String*, Cardinal*)
{
    if (std::strcmp(action, "focusIn") == 0 && IsEditableText(w))
        RegisterWithInputMethod(w);
}

}  // namespace

void DeferInputMethod(XtAppContext context)
{
    if (deferred || !XSetLocaleModifiers(deferredModifiers))
        return;
    deferred = true;
    XtAppAddActionHook(context, BeforeAction, nullptr);
}

void RegisterWithInputMethod(Widget w)
{
    if (deferred) {
        deferred = false;
        // The record of the failed opening goes, so the next registration
        // opens the method with the modifiers the user's locale set up.
        XmImCloseXIM(w);
        XSetLocaleModifiers("");
    }
    XmImRegister(w, 0);
}
