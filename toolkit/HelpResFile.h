// The help resources of the resource database, and the help-resource file
// the editor saves: three sections (quick help, context help, help button
// cards), each a heading, the database's lines that no edit replaces, a
// dashed line and the edited lines.  Lines beginning with "!" are comments,
// so the file merges into a resource file as it is.
#ifndef QRV_TOOLKIT_HELPRESFILE_H
#define QRV_TOOLKIT_HELPRESFILE_H

#include "toolkit/HelpResWidgetC.h"

#include <X11/Xresource.h>

#include <cstdio>

// Appends each "quickHelp", "contextHelp" and "helpcard" resource of db, by
// its whole resource name, to the list of that resource as one line
// ("key:\tvalue", a line feed in a value written as "\n").
void ReadHelpResources(XrmDatabase db, HelpResEntryListC* lists);

// Writes the section of one resource (0 quick help, 1 context help, 2 help
// cards): its heading, the database's lines that no edit replaces, a dashed
// line and the edits.  False on a write error, with errno set.
bool WriteHelpResSection(FILE* out, int resource, const HelpResEntryListC& database,
                         const HelpResEntryListC& edits);

#endif
