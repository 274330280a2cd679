// A built-in picture in XPM form: the lines of an XPM file as C strings.
// Only the toolkit turns one into a pixmap; lower layers pass them around.
#ifndef QRV_FOUNDATION_XPMDATAT_H
#define QRV_FOUNDATION_XPMDATAT_H

typedef const char* const* XpmDataT;

#endif
