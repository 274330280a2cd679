#include "shell/UnicodeLabels.h"

#include <X11/Intrinsic.h>
#include <X11/Xresource.h>

#include <cstring>
#include <langinfo.h>
#include <string>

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
    for (const char* resource : {"labelFontList", "buttonFontList", "textFontList",
                                 "listFontList", "fontList", "renderTable"}) {
        std::string upper = resource;
        upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
        if (Names(db, name + "." + resource, cls + "." + upper))
            return;
    }
    for (const char* line : {"*renderTable: quorvelText", "*quorvelText.fontType: FONT_IS_XFT",
                             "*quorvelText.fontName: DejaVu Sans Mono",
                             "*quorvelText.fontSize: 9"})
        XrmPutLineResource(&db, line);
}
