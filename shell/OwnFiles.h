// The installed program's own files (its application defaults, help cards
// and pictures) lie in a data folder at a fixed place relative to the
// folder of the program itself, so an installed tree works under whatever
// prefix it was installed to.  They are searched after every path the
// user or the system names, as a last folder on those paths.
#ifndef QRV_SHELL_OWNFILES_H
#define QRV_SHELL_OWNFILES_H

#include "foundation/StringC.h"

#include <X11/Intrinsic.h>

// The data folder as an X Toolkit search path ("%T" the type, "%N" the
// name); empty when the program runs where there is no such folder, as in
// a build tree.
const StringC& OwnFilesPath();

// The path of the file of that type ("app-defaults", "help", "bitmaps")
// and name in the data folder, the application class when name is null;
// empty when it is not there.
StringC FindOwnFile(Display* display, const char* type, const char* name);

#endif
