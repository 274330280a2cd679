// Writing help cards in the new database format: "[CARD] " name, "[TITLE] "
// title, "[LOCATOR] " locator when there is one, each on a line, then the
// text, which always ends with a line feed (an empty text is one line feed).
#ifndef QRV_TOOLKIT_HELPDBWRITER_H
#define QRV_TOOLKIT_HELPDBWRITER_H

#include "foundation/CharSpanC.h"

#include <cstdio>

// Writes one card block to out; false on a write error, with errno set.
bool WriteHelpCardBlock(FILE* out, const CharSpanC& name, const CharSpanC& title,
                        const CharSpanC& locator, const CharSpanC& text);

#endif
