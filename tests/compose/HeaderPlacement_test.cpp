/*
 * Checks where n form fields go when a line may hold at most m of them. Places flattens the
 * computed edges into one string per case, so a single comparison covers the count, the order and
 * all four edges of the fields.
 */
#include "compose/HeaderPlacement.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

std::string Places(int n, int m)
{
    std::ostringstream out;
    for (const FormPlaceC& p : HeaderFormPlaces(n, m))
        out << p.left << "-" << p.right << "/" << p.top << "-" << p.bottom << " ";
    return out.str();
}

TEST(HeaderPlacement, TableOfRowsAndFieldsPerLine)
{
    // Rows are filled evenly with the longer ones first: 5 fields at 4 per line need two rows, so
    // 3 stand above 2.
    struct Case {
        int n, m;
        const char* places;
    } cases[] = {
        {2, 5, "0-49/0-100 51-100/0-100 "},
        {3, 2, "0-49/0-49 51-100/0-49 0-100/51-100 "},
        {3, 4, "0-33/0-100 34-66/0-100 67-100/0-100 "},
        {4, 3, "0-49/0-49 51-100/0-49 0-49/51-100 51-100/51-100 "},
        {4, 4, "0-24/0-100 26-49/0-100 51-74/0-100 76-100/0-100 "},
        {5, 2, "0-49/0-33 51-100/0-33 0-49/34-66 51-100/34-66 0-100/67-100 "},
        {5, 4, "0-33/0-49 34-66/0-49 67-100/0-49 0-49/51-100 51-100/51-100 "},
        {5, 5, "0-20/0-100 21-40/0-100 41-60/0-100 61-80/0-100 81-100/0-100 "},
        {6, 2, "0-49/0-33 51-100/0-33 0-49/34-66 51-100/34-66 0-49/67-100 51-100/67-100 "},
        {6, 5, "0-33/0-49 34-66/0-49 67-100/0-49 0-33/51-100 34-66/51-100 67-100/51-100 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Places(c.n, c.m), c.places) << c.n << " " << c.m;
}

}  // namespace
