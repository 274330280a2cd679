// Path names, directory trees and appending one file to another, shared by
// the folders, the index files, the coders and the composition side.
// Failures the user must see are reported as errors (ReportMessage) and the
// call returns false; a text about a failed system call ends with the
// system's error text.  Progress lines go to the standard output at debug
// level 1 and above.
#ifndef QRV_FOUNDATION_FILEUTILS_H
#define QRV_FOUNDATION_FILEUTILS_H

#include "foundation/CharSpanC.h"
#include "foundation/RegularFile.h"
#include "foundation/StringC.h"
#include "foundation/StringListC.h"

#include <cstdio>

// The two switches of AppendLines and CopyFile, as types of their own so
// that a call names what it asks for and the two cannot be swapped.
enum class FinalNewline : bool { Omit = false, Add = true };
enum class FromLines : bool { Copy = false, Escape = true };

// The last component; one trailing "/" is ignored ("/a/b/" gives "b", "/"
// gives the empty text).
CharSpanC BaseName(const CharSpanC& path);
void BaseName(const CharSpanC& path, StringC& name);
// The text before the last "/": "." without one, empty for "/tmp".
CharSpanC DirName(const CharSpanC& path);

// Reports text, the file name, tail, the system's error text for err and
// after as an error.
void ReportFileError(const char* text, const char* name, const char* tail, int err,
                     const char* after = "");

// The path exists (links followed) and is a directory.
bool IsDir(const char* path);

// Reads up to limit bytes of the file, opened with OpenRegularFile, into
// text.  False with errno set when it cannot be opened or read.
bool ReadRegularFile(const char* path, StringC& text, unsigned long limit);

// Makes the directory and any missing parents, each with mode 0700; true
// when the directory exists afterwards.
bool MakeDir(const StringC& path);

// Removes the directory and everything below it.  A symbolic link is
// removed itself, never followed.  Stops at the first failure, leaving the
// rest in place.
bool RemoveDir(const StringC& path);

// Appends every string of the list as it is (each carries its own line
// end), then "\n" when asked, to out or, when out is null, to the named
// file opened for appending.  What was written stays on failure.  A failed
// write is reported with the file's name; with out and no name, errno
// tells the caller, who reports it.
bool AppendLines(const StringListC& lines, const char* fileName, FinalNewline finalNewline,
                 FILE* out = nullptr);

// Appends the input file to the output file (either given as an open
// stream instead, which stays open).  With FromLines::Escape every line
// that begins with "From " gets ">" in front (see NeedsFromEscape); only
// real line starts are tested, however long the lines.
// Without escaping the bytes are copied exactly.  What was written stays on
// failure; a failed write is reported only when outName is not empty, and
// errno tells why either way.
bool CopyFile(const char* inName, const char* outName, FinalNewline finalNewline,
              FromLines fromLines, FILE* in = nullptr, FILE* out = nullptr);

#endif
