/*
 * Splits an X font name at its dashes and turns the pieces into the texts the chooser lists. The
 * constructor stores the name first, then derives each text from it through Field, so a name with
 * too few dashes yields empty pieces instead of an error.
 */
#include "toolkit/FontRecordC.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

StringC FontRecordC::Field(const char* fontName, int n)
{
    if (n < 1 || n > 14 || !fontName)
        return StringC();
    const char* p = fontName;
    // Each pass moves just behind the next dash: for n = 2 in "-adobe-courier-bold" p ends at
    // "courier". The last piece has no dash after it and runs to the end.
    for (int seen = 0; seen < n; seen++) {
        p = std::strchr(p, '-');
        if (!p)
            return StringC();
        p++;
    }
    const char* end = std::strchr(p, '-');
    StringC field;
    field.Set(p, static_cast<unsigned>(end ? end - p : std::strlen(p)));
    return field;
}

static StringC FamilyText(const char* fontName)
{
    StringC registry = FontRecordC::Field(fontName, 13);
    StringC encoding = FontRecordC::Field(fontName, 14);
    StringC text = FontRecordC::Field(fontName, 2) + " (" + FontRecordC::Field(fontName, 1);
    // The common encoding iso8859-1 is left out of the text; another one is added, as in "fixed
    // (misc, iso8859 2)".
    bool latin1 = strcasecmp(registry.data, "iso8859") == 0 && encoding.Equals(CharSpanC("1"));
    if (!latin1)
        text += ", " + registry + " " + encoding;
    return text + ")";
}

static StringC StyleText(const char* fontName)
{
    StringC text = FontRecordC::Field(fontName, 3);
    StringC setwidth = FontRecordC::Field(fontName, 5);
    if (strcasecmp(setwidth.data, "normal") != 0)
        text += " " + setwidth;
    StringC addStyle = FontRecordC::Field(fontName, 6);
    if (addStyle.length > 0)
        text += " " + addStyle;
    StringC slant = FontRecordC::Field(fontName, 4);
    if (slant.Equals(CharSpanC("o")))
        text += " oblique";
    else if (slant.Equals(CharSpanC("i")))
        text += " italic";
    text.Trim();
    return text.length > 0 ? text : StringC("-");
}

static StringC PointText(const StringC& tenths)
{
    // 125 gives "12.5" and 120 gives "12". The remainder has the sign of n, so its minus is
    // removed after the point.
    long n = std::strtol(tenths.data, nullptr, 10);
    StringC text;
    text += n / 10;
    if (n % 10 != 0) {
        text += '.';
        text += n % 10 < 0 ? -(n % 10) : n % 10;
    }
    return text;
}

// Members are initialised in the order of their declaration, so name must stay declared before the
// others, which read it. A missing spacing field counts as fixed.
FontRecordC::FontRecordC(const char* fontName)
    : name(fontName ? fontName : ""), family(FamilyText(name.data)), style(StyleText(name.data)),
      pixelSize(Field(name.data, 7)), pointSize(PointText(Field(name.data, 8))),
      fixed(!Field(name.data, 11).Equals(CharSpanC("p")))
{
}
