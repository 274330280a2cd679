/*
 * Reads five font names from the application resources and writes those that are set back, most of
 * them under several resource names. The constructor fills the public fields, and PutValues turns
 * whatever they hold at that moment into resource values. WriteDatabase and WriteFile differ only
 * in the inherited function they hand PutValues to. The list font also passes through
 * ViewFontList, which builds the item views' four-part font list.
 */
#include "prefs/FontPrefC.h"

#include "mailstore/AppResources.h"
#include "richtext/RichFontC.h"

#include <initializer_list>

FontPrefC::FontPrefC()
{
    buttonFont = GetAppStringResource("buttonFontList", "");
    labelFont = GetAppStringResource("labelFontList", "");
    textFont = GetAppStringResource("textFontList", "");
    listFont = GetAppStringResource("listFontList", "");
    richFont = GetAppResourceValue("Quorvel.MimeRichTextC.font");
}

// The item views' font list: the list font and its bold, italic and
// bold-italic variants under the tags the views label with.  Empty when the
// font server does not know the font.
static StringC ViewFontList(const StringC& listFont)
{
    RichFontC font(listFont.data, Scalable::Never);
    if (font.name.length == 0)
        return StringC();
    // All four start at the font itself, so each branch replaces only the other variants. A bold
    // list font stays the bold one: plain comes from NonBold, italic from that plain font,
    // bold-italic from the bold one.
    RichFontC *plain = &font, *bold = &font, *italic = &font, *boldItalic = &font;
    if (font.IsBold()) {
        plain = font.NonBold();
        italic = plain->Italic();
        boldItalic = font.Italic();
    } else if (font.IsItalic()) {
        plain = font.NonItalic();
        bold = plain->Bold();
        boldItalic = bold->Italic();
    } else {
        bold = font.Bold();
        italic = font.Italic();
        boldItalic = bold->Italic();
    }
    // Gives P=plain,B=bold,I=italic,BI=bold-italic, with the font names in place of the capitals.
    StringC value = plain->name;
    value += "=plain,";
    value += bold->name;
    value += "=bold,";
    value += italic->name;
    value += "=italic,";
    value += boldItalic->name;
    value += "=bold-italic";
    return value;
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
    if (listFont.length == 0)
        return;
    // When no view list can be built, the list font has still been put for the list widgets above.
    StringC viewFonts = ViewFontList(listFont);
    if (viewFonts.length > 0)
        PutString("viewDA.fontList", viewFonts);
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
