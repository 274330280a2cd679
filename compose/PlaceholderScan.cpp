/*
 * Finds the numbered place-holders in edited text and compares them with the numbers handed out.
 * ScanPlaceholders cuts the text into pieces in order; MatchPlaceholders works on those pieces,
 * keeps or drops each place-holder and records the differences, which the two message functions
 * put into words. The pattern is one static object, so its match ranges must be read before the
 * next search.
 */
#include "compose/PlaceholderScan.h"

#include "foundation/RegexC.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

const char* const graphicPlaceholderFormat = " (GRAPHIC %a - DO NOT MODIFY) ";

namespace {

RegexC& PlaceholderPattern()
{
    // Each blank of the place-holder may have become a line end.
    static RegexC pattern("(GRAPHIC[ \n]\\([0-9]+\\)[ \n]-[ \n]DO[ \n]NOT[ \n]MODIFY)");
    return pattern;
}

long NumberOf(const CharSpanC& digits)
{
    // strtol needs a terminated string, which a span into the middle of a text is not.
    StringC text(digits);
    errno = 0;
    long n = std::strtol(text.data, nullptr, 10);
    // The pattern admits digits without a sign, so -1 cannot be a number that was read.
    return errno == ERANGE ? -1 : n;
}

void AddText(std::vector<PlaceholderPieceC>& pieces, const CharSpanC& text)
{
    if (!text.length)
        return;
    // Text on both sides of a dropped place-holder is joined into one piece this way.
    if (!pieces.empty() && !pieces.back().placeholder)
        pieces.back().text += text;
    else
        pieces.push_back({StringC(text), false, -1});
}

}  // namespace

std::vector<PlaceholderPieceC> ScanPlaceholders(const CharSpanC& text)
{
    std::vector<PlaceholderPieceC> pieces;
    RegexC& pattern = PlaceholderPattern();
    unsigned pos = 0;
    while (pos < text.length) {
        int at = pattern.Search(text, static_cast<int>(pos));
        if (at < 0)
            break;
        IndexRangeC whole = pattern[0];
        IndexRangeC digits = pattern[1];
        // The blanks outside the parentheses are not part of the match and stay in the
        // neighbouring text pieces.
        AddText(pieces, text(pos, static_cast<unsigned>(at) - pos));
        pieces.push_back({StringC(), true, NumberOf(text(digits.firstIndex, digits.length))});
        pos = static_cast<unsigned>(whole.firstIndex + whole.length);
    }
    AddText(pieces, text(pos, text.length - pos));
    return pieces;
}

PlaceholderMatchC MatchPlaceholders(const CharSpanC& text, const std::vector<long>& known)
{
    PlaceholderMatchC match;
    // Numbers are struck off as they are found: known 1 and 2 with place-holders 2, 2 and 7 keeps
    // the first 2, puts 2 and 7 in notFound and leaves 1 in missing.
    std::vector<long> left = known;
    for (PlaceholderPieceC& piece : ScanPlaceholders(text)) {
        if (!piece.placeholder) {
            AddText(match.pieces, piece.text);
            continue;
        }
        auto it = piece.number < 0 ? left.end() : std::find(left.begin(), left.end(), piece.number);
        if (it == left.end()) {
            match.notFound.push_back(piece.number);
            continue;
        }
        left.erase(it);
        match.pieces.push_back(piece);
    }
    match.missing = left;
    return match;
}

StringC GraphicNotFoundText(long number)
{
    StringC text("The graphic attachment: ");
    text += number;
    text += " could not be found.\n";
    text += "Perhaps the address was modified by accident.";
    return text;
}

StringC GraphicsMissingText(const StringListC& labels)
{
    StringC text;
    if (labels.count == 1) {
        text = "The graphic attachment: ";
        text += *labels[0];
        text += "\nis missing from the modified text and will be deleted.\n";
        return text;
    }
    text = "The following graphic attachments are missing from";
    text += "\nthe modified text and will be deleted:\n\n";
    for (unsigned i = 0; i < labels.count; ++i) {
        text += *labels[i];
        text += "\n";
    }
    return text;
}
