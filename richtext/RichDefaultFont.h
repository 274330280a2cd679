// Both fonts of a rich text whose resources name none.
#ifndef QRV_RICHTEXT_RICHDEFAULTFONT_H
#define QRV_RICHTEXT_RICHDEFAULTFONT_H

// 9.5 points at the display's resolution (shell/FontSizes.h): the 13-pixel
// fixed font at 96 and 100 dpi, the scalable fixed-width font at 19 pixels
// at 144.  No ISO 8859 name, so that the text's own character set stays
// US-ASCII.
constexpr const char* richDefaultFont = "-misc-fixed-medium-r-normal--*-95-*-*-c-*-iso10646-1";

#endif
