// Both fonts of a rich text whose resources name none.
#ifndef QRV_RICHTEXT_RICHDEFAULTFONT_H
#define QRV_RICHTEXT_RICHDEFAULTFONT_H

// Ten points at the display's resolution (shell/FontSizes.h).
constexpr const char* richDefaultFont = "-misc-fixed-medium-r-normal--*-100-*-*-c-*-iso8859-1";

#endif
