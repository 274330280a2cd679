// A built-in picture in XPM form made from layers: a base and the marks
// painted over it in order, coloured from a palette.  The looks of an icon
// (shown, new mail, a MIME message) differ by their marks, so each mark is
// drawn once and every look is composed when the program first asks.
//
// In a layer a blank keeps what lies below and "~" makes the pixel
// transparent; any other character paints the palette's colour of it.
// Pixels outside the picture are dropped, and a character the palette
// does not name is transparent.  The colour table lists only the colours
// the picture uses, transparency ("None") first.
#ifndef QRV_TOOLKIT_COMPOSEDPICTUREC_H
#define QRV_TOOLKIT_COMPOSEDPICTUREC_H

#include "foundation/XpmDataT.h"

#include <cstddef>
#include <string>
#include <vector>

// One row of a layer's pixels, standing times rows high.
struct PixelRowC {
    const char* pixels;
    int times = 1;
};

// Rows of pixels with their top left corner at x, y of the picture.
struct PictureLayerC {
    template <size_t N>
    constexpr PictureLayerC(int x, int y, const PixelRowC (&rows)[N])
        : x(x), y(y), rows(rows), count(N)
    {
    }
    int x, y;
    const PixelRowC* rows;
    size_t count;
};

// What a layer's character paints: an XPM colour ("#e02020", "black").
struct PictureColourC {
    char key;
    const char* colour;
};

class ComposedPictureC {
public:
    ComposedPictureC(int width, int height, const std::vector<const PictureLayerC*>& layers,
                     const std::vector<PictureColourC>& palette);
    // The lines point into the texts, which a move leaves where they are.
    ComposedPictureC(ComposedPictureC&&) = default;
    ComposedPictureC(const ComposedPictureC&) = delete;
    ComposedPictureC& operator=(const ComposedPictureC&) = delete;

    XpmDataT Data() const { return lines.data(); }

private:
    std::vector<std::string> texts;  // the header, the colours, the rows
    std::vector<const char*> lines;
};

#endif
