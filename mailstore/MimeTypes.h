// The content types of files, for attaching them: the extension table of
// the user's mime.types file and a guess from a file's name or contents.
//
// The file is MIMETYPES when set, else ".mime.types" in the home
// directory; without MIMETYPES a guess also consults the system's
// /etc/mime.types after the user's file.  Each logical line names a content type and then the
// extensions that have it; "#" starts a comment line.
#ifndef QRV_MAILSTORE_MIMETYPES_H
#define QRV_MAILSTORE_MIMETYPES_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"
#include "foundation/StringDictC.h"

// Brings the table up to date with the file: it is read again whenever the
// file changed since it was last read (identity, size and modification
// time to the nanosecond) or another file is named.  A missing or
// unreadable file leaves the table as it was.  An extension listed twice
// keeps its first type.
void LoadMimeTypes();

// The table, extension to content type, after LoadMimeTypes.
StringDictC& MimeTypes();

// Sets out to a content type for the file, never empty: by the extension
// of its last path component (a few built-in ones first, then the table,
// then the system's table), else by its contents (8-bit bytes that are
// not UTF-8 make it application/octet-stream), else text/plain.
void GuessContentType(const CharSpanC& fileName, StringC& out);

// Sets out to the first extension of the table with that type (case
// ignored), or to the empty text.
void ExtensionForType(const CharSpanC& type, StringC& out);

#endif
