// What an item's pictures are made from: two icon file names, two built-in
// bitmaps or two XPM images.  Items with the same description share one
// record (a folder's rows show one of a few status pictures), so a record
// never changes once made and lives as long as the program.
#ifndef QRV_TOOLKIT_ICONSETC_H
#define QRV_TOOLKIT_ICONSETC_H

#include "foundation/StringC.h"
#include "foundation/XpmDataT.h"
#include "toolkit/XbmDataC.h"

// Where an item's pictures come from.
enum class IconSource { Files = 0, Bitmaps = 1, Xpm = 2 };

class IconSetC {
public:
    IconSource kind = IconSource::Bitmaps;
    StringC largeFile;
    StringC smallFile;
    XbmDataC largeBitmap = {0, 0, nullptr};
    XbmDataC smallBitmap = {0, 0, nullptr};
    XpmDataT largeXpm = nullptr;
    XpmDataT smallXpm = nullptr;

    // The shared record of each kind; a null file name stays null.
    static const IconSetC* Files(const char* large, const char* small);
    static const IconSetC* Bitmaps(const XbmDataC& large, const XbmDataC& small);
    static const IconSetC* Pixmaps(XpmDataT large, XpmDataT small);

private:
    bool SameAs(const IconSetC& other) const;
    static const IconSetC* Shared(const IconSetC& wanted);
};

#endif
