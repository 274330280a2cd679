// The large-icon view: each cell holds the item's large icon, centred,
// above its label, each line centred.
#ifndef QRV_TOOLKIT_LARGEICONVIEWC_H
#define QRV_TOOLKIT_LARGEICONVIEWC_H

#include "toolkit/IconViewC.h"

class LargeIconViewC : public IconViewC {
public:
    explicit LargeIconViewC(VBoxC* box) : IconViewC(box) {}
    const char* ButtonName() override { return "largeIconViewPB"; }

protected:
    void LoadPixmaps(IconDataC* data) override;
    void DrawItem(VItemC* item, IconDataC* data, IconLook look, Drawable drawable) override;
    void CellWidth() override;
    void CellHeight() override;
};

#endif
