// Motif's own widgets (labels, buttons, menus, lists, text fields) draw the
// program's UTF-8 texts once their fonts are client-side fonts: in a UTF-8
// locale, unless the user has chosen fonts of their own, every widget gets
// one Xft rendition, which Debian's libXm draws through fontconfig.  The
// program's own views draw with core fonts (shell/GlyphFontC.h).
#ifndef QRV_SHELL_UNICODELABELS_H
#define QRV_SHELL_UNICODELABELS_H

#include <X11/Xlib.h>

// Puts the rendition into the display's resource database; nothing in a
// locale that is not UTF-8, or when the database names fonts for the
// widgets already.  Call before the first widget is made.
void UseUnicodeLabels(Display* display, const char* appName, const char* appClass);

#endif
