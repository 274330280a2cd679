// Paths that depend on the folder settings: a resolved path without the
// automount root, and a new empty folder file with the folder file mode.
#ifndef QRV_MAILSTORE_FOLDERPATHS_H
#define QRV_MAILSTORE_FOLDERPATHS_H

#include "foundation/StringC.h"

// The absolute path with links, "." and ".." resolved and the automount
// root removed from its front; the path unchanged when it cannot be
// resolved.
StringC ResolvePath(const StringC& path);

// Makes an empty file with the folder file mode, and its directory; a file
// that exists is left untouched.
bool MakeFile(const StringC& path);

#endif
