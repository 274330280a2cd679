// Where RichFontC lists and loads fonts: the X server in the program, a
// scripted server in tests.  The program installs XRichFontServerC once the
// display is open; until a server is installed nothing is listed or loaded
// and there is no default font.
#ifndef QRV_RICHTEXT_RICHFONTSERVERC_H
#define QRV_RICHTEXT_RICHFONTSERVERC_H

#include "foundation/StringListC.h"
#include "shell/FontSizes.h"

#include <X11/Xlib.h>

class RichFontServerC {
public:
    virtual ~RichFontServerC() = default;

    // At most maxNames names matching the pattern, in the server's order.
    virtual StringListC ListFonts(const char* pattern, int maxNames) = 0;
    // The font loaded by name, or null when it does not load.
    virtual XFontStruct* LoadFont(const char* name) = 0;
    virtual void FreeFont(XFontStruct* font) = 0;
    // The display's default font (never freed through FreeFont), or null.
    virtual XFontStruct* DefaultFont() = 0;
    // False once the display is closed: fonts are then not freed.
    virtual bool DisplayOpen() = 0;
    // The font name at the display's resolution (shell/FontSizes.h); the
    // name itself where there is no display.
    virtual StringC SizedName(const char* name) { return StringC(name); }
    // How text in the named font is drawn at the display's resolution: a
    // core font's name, or a scalable font (shell/FontSizes.h); the name
    // itself where there is no display.
    virtual TextFontC TextFont(const char* name) { return {name}; }
    // The scalable font of an XLFD name with a pixel size, kept open for
    // as long as the program runs; null where there is none.
    virtual XftFont* ScalableFont(const char*) { return nullptr; }
    // The display whose fonts complete these for characters beyond them
    // (shell/GlyphFontC.h); null where there is none.
    virtual Display* GlyphDisplay() { return nullptr; }
};

// Installs server (null: none); returns the previous one.
RichFontServerC* SetRichFontServer(RichFontServerC* server);
RichFontServerC* CurrentRichFontServer();

#endif
