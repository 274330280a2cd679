// Built-in bitmap data in XBM form: the size and the bits, rows padded to
// whole bytes, least significant bit leftmost.  The data is not owned.
#ifndef QRV_TOOLKIT_XBMDATAC_H
#define QRV_TOOLKIT_XBMDATAC_H

struct XbmDataC {
    int width;
    int height;
    const unsigned char* bits;
};

#endif
