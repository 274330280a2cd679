// Paths that depend on the folder settings: a resolved path without the
// automount root, and a new empty folder file with the folder file mode.
#ifndef QRV_MAILSTORE_FOLDERPATHS_H
#define QRV_MAILSTORE_FOLDERPATHS_H

#include "foundation/StringC.h"

// The absolute path with links, "." and ".." resolved and the automount
// root removed from its front; the path unchanged when it cannot be
// resolved.
StringC ResolvePath(const StringC& path);

// Whether MakeFile makes a missing directory of the path: a folder's
// directory is made, a file the user saves to goes only where the user's
// directories are.
enum class MissingDirs { Make, Refuse };

// Makes an empty file with the folder file mode, and with Make its
// directory; a file that exists is left untouched.  False, shown to the
// user, when the file cannot be made.
bool MakeFile(const StringC& path, MissingDirs dirs);
bool MakeFile(const StringC& path);  // MissingDirs::Make

#endif
