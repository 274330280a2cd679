// The font server of the running program: the X server of one display.
// A font loaded again by the same name is the one loaded before, freed
// when the last of its users frees it: the composition window's many
// rich-text fields share their fonts, whose metrics for a font of the
// whole Unicode range take megabytes each.
#ifndef QRV_RICHTEXT_XRICHFONTSERVERC_H
#define QRV_RICHTEXT_XRICHFONTSERVERC_H

#include "richtext/RichFontServerC.h"

#include <map>
#include <string>

class XRichFontServerC : public RichFontServerC {
public:
    // The display must stay open until Closed is called or this is deleted.
    explicit XRichFontServerC(Display* display);
    ~XRichFontServerC() override;

    StringListC ListFonts(const char* pattern, int maxNames) override;
    XFontStruct* LoadFont(const char* name) override;
    // Frees the font once no other user of its name has it.
    void FreeFont(XFontStruct* font) override;
    // The font of the default screen's default graphics context.
    XFontStruct* DefaultFont() override;
    StringC SizedName(const char* name) override;
    TextFontC TextFont(const char* name) override;
    XftFont* ScalableFont(const char* name) override;
    bool DisplayOpen() override { return display != nullptr; }
    Display* GlyphDisplay() override { return display; }
    // The display is about to close: fonts are no longer freed.
    void Closed();

private:
    struct LoadedC {
        XFontStruct* font;
        int users;
    };

    Display* display;
    XFontStruct* defaultFont = nullptr;
    std::map<std::string, LoadedC> loaded;
};

#endif
