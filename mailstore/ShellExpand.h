// Shell syntax in folder names and file settings: a leading "+" or "=" for
// the folder directory, and "~", "~user", "$VARIABLE", "${VARIABLE}" and
// wildcards; and the short form of a folder path for display.
//
// Names reach this from the user and from outside as well (a copy folder
// named after an address, a server's listing), so the expansion runs no
// shell and nothing else: command substitution ($(...) and backquotes),
// unquoted "|&;<>(){}" and line ends, unbalanced quotes and parameter forms
// that would assign to the environment are refused, and a refused or failed
// expansion leaves the name as it was given (after the "+" or "=").  Only
// names holding one of "$", "*", "?", "~", "^", "!" or a backquote are
// expanded at all.  IMAP names are expanded by listing the server's
// mailboxes.  Names taken from a listing are names, never patterns: callers
// open them as they are.
#ifndef QRV_MAILSTORE_SHELLEXPAND_H
#define QRV_MAILSTORE_SHELLEXPAND_H

#include "foundation/StringC.h"
#include "foundation/StringListC.h"

// Called once by the program's entry.  The expansion needs no shell, so
// there is nothing to start; it stays the one place to prepare for it.
void InitShellExpand();

// Expands the name in place; the words of the result are joined by single
// blanks, or only the first is kept when firstWordOnly is set.
void ShellExpand(StringC& name, bool firstWordOnly = false);

// Expands every entry; an entry whose expansion differs is replaced by the
// words of its expansion.
void ShellExpandList(StringListC& list);

// One name the user typed, expanded into the names it stands for: a
// pattern may stand for several, but blanks and tabs in the name belong to
// it ("~/My File" is one file).  Same refusals as ShellExpand: a refused
// name, or one without anything to expand, is the one result (after a
// "+" or "=").  IMAP names are expanded as by ShellExpandList.
void ShellExpandName(const StringC& name, StringListC& names);

// The first word of the expansion; a name that begins with none of "/",
// "./", "../" and "{" and is no IMAP name is put under directory (the
// folder directory when null) and "/".
void ExpandFolderName(StringC& name, const char* directory = nullptr);

// The display form of a folder path: "+" for the folder directory at its
// front (also where that is reached through links), "." for the current
// directory, and an IMAP name on the default server without its server
// when only IMAP is in use.  Only a leading directory is shortened, once.
void AbbreviateFolderName(StringC& path);

// A piece of a folder name made from outside text (a sender's or a
// recipient's address): blanks, tabs, commas, quotes, control characters,
// "/" and every character that would start an expansion or end the name's
// word ("$*?~^!`{}()[]<>|&;\\") become "_", and a leading "." gets a "_"
// before it, so the piece names exactly one file of its directory.
StringC SafeFolderNamePart(const CharSpanC& text);

#endif
