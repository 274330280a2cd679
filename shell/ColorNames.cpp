/*
 * Translates between pixels, colour values and colour names through one process-wide table. Both
 * lookup directions load the table on demand, so their callers need no set-up, while GetColorNames
 * only reports what an earlier call has loaded. Once filled, the table is neither changed nor
 * freed, so pointers to its entries stay valid. Xt's resource converters do the work between
 * strings, pixels and colour values.
 */
#include "shell/ColorNames.h"

#include "foundation/MimeLineReaderC.h"
#include "shell/Resources.h"

#include <X11/StringDefs.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

static std::vector<ColorNameT>* colorNames = nullptr;

// The colour database where X installations keep it, the traditional place
// first: Debian has none there.
static FILE* OpenInstalledColorFile()
{
    for (const char* place : {"/usr/lib/X11/rgb.txt", "/etc/X11/rgb.txt", "/usr/share/X11/rgb.txt"})
        if (FILE* file = std::fopen(place, "re"))
            return file;
    return nullptr;
}

void LoadColorNames(Widget w)
{
    if (colorNames)
        return;
    StringC path = GetStringResource(w, "rgbFilePath", "");
    FILE* file = path.length > 0 ? std::fopen(path.data, "re") : OpenInstalledColorFile();
    if (!file)
        return;

    // Made only once the file is open, because the non-null pointer is what marks the table as
    // loaded.
    colorNames = new std::vector<ColorNameT>;
    MimeLineReaderC reader(file);
    char line[512];
    char name[512];
    // One byte less than the buffer is asked for, which leaves room for the NUL added below.
    while (reader.Next(sizeof line - 1) > 0) {
        // The rest of a line longer than an entry can be is no entry.
        if (!reader.LineStart())
            continue;
        CharSpanC piece = reader.Piece();
        std::memcpy(line, piece.data, piece.length);
        line[piece.length] = '\0';
        ColorNameT entry = {StringC(""), 0, 0, 0};
        int red, green, blue;
        if (std::sscanf(line, "%d %d %d %511[^\n]", &red, &green, &blue, name) == 4) {
            auto sixteenBit = [](int value) {
                // Clamps to 0..255, then multiplies by 257 to spread the byte over 16 bits: 255
                // becomes 65535, 128 becomes 0x8080, and 300 counts as 255.
                return static_cast<unsigned short>(std::min(std::max(value, 0), 255) * 257);
            };
            entry.red = sixteenBit(red);
            entry.green = sixteenBit(green);
            entry.blue = sixteenBit(blue);
            entry.name = name;
            entry.name.ToLower();
        }
        // A line that did not parse is stored too, with an empty name, so the lookups must skip
        // entries without a name.
        colorNames->push_back(entry);
    }
    std::fclose(file);
}

const ColorNameT* GetColorNames(int* count)
{
    if (count)
        *count = colorNames ? static_cast<int>(colorNames->size()) : 0;
    return colorNames && !colorNames->empty() ? colorNames->data() : nullptr;
}

StringC RGBToColorName(Widget w, unsigned short red, unsigned short green, unsigned short blue)
{
    LoadColorNames(w);
    if (colorNames) {
        for (const ColorNameT& entry : *colorNames) {
            if (entry.name.length > 0 && entry.red == red && entry.green == green &&
                entry.blue == blue)
                return entry.name;
        }
    }
    char hex[16];
    // Full red gives "#ffff00000000": 13 characters, a length that ColorNameToPixel accepts back.
    std::snprintf(hex, sizeof hex, "#%04x%04x%04x", red, green, blue);
    return StringC(hex);
}

StringC PixelToColorName(Widget w, Pixel pixel)
{
    XColor color;
    XrmValue from = {sizeof pixel, reinterpret_cast<XPointer>(&pixel)};
    XrmValue to = {sizeof color, reinterpret_cast<XPointer>(&color)};
    if (!XtConvertAndStore(w, XtRPixel, &from, XtRColor, &to))
        return StringC("");
    return RGBToColorName(w, color.red, color.green, color.blue);
}

static bool Convert(Widget w, const char* name, Pixel* pixel)
{
    // Converted into a local, so that the caller's pixel stays as it was on failure.
    Pixel converted;
    XrmValue from = {static_cast<unsigned>(std::strlen(name) + 1),
                     reinterpret_cast<XPointer>(const_cast<char*>(name))};
    XrmValue to = {sizeof converted, reinterpret_cast<XPointer>(&converted)};
    if (!XtConvertAndStore(w, XtRString, &from, XtRPixel, &to))
        return false;
    *pixel = converted;
    return true;
}

bool ColorNameToPixel(Widget w, const char* name, Pixel* pixel)
{
    if (!name || !*name)
        return false;
    if (name[0] == '#') {
        size_t length = std::strlen(name);
        // A "#" and three equal groups of one to four digits; the digits themselves are left to
        // the converter.
        if (length != 4 && length != 7 && length != 10 && length != 13)
            return false;
        return Convert(w, name, pixel);
    }
    StringC lower(name);
    lower.ToLower();
    LoadColorNames(w);
    if (colorNames) {
        bool known = std::any_of(colorNames->begin(), colorNames->end(),
                                 [&](const ColorNameT& entry) {
                                     return entry.name.length > 0 && entry.name.Compare(lower) == 0;
                                 });
        if (!known)
            return false;
    }
    return Convert(w, lower.data, pixel);
}
