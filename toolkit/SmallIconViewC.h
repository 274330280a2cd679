// The small-icon view: each cell holds the item's small icon, centred
// vertically, left of its label, whose lines are left-aligned.
#ifndef QRV_TOOLKIT_SMALLICONVIEWC_H
#define QRV_TOOLKIT_SMALLICONVIEWC_H

#include "toolkit/IconViewC.h"

class SmallIconViewC : public IconViewC {
public:
    explicit SmallIconViewC(VBoxC* box) : IconViewC(box) {}
    const char* ButtonName() override { return "smallIconViewPB"; }

protected:
    void LoadPixmaps(IconDataC* data) override;
    void DrawItem(VItemC* item, IconDataC* data, IconLook look, Drawable drawable) override;
    void CellWidth() override;
    void CellHeight() override;
};

#endif
