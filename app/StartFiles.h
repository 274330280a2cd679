// The files start-up looks at besides the folders: the resource file made
// on the first start, with the welcome mail it brings, the stored version
// number, and the compositions left in the auto-save directory.
#ifndef QRV_APP_STARTFILES_H
#define QRV_APP_STARTFILES_H

#include "foundation/StringC.h"
#include "foundation/StringListC.h"

// Whether the resource file may be merged into the resource database: only
// a regular file may, since a FIFO would stop the start for ever and a
// device feed it without end.  A file that is there but may not is
// reported, named, with the reason; a missing file is not.
bool ResourceFileMergeable(const StringC& path);
// Makes the resource file, empty and mode 0600, only when no file of that
// name exists; true only when this call made it.  A file that another start
// made a moment ago is left as it is.
bool CreateResourceFile(const StringC& path);
// When QRVWELCOME names a file: hands it to the transport command for the
// user, in the background, and leaves the file in place (it is shared by
// every user).
void MailWelcome(const StringC& userId);
// Whether the stored version text comes before the version in byte order
// (an empty text does).
bool VersionIsOlder(const StringC& stored, const char* version);
// The names of the auto-saved compositions in the expanded
// composeAutoSaveDir: regular files (not links) named "comp." and more; an
// unreadable directory is reported when auto-saving is on, unless it is
// missing.
void ListAutoSaveFiles(StringListC& names);

#endif
