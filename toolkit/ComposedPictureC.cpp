/*
 * Paints layers onto a grid of characters and turns the result into XPM lines. The constructor
 * runs PaintLayer for each layer in the given order, then ColourLines, which both cleans the grid
 * and yields the colour table. Header, colours and rows are gathered in texts, and lines points
 * into them.
 */
#include "toolkit/ComposedPictureC.h"

#include <algorithm>
#include <cstring>

namespace {

using CanvasT = std::vector<std::string>;

void Paint(CanvasT& canvas, int x, int y, char pixel)
{
    // The test of y comes before canvas[0], so a canvas without rows is never indexed.
    if (pixel == ' ' || y < 0 || y >= static_cast<int>(canvas.size()) || x < 0 ||
        x >= static_cast<int>(canvas[0].size()))
        return;
    canvas[static_cast<size_t>(y)][static_cast<size_t>(x)] = pixel == '~' ? ' ' : pixel;
}

void PaintLayer(CanvasT& canvas, const PictureLayerC& layer)
{
    int y = layer.y;
    for (size_t r = 0; r < layer.count; ++r) {
        const PixelRowC& row = layer.rows[r];
        size_t width = std::strlen(row.pixels);
        // y runs on through repeats and rows: a layer at y 2 whose first row stands 3 times puts
        // its second row at 5.
        for (int n = 0; n < row.times; ++n, ++y) {
            for (size_t dx = 0; dx < width; ++dx)
                Paint(canvas, layer.x + static_cast<int>(dx), y, row.pixels[dx]);
        }
    }
}

const PictureColourC* ColourOf(const std::vector<PictureColourC>& palette, char key)
{
    for (const PictureColourC& colour : palette) {
        if (colour.key == key)
            return &colour;
    }
    return nullptr;
}

// Pixels of no colour become transparent; answers the colour lines.
std::vector<std::string> ColourLines(CanvasT& canvas, const std::vector<PictureColourC>& palette)
{
    std::vector<bool> used(palette.size(), false);
    bool clear = false;
    for (std::string& row : canvas) {
        for (char& pixel : row) {
            const PictureColourC* colour = pixel == ' ' ? nullptr : ColourOf(palette, pixel);
            // The distance from the palette's start is the colour's index.
            if (colour)
                used[static_cast<size_t>(colour - palette.data())] = true;
            else
                pixel = ' ';
            clear = clear || !colour;
        }
    }
    std::vector<std::string> lines;
    if (clear)
        lines.emplace_back("  c None");
    for (size_t i = 0; i < palette.size(); ++i) {
        if (used[i])
            lines.push_back(std::string(1, palette[i].key) + " c " + palette[i].colour);
    }
    return lines;
}

}  // namespace

ComposedPictureC::ComposedPictureC(int width, int height,
                                   const std::vector<const PictureLayerC*>& layers,
                                   const std::vector<PictureColourC>& palette)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    CanvasT canvas(static_cast<size_t>(height), std::string(static_cast<size_t>(width), ' '));
    for (const PictureLayerC* layer : layers)
        PaintLayer(canvas, *layer);
    std::vector<std::string> colours = ColourLines(canvas, palette);
    // The XPM header: width, height, number of colours, characters per pixel. A 16 by 16 picture
    // with two colours and transparency gives "16 16 3 1".
    texts.push_back(std::to_string(width) + " " + std::to_string(height) + " " +
                    std::to_string(colours.size()) + " 1");
    texts.insert(texts.end(), colours.begin(), colours.end());
    texts.insert(texts.end(), canvas.begin(), canvas.end());
    // Taken only once texts is complete, because growth of the vector would move the strings and
    // leave these pointers dangling.
    for (const std::string& text : texts)
        lines.push_back(text.c_str());
}
