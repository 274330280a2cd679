// Every picture is a folder (blue with an arrow for the in-box, yellow for
// any other) with the marks of its case: a sheet standing out of it and
// its front lit while it is shown, a red mark while it has new mail.
#include "toolkit/FolderPictures.h"

#include "toolkit/ComposedPictureC.h"

#include <vector>

namespace {

// The layers of one size, painted in this order.
struct FolderLayersC {
    PictureLayerC folder, sheet, litFront, arrow, newMail;
};

// clang-format off
const PixelRowC largeFolder[] = {
    {"  .................                         "},
    {"  .ttttttttttttttt.                         ", 4},
    {"............................................"},
    {".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.", 30},
    {"............................................"},
};
const PixelRowC largeSheet[] = {
    {"................................."},
    {".ppppppppppppppppppppppppppppppp.", 7},
};
const PixelRowC largeLitFront[] = {
    {".........................................."},
    {"llllllllllllllllllllllllllllllllllllllllll", 19},
};
const PixelRowC largeArrow[] = {
    {"    ...    ", 7},
    {"..........."},
    {" ......... "},
    {"  .......  "},
    {"   .....   "},
    {"    ...    "},
    {"     .     "},
};
const PixelRowC largeNewMail[] = {
    {"............."},
    {".rrrrrrrrrrr.", 7},
    {"............."},
};

const PixelRowC smallFolder[] = {
    {".......       "},
    {".ttttt.       "},
    {".............."},
    {".bbbbbbbbbbbb.", 9},
    {".............."},
};
const PixelRowC smallSheet[] = {
    {"..........."},
    {".ppppppppp.", 2},
};
const PixelRowC smallLitFront[] = {
    {"............"},
    {"llllllllllll", 6},
};
const PixelRowC smallArrow[] = {
    {" . ", 3},
    {"..."},
    {" . "},
};
const PixelRowC smallNewMail[] = {
    {"......"},
    {".rrrr.", 2},
    {"......"},
};
// clang-format on

const FolderLayersC largeLayers = {
    {2, 7, largeFolder},  {8, 4, largeSheet},    {3, 23, largeLitFront},
    {19, 20, largeArrow}, {35, 0, largeNewMail},
};
const FolderLayersC smallLayers = {
    {1, 2, smallFolder}, {3, 1, smallSheet},    {2, 7, smallLitFront},
    {7, 5, smallArrow},  {10, 0, smallNewMail},
};

const std::vector<PictureColourC> inBoxColours = {
    {'.', "#000000"}, {'b', "#6f8fcf"}, {'l', "#a0b8e8"},
    {'p', "#ffffff"}, {'r', "#e02020"}, {'t', "#5070b0"},
};
const std::vector<PictureColourC> folderColours = {
    {'.', "#000000"}, {'b', "#d8b860"}, {'l', "#f0d890"},
    {'p', "#ffffff"}, {'r', "#e02020"}, {'t', "#b89840"},
};

// The eight cases in table order, from the layers of one size.
class FolderTableC {
public:
    FolderTableC(int size, const FolderLayersC& layers)
    {
        pictures.reserve(8);
        for (unsigned i = 0; i < 8; ++i) {
            bool inBox = i < 4, shown = i & 2, newMail = i & 1;
            std::vector<const PictureLayerC*> marks = {&layers.folder};
            if (shown)
                marks.insert(marks.end(), {&layers.sheet, &layers.litFront});
            if (inBox)
                marks.push_back(&layers.arrow);
            if (newMail)
                marks.push_back(&layers.newMail);
            pictures.emplace_back(size, size, marks, inBox ? inBoxColours : folderColours);
            data[i] = pictures.back().Data();
        }
    }
    const XpmDataT* Data() const { return data; }

private:
    std::vector<ComposedPictureC> pictures;
    XpmDataT data[8] = {};
};

}  // namespace

const XpmDataT* LargeFolderPictures()
{
    static const FolderTableC table(48, largeLayers);
    return table.Data();
}

const XpmDataT* SmallFolderPictures()
{
    static const FolderTableC table(16, smallLayers);
    return table.Data();
}
