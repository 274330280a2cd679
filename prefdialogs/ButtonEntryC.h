// One command the button-bar editor offers: the menu item's widget name
// (also the bar button's), its menu path ("File/Open"), the label the bar
// shows and its 1-based place on the bar.  Entries compare by place.
#ifndef QRV_PREFDIALOGS_BUTTONENTRYC_H
#define QRV_PREFDIALOGS_BUTTONENTRYC_H

#include "foundation/StringC.h"

#include <memory>
#include <vector>

class ButtonEntryC {
public:
    ButtonEntryC() = default;
    ButtonEntryC(const StringC& itemName, const StringC& menuPath, const StringC& barLabel)
        : name(itemName), path(menuPath), label(barLabel)
    {
    }

    bool operator<(const ButtonEntryC& other) const { return order < other.order; }
    bool operator==(const ButtonEntryC& other) const { return order == other.order; }

    StringC name;
    StringC path;
    StringC label;
    short order = 1;
};

// The editor's two lists own their entries; it sorts them itself.
using ButtonEntryListC = std::vector<std::unique_ptr<ButtonEntryC>>;

#endif
