// The place-holders that stand for attachments while an external editor or
// spelling checker has the composition's text: " (GRAPHIC n - DO NOT
// MODIFY) ", found again in the edited text even where a blank became a
// line end.
#ifndef QRV_COMPOSE_PLACEHOLDERSCAN_H
#define QRV_COMPOSE_PLACEHOLDERSCAN_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"
#include "foundation/StringListC.h"

#include <vector>

// The format the attachments write while the text is handed out; "%a"
// stands for the attachment's number.
extern const char* const graphicPlaceholderFormat;

// One piece of edited text: text, or the place of attachment number.
struct PlaceholderPieceC {
    StringC text;
    bool placeholder = false;
    long number = -1;  // -1 also for a number too large to read
};

// The edited text cut into text pieces (none empty) and place-holders.
std::vector<PlaceholderPieceC> ScanPlaceholders(const CharSpanC& text);

// What the edited text does with the attachments known by number: the
// pieces to rebuild the body from (a place-holder kept only for the first
// copy of a known number), the numbers found that are unknown or repeat,
// and the known numbers no place-holder names.
struct PlaceholderMatchC {
    std::vector<PlaceholderPieceC> pieces;
    std::vector<long> notFound;
    std::vector<long> missing;
};
PlaceholderMatchC MatchPlaceholders(const CharSpanC& text, const std::vector<long>& known);

// "The graphic attachment: " n " could not be found.\n" and the hint.
StringC GraphicNotFoundText(long number);
// The message for attachments whose place-holders are gone, by label.
StringC GraphicsMissingText(const StringListC& labels);

#endif
