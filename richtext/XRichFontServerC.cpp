#include "richtext/XRichFontServerC.h"

#include "shell/FontSizes.h"

XRichFontServerC::XRichFontServerC(Display* d) : display(d)
{
}

XRichFontServerC::~XRichFontServerC()
{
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
    return display ? XLoadQueryFont(display, name) : nullptr;
}

void XRichFontServerC::FreeFont(XFontStruct* font)
{
    if (display && font)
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
    display = nullptr;
    defaultFont = nullptr;
}
