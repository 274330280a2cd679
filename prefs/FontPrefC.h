// The fonts of whole widget kinds: push and cascade buttons, labels and
// toggle buttons, texts and text fields (also the rich text's fixed-width
// font), the rich text's proportional font, and lists (with the item views,
// which take the list font and its bold and italic variants).  An empty
// name leaves the kind's font to the resource files and is not written.
#ifndef QRV_PREFS_FONTPREFC_H
#define QRV_PREFS_FONTPREFC_H

#include "foundation/StringC.h"
#include "mailstore/PrefC.h"
#include "prefs/CurrentPrefC.h"
#include "prefs/PrefDialogHostC.h"

class FontPrefC : public PrefC, public CurrentPrefC<FontPrefC> {
public:
    FontPrefC();

    // Each font that is set, under its own resource and as the fontList of
    // its widget classes, so that widgets made later take it.
    bool WriteDatabase() override;
    bool WriteFile() override;
    // The font dialog over parent.
    void Edit(Widget parent);

    StringC buttonFont;
    StringC labelFont;
    StringC textFont;
    StringC richFont;
    StringC listFont;

private:
    void PutValues();
};

// The application's record, else the built-in one.
inline FontPrefC& FontPrefs()
{
    return FontPrefC::Current();
}

#endif
