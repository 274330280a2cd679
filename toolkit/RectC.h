// The view box's rectangle: corners inclusive, with the size beside them.
#ifndef QRV_TOOLKIT_RECTC_H
#define QRV_TOOLKIT_RECTC_H

struct RectC {
    int x1 = 0;
    int y1 = 0;
    int x2 = -1;
    int y2 = -1;
    int wd = 0;
    int ht = 0;

    RectC() = default;
    RectC(int x, int y, int width, int height)
        : x1(x), y1(y), x2(x + width - 1), y2(y + height - 1), wd(width), ht(height)
    {
    }
};

#endif
