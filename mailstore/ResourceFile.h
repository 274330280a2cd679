// The user's resource file (".quorvelrc" in the home directory unless
// QUORVELRC names another): X resource lines, most of them "Quorvel*", a
// resource name, a colon and the value.  A physical line that ends in an
// unescaped backslash goes on in the next one.  In memory the file is a
// list of logical lines in file order, duplicates allowed; lines of other
// forms (comments, other prefixes) are carried through unchanged.
#ifndef QRV_MAILSTORE_RESOURCEFILE_H
#define QRV_MAILSTORE_RESOURCEFILE_H

#include "foundation/StringC.h"
#include "foundation/StringListC.h"

// QUORVELRC when set and not empty, else the home directory and
// "/.quorvelrc".
StringC ResourceFileName();

// Empties lines and fills it with the logical lines of text: a physical
// line ending in an odd number of backslashes loses that last backslash
// and its line feed and is joined with the next line.  An even number is
// escaped backslashes, the end of a value.  A last line without a line feed
// is a line all the same, and a continued last line ends there.  With
// removeDuplicates a line for a resource that an earlier line sets
// replaces the earlier line's text in place.
void ParseResLines(const CharSpanC& text, StringListC& lines, bool removeDuplicates);

// The first entry that sets the same resource as line (both beginning with
// "*" or "Quorvel*", compared up to and including the first colon), or
// null; a line without such a name part matches nothing.
StringC* FindResLine(StringListC& lines, const StringC& line);

// Rewrites the resource file from the lines, one per physical line; the
// values of the rule resources are broken after their colon and after every
// ";" so that each rule stands on a line of its own (text after the last
// ";" is the last piece).  No line can become more than one resource: a
// line feed in a line is written as the "\n" escape, a NUL is dropped, and
// a final unescaped backslash is escaped.  The new file is written beside
// the old one and renamed over it, so the file is always wholly old or
// wholly new; it keeps its mode (0600 for a new file), and a symbolic link
// has its target replaced.  False, shown to the user with "Could not open
// resource file: " or "Could not write resource file: ", the name and the
// reason, when the file could not be replaced; the old file is then as it
// was.
bool WriteResFile(const StringListC& lines);

// The clean-up before the file is merged at start-up: a file that cannot
// be read is left alone; one that is fine as it is is not rewritten.
// Otherwise the later line for a resource set twice takes the place of the
// earlier, the window-size lines go, lines beginning with "*" get the
// "Quorvel" prefix (when no line has it), "Quorvel**" loses a star, and an
// old "Quorvel*viewDA.font:" becomes "viewDA.fontList:" (when no line sets
// that), and the file is rewritten.
void CleanResFile();

#endif
