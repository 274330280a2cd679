// Both fonts of a rich text whose resources name none.
#ifndef QRV_RICHTEXT_RICHDEFAULTFONT_H
#define QRV_RICHTEXT_RICHDEFAULTFONT_H

constexpr const char* richDefaultFont = "-misc-fixed-medium-r-normal--13*";

#endif
