// One column of a field view: its title, the measured title size, the
// width limits and the layout's natural width.  Its index in the view's
// column list is the index of the item field it shows.
#ifndef QRV_TOOLKIT_COLUMNC_H
#define QRV_TOOLKIT_COLUMNC_H

#include "foundation/StringC.h"

enum class ColumnJustify { Left = 0, Right = 1, Center = 2 };

class ColumnC {
public:
    explicit ColumnC(const char* defaultTag) : tag(defaultTag) {}

    // The natural width within the limits; the minimum wins over the
    // maximum.
    int EffectiveWidth() const;
    void ForgetTitleSize() { titleWidth = titleHeight = 0; }

    StringC title;
    const char* tag;     // the font-list tag of the title
    int titleWidth = 0;  // text + both margins; 0 = not measured
    int titleHeight = 0;
    int minWidth = 0;  // 0 = no minimum
    int maxWidth = 0;  // 0 = no maximum
    int naturalWidth = 0;
    bool visible = true;
    ColumnJustify justify = ColumnJustify::Left;
};

#endif
