/*
 * Sizes and places the lines of a grid along one direction. PreferredLength adds up the length the
 * visible lines ask for, while FitLines divides a given length among them and sets their
 * positions. Both read maxPref, which the caller must have filled in.
 */
#include "toolkit/GridSizing.h"

#include <algorithm>
#include <cstdint>

static int VisibleCount(const std::vector<GridLineC>& lines)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [](const GridLineC& line) { return line.visible; }));
}

unsigned short PreferredLength(const std::vector<GridLineC>& lines, int margin, int spacing,
                               bool uniform)
{
    int visible = VisibleCount(lines);
    unsigned short length = static_cast<unsigned short>(2 * margin);
    if (visible == 0)
        return length;
    if (uniform) {
        int longest = 0;
        for (const GridLineC& line : lines)
            if (line.visible)
                longest = std::max(longest, line.maxPref);
        return static_cast<unsigned short>(length + visible * longest + spacing * (visible - 1));
    }
    // Each line adds a spacing and the surplus one is taken off at the end: margin 2, spacing 3
    // and lines of 10 and 20 give 4 + 13 + 23 - 3 = 37.
    for (const GridLineC& line : lines)
        if (line.visible)
            length = static_cast<unsigned short>(length + line.maxPref + spacing);
    return static_cast<unsigned short>(length - spacing);
}

// The length left for the resizable lines once the fixed ones took theirs.
static int Remainder(std::vector<GridLineC>& lines, int total, int margin, int spacing,
                     int& resizable, int64_t& prefSum)
{
    int visible = VisibleCount(lines);
    int remainder = total - 2 * margin - spacing * std::max(visible - 1, 0);
    resizable = 0;
    prefSum = 0;
    for (GridLineC& line : lines) {
        if (!line.visible)
            continue;
        if (line.resizable) {
            resizable++;
            prefSum += line.maxPref;
        } else {
            line.size = line.maxPref;
            remainder -= line.maxPref;
        }
    }
    // When the fixed lines need more than total, the result is 0 and not negative.
    return std::max(remainder, 0);
}

void FitLines(std::vector<GridLineC>& lines, int total, int margin, int spacing, bool uniform)
{
    int resizable = 0;
    int64_t prefSum = 0;
    int remainder = Remainder(lines, total, margin, spacing, resizable, prefSum);
    // If this fails, resizable lines keep the size they came with. The test of prefSum also
    // prevents a division by zero.
    if (remainder > 0 && resizable > 0 && (uniform || prefSum != 0)) {
        for (GridLineC& line : lines) {
            if (!line.visible || !line.resizable)
                continue;
            // The product is formed in 64 bits to avoid overflow. Division rounds down: 100 shared
            // by preferences 1 and 2 gives 33 and 66, leaving one unit unused.
            line.size = uniform ? remainder / resizable
                                : static_cast<int>(line.maxPref * int64_t{remainder} / prefSum);
        }
    }
    // Hidden lines take up neither length nor spacing, and their old position remains.
    int position = margin;
    for (GridLineC& line : lines) {
        if (!line.visible)
            continue;
        line.position = position;
        position += line.size + spacing;
    }
}
