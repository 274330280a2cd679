// The toolkit's text field: a Motif text field with the toolkit's key
// bindings.
#ifndef QRV_SHELL_CREATETEXTFIELD_H
#define QRV_SHELL_CREATETEXTFIELD_H

#include <X11/Intrinsic.h>

// Creates the field unmanaged.  The Delete key deletes backwards when the
// field's resource "deleteMeansBackspace" is True; "emacsMode" adds the
// Emacs-style control keys; the field's own "translations" resource then
// overrides both.
Widget CreateTextField(Widget parent, const char* name, ArgList args = nullptr,
                       Cardinal argCount = 0);

#endif
