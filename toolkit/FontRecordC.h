// What the font chooser shows of one X font name (XLFD): its family,
// style, pixel and point size texts and whether it is fixed-width.  The
// fields are numbered after each "-": 1 foundry, 2 family, 3 weight, 4
// slant, 5 setwidth, 6 add-style, 7 pixel size, 8 point size (tenths),
// 9 and 10 resolutions, 11 spacing, 12 average width, 13 registry, 14
// encoding.  A missing field is empty; a name that is no XLFD gives empty
// texts, never a failure.
#ifndef QRV_TOOLKIT_FONTRECORDC_H
#define QRV_TOOLKIT_FONTRECORDC_H

#include "foundation/StringC.h"

class FontRecordC {
public:
    explicit FontRecordC(const char* fontName);

    // Field n (1 to 14) of the name; empty for any other n.
    static StringC Field(const char* fontName, int n);

    StringC name;
    StringC family;     // "family (foundry)", or "family (foundry, registry encoding)"
    StringC style;      // "bold condensed italic" and the like; "-" when empty
    StringC pixelSize;  // field 7 as it is
    StringC pointSize;  // "12" for 120, "12.5" for 125
    bool fixed;         // the spacing is not "p"
};

#endif
