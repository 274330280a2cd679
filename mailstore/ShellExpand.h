// Shell syntax in folder names and file settings: a leading "+" or "=" for
// the folder directory, and "~", "$VARIABLE" and wildcards.
//
// Names reach this from the user and from outside as well (a copy folder
// named after an address, a server's listing), so the expansion never runs
// anything: command substitution ($(...) and backquotes) and parameter
// forms that would assign to the environment are refused, and a refused or
// failed expansion leaves the name as it was given.  Only names holding one
// of "$", "*", "?", "~", "^", "!" or a backquote are expanded at all; IMAP
// names ("{server}mailbox", and the others of ImapNames.h) never are.
#ifndef QRV_MAILSTORE_SHELLEXPAND_H
#define QRV_MAILSTORE_SHELLEXPAND_H

#include "foundation/StringC.h"
#include "foundation/StringListC.h"

// Expands the name in place; the words of the result are joined by single
// blanks, or only the first is kept when firstWordOnly is set.
void ShellExpand(StringC& name, bool firstWordOnly = false);

// Expands every entry; an entry whose expansion differs is replaced by the
// words of its expansion.
void ShellExpandList(StringListC& list);

#endif
