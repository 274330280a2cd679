// The input method opens when a text first needs it, not with the first
// window: the toolkit opens it when it realizes the first shell, and in a
// UTF-8 locale that reads the locale's whole compose table (some 5,700
// lines), a fifth of the start-up of a small folder.  Until then the
// toolkit's opening finds a method name no server answers to and fails at
// once; the first text that takes the focus or registers puts the user's
// own modifiers back and opens the method, and every text registers again
// when it takes the focus, so the texts made before get their input
// context too.  Typing, dead keys and compose sequences work as before.
#ifndef QRV_SHELL_INPUTMETHODONFOCUS_H
#define QRV_SHELL_INPUTMETHODONFOCUS_H

#include <X11/Intrinsic.h>

// Before the application realizes its first shell.
void DeferInputMethod(XtAppContext context);
// Opens the input method when it is still deferred, then registers w with
// it (a widget already registered stays as it is).
void RegisterWithInputMethod(Widget w);

#endif
