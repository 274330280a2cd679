// The flashing of a found item, shared by the item views: the item is
// drawn findBlinkCount times with the opposite look, findBlinkInterval
// milliseconds apart, then redrawn with its own look.  Starting another
// flash ends the running one.
#ifndef QRV_TOOLKIT_ITEMFLASHERC_H
#define QRV_TOOLKIT_ITEMFLASHERC_H

#include <X11/Intrinsic.h>

#include <functional>

class VBoxC;
class VItemC;

class ItemFlasherC {
public:
    // draw paints the item selected or not; redraw paints it as it is.
    using DrawFn = std::function<void(VItemC* item, bool selectedLook)>;
    using RedrawFn = std::function<void(VItemC* item)>;

    ItemFlasherC(VBoxC* box, DrawFn draw, RedrawFn redraw);
    ~ItemFlasherC() { Stop(); }
    ItemFlasherC(const ItemFlasherC&) = delete;
    ItemFlasherC& operator=(const ItemFlasherC&) = delete;

    // The caller has scrolled the item into view.
    void Start(VItemC* item);
    // Ends a flash without drawing.
    void Stop();
    // Ends the flash when it is the item's (the item goes).
    void Forget(VItemC* item);
    VItemC* Item() const { return item; }

private:
    VBoxC* box;
    DrawFn draw;
    RedrawFn redraw;
    VItemC* item = nullptr;
    int count = 0;
    bool looksSelected = false;
    XtIntervalId timer = 0;

    void Arm();
    static void Tick(XtPointer self, XtIntervalId*);
};

#endif
