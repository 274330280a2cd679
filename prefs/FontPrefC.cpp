#include "prefs/FontPrefC.h"

#include "mailstore/AppResources.h"

#include <initializer_list>

FontPrefC::FontPrefC()
{
    buttonFont = GetAppStringResource("buttonFontList", "");
    labelFont = GetAppStringResource("labelFontList", "");
    textFont = GetAppStringResource("textFontList", "");
    listFont = GetAppStringResource("listFontList", "");
    richFont = GetAppResourceValue("Quorvel.MimeRichTextC.font");
}

void FontPrefC::PutValues()
{
    struct FontResourcesC {
        const StringC& font;
        std::initializer_list<const char*> names;
    };
    const FontResourcesC fonts[] = {
        {buttonFont, {"buttonFontList", "XmPushButton.fontList", "XmCascadeButton.fontList"}},
        {labelFont, {"labelFontList", "XmLabel.fontList", "XmToggleButton.fontList"}},
        {textFont,
         {"textFontList", "XmText.fontList", "XmTextField.fontList", "MimeRichTextC.fixedFont"}},
        {richFont, {"MimeRichTextC.font"}},
        {listFont, {"listFontList", "XmList.fontList"}},
    };
    for (const FontResourcesC& entry : fonts) {
        if (entry.font.length == 0)
            continue;
        for (const char* name : entry.names)
            PutString(name, entry.font);
    }
}

bool FontPrefC::WriteDatabase()
{
    return PutToDatabase([this] { PutValues(); });
}

bool FontPrefC::WriteFile()
{
    return PutToFile([this] { PutValues(); });
}

void FontPrefC::Edit(Widget parent)
{
    EditPrefDialog(PrefDialog::Font, parent);
}
