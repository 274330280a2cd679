// The text widgets of the system: every Motif text field and text area is
// made here, so that each gets the same key bindings, and long texts are
// put into them without a heap copy.
//
// Bindings, installed in this order over the widget set's own: the Delete
// key deletes forward, or backward when the widget's subresource
// "deleteMeansBackspace" (class "XmTextField" or "XmText") is True; with
// "emacsMode" True the Emacs-style control and Meta keys follow; last, the
// widget's "translations" text, when not empty: "#override ..." overrides,
// "#augment ..." augments, any other text replaces the whole table.
// A key that types a control character other than tab and newline
// inserts nothing.
#ifndef QRV_SHELL_CREATETEXTFIELD_H
#define QRV_SHELL_CREATETEXTFIELD_H

#include "foundation/CharSpanC.h"
#include "foundation/StringListC.h"

#include <X11/Intrinsic.h>

// Each creates the widget unmanaged with the arguments and returns it;
// CreateScrolledText returns the text widget inside its scrolled window.
Widget CreateTextField(Widget parent, const char* name, ArgList args = nullptr,
                       Cardinal argCount = 0);
Widget CreateText(Widget parent, const char* name, ArgList args = nullptr, Cardinal argCount = 0);
Widget CreateScrolledText(Widget parent, const char* name, ArgList args = nullptr,
                          Cardinal argCount = 0);

// Replaces the value of a text field or text area by exactly the bytes of
// text.  A long text that is not NUL-terminated goes through a private
// temporary file; when that fails it is put in in pieces.
void TextSetString(Widget w, CharSpanC text);
// Inserts text at pos; the same transfer as TextSetString.  Empty: nothing.
void TextInsert(Widget w, long pos, CharSpanC text);

// The value becomes the lines joined by newlines (none after the last).
void TextSetLines(Widget w, const StringListC& lines);
// Appends the value's lines to the list: runs of newlines separate lines
// (empty lines are dropped) and a newline after a backslash does not.
void TextGetLines(Widget w, StringListC& lines);

#endif
