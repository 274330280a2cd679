// The installed program's own folders lie at fixed places relative to the
// folder of the program itself, so an installed tree works under whatever
// prefix it was installed to.
#ifndef QRV_FOUNDATION_PROGRAMFOLDER_H
#define QRV_FOUNDATION_PROGRAMFOLDER_H

#include "foundation/StringC.h"

// The folder at relative (a path from the program's own folder), resolved;
// empty when there is no such folder, as in a build tree.
StringC FolderBesideProgram(const char* relative);

#endif
