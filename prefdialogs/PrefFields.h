// Small widget helpers the composition and mail-sending dialogs share:
// reading and filling text fields, numbers typed into them, and plain
// labels and toggles made unmanaged for a grid or a form.
#ifndef QRV_PREFDIALOGS_PREFFIELDS_H
#define QRV_PREFDIALOGS_PREFFIELDS_H

#include <X11/Intrinsic.h>

#include <string>

// The text of a text field, untrimmed; empty for none.
std::string FieldText(Widget field);
// The text without the blanks, tabs and newlines around it.
std::string TrimmedText(const std::string& text);
// The decimal number at the start of the field (leading blanks and a sign
// allowed); 0 for an empty field or one that starts otherwise.
int FieldNumber(Widget field);
void SetFieldNumber(Widget field, int value);

Widget MakeLabel(Widget parent, const char* name);
Widget MakeToggle(Widget parent, const char* name);
// Lays the form's children out left to right: the first at the left edge,
// the last reaching the right edge when stretch is set; manages them.
void AttachInRow(Widget* widgets, int count, bool stretch);

#endif
