/*
 * Tests how edited text is split back into plain pieces and numbered place-holders, and the
 * messages about numbers that do not match. Pieces turns a match into one string, so that a table
 * row can compare the order of the pieces beside the two lists of mismatches.
 */
#include "compose/PlaceholderScan.h"

#include "compose/SendPartC.h"
#include "tests/support/SpanText.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Text pieces in brackets, place-holders as #n.
std::string Pieces(const std::vector<PlaceholderPieceC>& pieces)
{
    std::ostringstream out;
    for (const PlaceholderPieceC& p : pieces) {
        if (!p.placeholder)
            out << "[" << Text(p.text) << "]";
        else
            out << "#" << p.number;
    }
    return out.str();
}

TEST(PlaceholderScan, EditedTexts)
{
    std::string one = Text(PlaceholderText(graphicPlaceholderFormat, 1));
    EXPECT_EQ(one, " (GRAPHIC 1 - DO NOT MODIFY) ");
    // With 1 known and 7 in the text, 7 is not found and 1 is missing. A known number is used up
    // by its first place-holder, so a second copy counts as not found. A number too large to hold
    // is reported as -1.
    struct Case {
        std::string text;
        std::vector<long> known;
        const char* pieces;
        std::vector<long> notFound, missing;
    } cases[] = {
        {"a" + one + "b", {1}, "[a ]#1[ b]", {}, {}},
        {"a (GRAPHIC\n12 -\nDO NOT\nMODIFY) b", {12}, "[a ]#12[ b]", {}, {}},
        {"x (GRAPHIC 7 - DO NOT MODIFY)", {1}, "[x ]", {7}, {1}},
        {one + one, {1}, "[ ]#1[   ]", {1}, {}},
        {"no place-holders", {1, 2}, "[no place-holders]", {}, {1, 2}},
        {"(GRAPHIC 99999999999999999999999 - DO NOT MODIFY)", {}, "", {-1}, {}},
        {"(GRAPHIC x - DO NOT MODIFY)", {}, "[(GRAPHIC x - DO NOT MODIFY)]", {}, {}},
    };
    for (const Case& c : cases) {
        PlaceholderMatchC match = MatchPlaceholders(CharSpanC(c.text.data(), c.text.size()),
                                                    c.known);
        EXPECT_EQ(Pieces(match.pieces), c.pieces) << c.text;
        EXPECT_EQ(match.notFound, c.notFound) << c.text;
        EXPECT_EQ(match.missing, c.missing) << c.text;
    }
}

TEST(PlaceholderScan, Messages)
{
    EXPECT_EQ(Text(GraphicNotFoundText(7)),
              "The graphic attachment: 7 could not be found.\nPerhaps the address was modified by "
              "accident.");
    // One missing name is set into a singular sentence, two make a list with a line for each.
    StringListC one, two;
    one.Append("a.gif");
    two.Append("a.gif");
    two.Append("b.ps");
    EXPECT_EQ(
        Text(GraphicsMissingText(one)),
        "The graphic attachment: a.gif\nis missing from the modified text and will be deleted.\n");
    EXPECT_EQ(Text(GraphicsMissingText(two)),
              "The following graphic attachments are missing from\nthe modified text and will be "
              "deleted:\n\na.gif\nb.ps\n");
}

}  // namespace
