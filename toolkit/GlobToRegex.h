// The file chooser's filter: a shell file-name pattern as a regular
// expression of the system's engine, to be matched anchored at the start of
// a name.  "*" stands for any text, "?" for one character, a bracket
// expression ("[a-c]", "[!x]") for one character of its set; a backslash
// makes the next character plain.  Every other character stands for
// itself: "*.c++" matches "main.c++" and nothing else.
#ifndef QRV_TOOLKIT_GLOBTOREGEX_H
#define QRV_TOOLKIT_GLOBTOREGEX_H

#include "foundation/StringC.h"

// The pattern, ending in "$" so that a match covers the whole name.
StringC GlobToRegex(const StringC& glob);

#endif
