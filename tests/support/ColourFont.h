// Whether the machine has what a test of colour glyphs draws with: a
// colour font, as fontconfig lists them, that holds the character.
#ifndef QRV_TESTS_SUPPORT_COLOURFONT_H
#define QRV_TESTS_SUPPORT_COLOURFONT_H

#include <fontconfig/fontconfig.h>

inline bool HasColourFontFor(unsigned code)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_COLOR, FcTrue);
    FcCharSet* characters = FcCharSetCreate();
    FcCharSetAddChar(characters, code);
    FcPatternAddCharSet(pattern, FC_CHARSET, characters);
    FcCharSetDestroy(characters);
    FcObjectSet* wanted = FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr));
    FcFontSet* fonts = FcFontList(nullptr, pattern, wanted);
    bool found = fonts && fonts->nfont > 0;
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return found;
}

#endif
