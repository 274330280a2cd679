/*
 * Answers font requests through Xlib for one display and shares loaded fonts by name. LoadFont
 * counts a user for each successful call and FreeFont takes one off, so the two must be paired.
 * Without a display, from the start or after Closed, the calls return empty results, null or the
 * name as given.
 */
#include "richtext/XRichFontServerC.h"

#include "shell/FontSizes.h"

XRichFontServerC::XRichFontServerC(Display* d) : display(d)
{
}

XRichFontServerC::~XRichFontServerC()
{
    // This font came from XQueryFont on a graphics context, so its description is freed but no
    // font is closed.
    if (display && defaultFont)
        XFreeFontInfo(nullptr, defaultFont, 1);
}

StringListC XRichFontServerC::ListFonts(const char* pattern, int maxNames)
{
    StringListC names;
    names.AllowDuplicates(true);
    if (!display)
        return names;
    int count = 0;
    char** list = XListFonts(display, pattern, maxNames, &count);
    for (int i = 0; i < count; ++i)
        names.Append(StringC(list[i]));
    if (list)
        XFreeFontNames(list);
    return names;
}

XFontStruct* XRichFontServerC::LoadFont(const char* name)
{
    if (!display)
        return nullptr;
    auto known = loaded.find(name);
    if (known != loaded.end()) {
        ++known->second.users;
        return known->second.font;
    }
    // A failed load is not remembered; the next request for the name asks the server again.
    XFontStruct* font = XLoadQueryFont(display, name);
    if (font)
        loaded.emplace(name, LoadedC{font, 1});
    return font;
}

// Few names are loaded at a time: a look at each costs less than a
// second map.
void XRichFontServerC::FreeFont(XFontStruct* font)
{
    if (!display || !font)
        return;
    for (auto at = loaded.begin(); at != loaded.end(); ++at) {
        if (at->second.font != font)
            continue;
        // After two loads of a name the first free leaves one user and returns; the second reaches
        // 0, drops the entry and frees the font.
        if (--at->second.users > 0)
            return;
        loaded.erase(at);
        break;
    }
    XFreeFont(display, font);
}

StringC XRichFontServerC::SizedName(const char* name)
{
    return display ? StringC(SizedFontName(display, name).c_str()) : StringC(name);
}

TextFontC XRichFontServerC::TextFont(const char* name)
{
    return display ? SizedTextFont(display, name) : TextFontC{name};
}

XftFont* XRichFontServerC::ScalableFont(const char* name)
{
    return display ? ::ScalableFont(display, name) : nullptr;
}

XFontStruct* XRichFontServerC::DefaultFont()
{
    if (!defaultFont && display)
        defaultFont = XQueryFont(display,
                                 XGContextFromGC(DefaultGC(display, DefaultScreen(display))));
    return defaultFont;
}

void XRichFontServerC::Closed()
{
    // With the display null, the destructor and FreeFont make no more Xlib calls on fonts of the
    // closed connection.
    display = nullptr;
    defaultFont = nullptr;
    loaded.clear();
}
