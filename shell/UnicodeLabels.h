// Motif's own widgets (labels, buttons, menus, lists, text fields) draw the
// program's UTF-8 texts once their fonts are client-side fonts: in a UTF-8
// locale, unless the user has chosen fonts of their own, every widget gets
// Xft renditions, which Debian's libXm draws through fontconfig: the text
// font first, then one of the same size for Chinese, Japanese and Korean,
// then one for emoji.
// A rendition draws only from its own font, so a label that shows message
// text is given its text run by run (LabelText), and text fields and
// texts, which draw from one rendition, take the second font, whose Latin
// letters are as wide as the first's.  The program's own views draw with
// core fonts (shell/GlyphFontC.h).
#ifndef QRV_SHELL_UNICODELABELS_H
#define QRV_SHELL_UNICODELABELS_H

#include <Xm/Xm.h>

// Xft and a core font each send a run of text to the server in one
// request, which must stay short: from now on a text field or text of
// display's that draws from one font (not a font set) draws from a font
// set while a line of it is longer than a run may be; LabelText and
// SegmentedText give a label its text in runs short enough.
// UseUnicodeLabels calls this.
void GuardLongLines(Display* display);

// Puts the rendition into the display's resource database; nothing in a
// locale that is not UTF-8, or when the database names fonts for the
// widgets already.  Call before the first widget is made.
void UseUnicodeLabels(Display* display, const char* appName, const char* appClass);

// Text as XmStringCreateLtoR makes it (lines end at "\n", each segment
// has tag), with a line too long for one run cut into several segments,
// each drawn by itself.  The caller frees the string.
XmString SegmentedText(const char* text, const char* tag);

// UTF-8 text as a label string for w (a label, or a message box for its
// message): each run of characters in the first
// Xft rendition of w's render table whose font holds them; a character none
// holds is one replacement mark in the first, and the joiners and selectors
// of emoji sequences are left out.  Where w draws with core fonts the text
// is taken as it is (SegmentedText).  Lines end at "\n".  The caller frees the string.
XmString LabelText(Widget w, const char* utf8);

#endif
