// The header block at the front of a text (the enclosed message of a
// message/partial piece) as a list of header lines.
#ifndef QRV_CONTENT_PARSEHEADERLINES_H
#define QRV_CONTENT_PARSEHEADERLINES_H

#include "foundation/CharSpanC.h"

class HeaderC;

// Parses the lines up to the empty line that ends the block, the first
// line that is text (see StartsText) or the end of the text; a line that
// begins with a blank or tab continues the one before (appended without
// its newline).  Null for an empty text or one that begins with the empty
// line or with text.  Afterwards text holds what follows the block's empty
// line, or the text from its first line on.  Iterative: a block of any
// length costs no call depth.
HeaderC* ParseHeaderLines(CharSpanC& text);

#endif
