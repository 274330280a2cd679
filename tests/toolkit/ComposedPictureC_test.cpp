// Pictures made from layers: each layer paints over the ones before it,
// blanks keep, "~" clears, rows repeat, what falls outside is dropped.
#include <gtest/gtest.h>

#include "toolkit/ComposedPictureC.h"

#include <string>
#include <vector>

namespace {

// Data() is read as an array of C strings: the header, a line for each colour in use, then the
// pixel rows. The count must not pass their end: "6 4 4 1" has 1 + 4 + 4 = 9.
std::vector<std::string> Lines(const ComposedPictureC& picture, size_t count)
{
    return std::vector<std::string>(picture.Data(), picture.Data() + count);
}

const PixelRowC box[] = {{"kkkk"}, {"kwwk", 2}, {"kkkk"}};
const PictureLayerC boxLayer(1, 0, box);

}  // namespace

TEST(ComposedPictureC, LayersPaintInOrderOverTheBase)
{
    const PixelRowC mark[] = {{"r~"}, {" r"}};
    const PictureLayerC markLayer(3, 2, mark);
    // The mark's "r~" lands on columns 3 and 4 of row 2 and turns " kwwk " into " kwr  ". In row 3
    // its blank keeps the k at column 3.
    ComposedPictureC picture(6, 4, {&boxLayer, &markLayer},
                             {{'k', "#000000"}, {'r', "#e02020"}, {'w', "white"}});
    EXPECT_EQ(Lines(picture, 9),
              (std::vector<std::string>{"6 4 4 1", "  c None", "k c #000000", "r c #e02020",
                                        "w c white", " kkkk ", " kwwk ", " kwr  ", " kkkr "}));
}

TEST(ComposedPictureC, ThePaletteNamesOnlyTheColoursInUse)
{
    const PixelRowC full[] = {{"ab"}, {"ba"}};
    const PictureLayerC fullLayer(0, 0, full);
    // The unused z gets no line, b stays before a as in the list given, and with every pixel
    // painted there is no "None" line either.
    ComposedPictureC picture(2, 2, {&fullLayer}, {{'z', "#123456"}, {'b', "blue"}, {'a', "red"}});
    EXPECT_EQ(Lines(picture, 5),
              (std::vector<std::string>{"2 2 2 1", "b c blue", "a c red", "ab", "ba"}));
}

TEST(ComposedPictureC, PixelsOutsideAndOfNoColourAreLeftOut)
{
    const PictureLayerC offCorner(-1, 1, box);
    ComposedPictureC picture(3, 3, {&offCorner}, {{'w', "white"}});
    EXPECT_EQ(Lines(picture, 6),
              (std::vector<std::string>{"3 3 2 1", "  c None", "w c white", "   ", "   ", "ww "}))
        << "the box's left column is outside, its black has no colour";
}

TEST(ComposedPictureC, AMovedPictureKeepsItsLines)
{
    // Nothing is reserved, so the vector relocates its elements as it grows, and pictures[0] must
    // still have valid line pointers afterwards.
    std::vector<ComposedPictureC> pictures;
    for (int i = 0; i < 20; ++i)
        pictures.emplace_back(6, 4, std::vector<const PictureLayerC*>{&boxLayer},
                              std::vector<PictureColourC>{{'k', "black"}, {'w', "white"}});
    EXPECT_EQ(Lines(pictures[0], 5), (std::vector<std::string>{"6 4 3 1", "  c None", "k c black",
                                                               "w c white", " kkkk "}));
}
