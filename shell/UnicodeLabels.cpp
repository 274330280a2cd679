#include "shell/UnicodeLabels.h"

#include "foundation/Utf8Text.h"
#include "shell/GlyphFontC.h"
#include "shell/XtText.h"

#include <X11/Intrinsic.h>
#include <X11/Xft/Xft.h>
#include <X11/Xresource.h>

#include <cstring>
#include <langinfo.h>
#include <string>
#include <utility>
#include <vector>

namespace {

bool Names(XrmDatabase db, const std::string& name, const std::string& cls)
{
    char* type = nullptr;
    XrmValue value{};
    return XrmGetResource(db, name.c_str(), cls.c_str(), &type, &value) && value.addr &&
           static_cast<const char*>(value.addr)[0];
}

}  // namespace

void UseUnicodeLabels(Display* display, const char* appName, const char* appClass)
{
    const char* codeset = nl_langinfo(CODESET);
    if (!codeset || std::strcmp(codeset, "UTF-8") != 0)
        return;
    XrmDatabase db = XtDatabase(display);
    std::string name = appName ? appName : "quorvel";
    std::string cls = appClass ? appClass : "Quorvel";
    // The font preferences write these, and a user may name either.
    for (const char* resource : {"labelFontList", "buttonFontList", "textFontList", "listFontList",
                                 "fontList", "renderTable"}) {
        std::string upper = resource;
        upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
        if (Names(db, name + "." + resource, cls + "." + upper))
            return;
    }
    for (const char* line :
         {"*renderTable: quorvelText, quorvelWide", "*quorvelText.fontType: FONT_IS_XFT",
          "*quorvelText.fontName: DejaVu Sans Mono", "*quorvelText.fontSize: 9",
          "*quorvelWide.fontType: FONT_IS_XFT", "*quorvelWide.fontName: WenQuanYi Micro Hei Mono",
          "*quorvelWide.fontSize: 9"})
        XrmPutLineResource(&db, line);
}

namespace {

using RenditionFontsT = std::vector<std::pair<std::string, XftFont*>>;

// The tags and Xft fonts of w's renditions in order; empty when one of
// them is no Xft font.
RenditionFontsT RenditionFonts(Widget w)
{
    RenditionFontsT fonts;
    XmRenderTable table = nullptr;
    XtVaGetValues(w, XmNrenderTable, &table, nullptr);
    XmStringTag* tags = nullptr;
    int count = table ? XmRenderTableGetTags(table, &tags) : 0;
    bool allXft = count > 0;
    for (int i = 0; i < count; i++) {
        XmRendition rendition = XmRenderTableGetRendition(table, tags[i]);
        XmFontType type = XmFONT_IS_FONT;
        XftFont* font = nullptr;
        Arg args[2];
        XtSetArg(args[0], XmNfontType, &type);
        XtSetArg(args[1], XmNxftFont, &font);
        if (rendition)
            XmRenditionRetrieve(rendition, args, 2);
        allXft = allXft && type == XmFONT_IS_XFT && font;
        fonts.emplace_back(tags[i], font);
        if (rendition)
            XmRenditionFree(rendition);
        XtFree(tags[i]);
    }
    XtFree(reinterpret_cast<char*>(tags));
    if (!allXft)
        fonts.clear();
    return fonts;
}

XmString Append(XmString text, const std::string& run, const std::string& tag)
{
    if (run.empty())
        return text;
    XmString part = XmStringGenerate(XtText(run.c_str()), XtText(XmFONTLIST_DEFAULT_TAG),
                                     XmCHARSET_TEXT, XtText(tag.c_str()));
    return text ? XmStringConcatAndFree(text, part) : part;
}

}  // namespace

XmString LabelText(Widget w, const char* utf8)
{
    RenditionFontsT fonts = RenditionFonts(w);
    if (fonts.empty())
        return XmStringCreateLtoR(XtText(utf8 ? utf8 : ""), XtText(XmFONTLIST_DEFAULT_TAG));
    Display* display = XtDisplay(w);
    auto holder = [&](unsigned code) {
        for (size_t i = 0; i < fonts.size(); i++)
            if (XftCharExists(display, fonts[i].second, code))
                return static_cast<int>(i);
        return -1;
    };
    CharSpanC text(utf8 ? utf8 : "");
    XmString label = nullptr;
    std::string run;
    int current = 0;
    for (unsigned at = 0; at < text.length;) {
        Utf8CharC c = DecodeUtf8(text, at);
        // Bytes that are no UTF-8 decode as the replacement mark.
        std::string bytes = c.code == replacementChar ? "\xef\xbf\xbd"
                                                      : std::string(text.data + at, c.length);
        at += c.length;
        if (c.code == '\n') {
            label = Append(label, run, fonts[static_cast<size_t>(current)].first);
            run.clear();
            XmString separator = XmStringSeparatorCreate();
            label = label ? XmStringConcatAndFree(label, separator) : separator;
            continue;
        }
        if (GlyphFontC::TakesNoRoom(c.code))
            continue;
        int font = holder(c.code);
        if (font < 0) {
            font = 0;
            bytes = XftCharExists(display, fonts[0].second, replacementChar) ? "\xef\xbf\xbd" : "?";
        }
        if (font != current) {
            label = Append(label, run, fonts[static_cast<size_t>(current)].first);
            run.clear();
            current = font;
        }
        run += bytes;
    }
    label = Append(label, run, fonts[static_cast<size_t>(current)].first);
    return label ? label : XmStringCreateLocalized(XtText(""));
}
