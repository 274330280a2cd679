// What a MIME print document needs of its text: which rich format a part
// tree asks for, and plain text made safe for that format, so that markup
// in a message never drives the formatter.
#ifndef QRV_APP_PRINTESCAPE_H
#define QRV_APP_PRINTESCAPE_H

#include "foundation/StringC.h"

class MsgPartC;

// What a print file holds, which picks its mailcap entry.
enum class PrintOutput { Plain = 0, Richtext = 1, Enriched = 2 };

// Whether the tree from part (and, with siblings, part's later siblings)
// holds a text/enriched (text/richtext) part; a multipart/alternative is
// judged by the alternative chosen for printing alone.  False for null.
bool HasEnrichedPart(MsgPartC* part, bool siblings);
bool HasRichtextPart(MsgPartC* part, bool siblings);

// text/enriched (RFC 1896): "<" becomes "<<" and every run of N newlines
// N + 1 newlines, so each line break survives the fill.
void EnrichedEscape(StringC& text);
// text/richtext (RFC 1341): "<" becomes "<lt>" and every newline "<nl>"
// and a newline.
void RichtextEscape(StringC& text);
// The escape of the output type; plain text stays as it is.
void EscapeFor(StringC& text, PrintOutput output);

#endif
