// The button-bar records of the main, reading and composition windows: the
// bar's button names in order, the labels the user gave them, and, while a
// window of the kind has a bar, that bar's box values (column count,
// uniform sizing, gravity), which are written with them.  The three differ
// only in their resource names, which one table gives.
#ifndef QRV_PREFS_BUTTONBARPREFC_H
#define QRV_PREFS_BUTTONBARPREFC_H

#include "foundation/StringC.h"
#include "foundation/StringDictC.h"
#include "mailstore/PrefC.h"
#include "prefs/PrefDialogHostC.h"

#include <functional>

enum class ButtonBarKind { Main, Reading, Compose };

// What a window's button bar says of its box when the record is written.
struct ButtonBoxStateC {
    int numColumns = 0;
    bool uniformCols = false;
    int gravity = 8;  // an X gravity code
};

class ButtonBarPrefC : public PrefC {
public:
    // Reads the kind's list resource (default empty); no labels yet.
    explicit ButtonBarPrefC(ButtonBarKind kind);

    // The list, each label under its full resource name, then the box
    // values when boxState gives them.
    bool WriteDatabase() override;
    bool WriteFile() override;

    // The kind's button editor over parent, made on first use for bar
    // (the calling window's); later calls register their bar with it.
    void Edit(Widget parent, ButtonBarC* bar);

    StringC buttonList;  // widget names separated by single blanks
    StringDictC labels;  // full label resource name -> label text
    // Set by the window whose bar's box values are written (the main
    // window, the first reading or composition window); false, or unset:
    // there is no such bar, and only the list and labels are written.
    std::function<bool(ButtonBoxStateC&)> boxState;

private:
    void PutValues();

    ButtonBarKind kind;
};

#endif
