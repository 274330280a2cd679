// Label texts of menu items and buttons, set and read as plain text.
#ifndef QRV_APP_MENULABELS_H
#define QRV_APP_MENULABELS_H

#include "foundation/StringC.h"

#include <X11/Intrinsic.h>

void SetLabelText(Widget w, const char* text);
// The label as one text; empty without one.
StringC LabelText(Widget w);
// The folder a quick-folder button names: its menu's directory, "/" when
// that is not empty and does not end in one (an IMAP server's top level
// "{host}" takes none), and its label.
StringC QuickFolderName(Widget button);

#endif
