// Whether built-in XPM data draws what an XPM file draws: the same size
// and, on the test's X server, the same pixel and the same shape at every
// point.  The files keep pictures as the program drew them before their
// data was composed from layers.
#ifndef QRV_TESTS_SUPPORT_SAMEPICTURE_H
#define QRV_TESTS_SUPPORT_SAMEPICTURE_H

#include "foundation/XpmDataT.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/xpm.h>

#include <string>

namespace samepicture {

// The images of both, or null ones with the reader's status.
struct DrawnC {
    XImage* image = nullptr;
    XImage* shape = nullptr;
    int status = XpmSuccess;
    ~DrawnC()
    {
        if (image)
            XDestroyImage(image);
        if (shape)
            XDestroyImage(shape);
    }
};

inline Display* TestDisplay()
{
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

// The first point where the two differ, or empty.
inline std::string FirstDifference(XImage* a, XImage* b, const char* what)
{
    if (!a || !b)
        return a == b ? "" : std::string("only one has a ") + what;
    if (a->width != b->width || a->height != b->height)
        return std::string(what) + " sizes differ";
    for (int y = 0; y < a->height; ++y) {
        for (int x = 0; x < a->width; ++x) {
            if (XGetPixel(a, x, y) != XGetPixel(b, x, y))
                return std::string(what) + " differs at " + std::to_string(x) + ", " +
                       std::to_string(y);
        }
    }
    return "";
}

}  // namespace samepicture

inline ::testing::AssertionResult DrawsLikeFile(XpmDataT data, const std::string& file)
{
    using namespace samepicture;
    Display* display = TestDisplay();
    if (!display)
        return ::testing::AssertionFailure() << "no display";
    DrawnC made, kept;
    made.status = XpmCreateImageFromData(display, const_cast<char**>(data), &made.image,
                                         &made.shape, nullptr);
    kept.status = XpmReadFileToImage(display, file.c_str(), &kept.image, &kept.shape, nullptr);
    if (made.status != XpmSuccess || kept.status != XpmSuccess)
        return ::testing::AssertionFailure()
               << "data status " << made.status << ", " << file << " status " << kept.status;
    std::string difference = FirstDifference(made.image, kept.image, "picture");
    if (difference.empty())
        difference = FirstDifference(made.shape, kept.shape, "shape");
    if (!difference.empty())
        return ::testing::AssertionFailure() << file << ": " << difference;
    return ::testing::AssertionSuccess();
}

#endif
