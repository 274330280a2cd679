/*
 * Splits XLFD names into fields, turns their point size into pixels through the display's dpi, and
 * rejoins the fields as a pattern the X server can list. NearestBitmapFont does the choosing for
 * both SizedFontName and SizedTextFont, which differ in the range of sizes they allow. The
 * scalable route goes through fontconfig instead: XlfdPattern translates the fields, and
 * ScalableFont opens the match and caches it per display and name. Names that cannot be sized pass
 * through unchanged, so callers need not check them first.
 */
#include "shell/FontSizes.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <strings.h>
#include <utility>

namespace {

// Positions in the vector XlfdFields returns, counted from foundry at 0. That vector holds
// fourteen fields or none, so test it for empty before indexing.
enum Field {
    Family = 1,
    Weight = 2,
    Slant = 3,
    Pixels = 6,
    Points = 7,
    ResolutionX = 8,
    ResolutionY = 9,
    Spacing = 10,
    AverageWidth = 11
};

// The reverse of XlfdFields: each field gets its dash back, and an empty one leaves two dashes in
// a row.
std::string Joined(const std::vector<std::string>& fields)
{
    std::string name;
    for (const std::string& field : fields)
        name += "-" + field;
    return name;
}

// Digits only, so "*", an empty field and a signed number all fail before atoi could read them as
// a size.
bool IsNumber(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

int WeightOf(const std::string& weight)
{
    static const std::pair<const char*, int> weights[] = {
        {"thin", FC_WEIGHT_THIN},         {"light", FC_WEIGHT_LIGHT},
        {"book", FC_WEIGHT_BOOK},         {"demibold", FC_WEIGHT_DEMIBOLD},
        {"semibold", FC_WEIGHT_DEMIBOLD}, {"bold", FC_WEIGHT_BOLD},
        {"heavy", FC_WEIGHT_HEAVY},       {"black", FC_WEIGHT_BLACK}};
    for (const auto& [word, value] : weights)
        if (strcasecmp(weight.c_str(), word) == 0)
            return value;
    // "medium", "*" and words not in the table all ask for regular.
    return FC_WEIGHT_REGULAR;
}

// Whether fontconfig has the name's family as a font of its own, matched
// with the name's other fields; the fixed family stands for its
// fixed-width one.
bool HasFamily(Display* display, const std::vector<std::string>& fields)
{
    if (strcasecmp(fields[Family].c_str(), "fixed") == 0)
        return true;
    FcPattern* pattern = XlfdPattern(fields, 12);
    FcResult result = FcResultNoMatch;
    FcPattern* match = XftFontMatch(display, DefaultScreen(display), pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8* family = nullptr;
    // fontconfig answers an unknown family with its closest substitute, so a match alone proves
    // nothing and the family names must agree. The size of 12 plays no part in this comparison.
    // The family string belongs to match, which is why match is destroyed only afterwards.
    bool same = match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                strcasecmp(reinterpret_cast<const char*>(family), fields[Family].c_str()) == 0;
    if (match)
        FcPatternDestroy(match);
    return same;
}

}  // namespace

FcPattern* XlfdPattern(const std::vector<std::string>& fields, double pixels)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixels);
    if (fields.empty())
        return pattern;
    const std::string& family = fields[Family];
    bool fixed = strcasecmp(family.c_str(), "fixed") == 0;
    if (family != "*" && !family.empty())
        FcPatternAddString(pattern, FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(fixed ? "monospace" : family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, WeightOf(fields[Weight]));
    const std::string& slant = fields[Slant];
    FcPatternAddInteger(pattern, FC_SLANT,
                        slant == "i"   ? FC_SLANT_ITALIC
                        : slant == "o" ? FC_SLANT_OBLIQUE
                                       : FC_SLANT_ROMAN);
    const std::string& spacing = fields[Spacing];
    // The fixed family is held to monospace whatever its spacing field says; for other families a
    // "*" leaves spacing open.
    if (fixed || spacing == "m" || spacing == "c")
        FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
    else if (spacing == "p")
        FcPatternAddInteger(pattern, FC_SPACING, FC_PROPORTIONAL);
    return pattern;
}

std::vector<std::string> XlfdFields(const std::string& name)
{
    std::vector<std::string> fields;
    if (name.empty() || name[0] != '-')
        return fields;
    size_t start = 1;
    for (;;) {
        size_t dash = name.find('-', start);
        fields.push_back(name.substr(start, dash == std::string::npos ? dash : dash - start));
        if (dash == std::string::npos)
            break;
        start = dash + 1;
    }
    // A dash inside a field would shift those after it, so a name with any other count is rejected
    // whole.
    if (fields.size() != 14)
        fields.clear();
    return fields;
}

double DisplayDpi(Display* display)
{
    const char* resource = XGetDefault(display, "Xft", "dpi");
    // atof gives 0 for text that is no number, which then falls through to the screen's
    // measurements.
    double dpi = resource ? std::atof(resource) : 0;
    if (dpi > 0)
        return dpi;
    int screen = DefaultScreen(display);
    int millimetres = DisplayHeightMM(display, screen);
    // 1200 pixels over 254 mm give 120 dpi; a screen that reports no height counts as 75.
    return millimetres > 0 ? DisplayHeight(display, screen) * 25.4 / millimetres : 75;
}

int PixelsAt(int pointTenths, double dpi)
{
    // 720 is ten tenths times 72 points to the inch: 100 tenths at 96 dpi are 13.3, so 13 pixels,
    // and at 120 dpi 17.
    return static_cast<int>(std::lround(pointTenths * dpi / 720.0));
}

std::string NearestBitmapFont(Display* display, const std::vector<std::string>& patterns,
                              int pixels, int lowest, int highest)
{
    std::string best;
    int bestDiff = 0, bestWidth = 0;
    for (const std::string& pattern : patterns) {
        // Taken before this pattern's names are read: once an earlier pattern has given a font, a
        // later one replaces it only by being strictly nearer, not by being narrower.
        bool earlierPattern = !best.empty();
        int count = 0;
        char** names = XListFonts(display, pattern.c_str(), 1000, &count);
        for (int i = 0; i < count; ++i) {
            std::vector<std::string> listed = XlfdFields(names[i]);
            // A zero pixel size or average width marks a scalable font in the server's list, so
            // both are passed over.
            int size = listed.empty() ? 0 : std::atoi(listed[Pixels].c_str());
            if (size == 0 || listed[AverageWidth] == "0" || size < pixels + lowest ||
                size > pixels + highest)
                continue;
            // Below a larger size equally near, so that a line never grows by a tie.
            int diff = 2 * std::abs(size - pixels) + (size > pixels ? 1 : 0);
            // With 13 wanted, 12 scores 2 and 14 scores 3, so 12 wins; width decides only between
            // equal scores.
            int width = std::atoi(listed[AverageWidth].c_str());
            bool narrower = diff == bestDiff && width < bestWidth && !earlierPattern;
            if (best.empty() || diff < bestDiff || narrower) {
                best = names[i];
                bestDiff = diff;
                bestWidth = width;
            }
        }
        if (names)
            XFreeFontNames(names);
    }
    return best;
}

namespace {

std::string SizedFontNameAt(Display* display, const std::string& name, double dpi)
{
    std::vector<std::string> fields = XlfdFields(name);
    if (fields.empty() || fields[Pixels] != "*" || !IsNumber(fields[Points]))
        return name;
    int wanted = PixelsAt(std::atoi(fields[Points].c_str()), dpi);
    if (wanted <= 0)
        return name;
    // The dpi is already counted in wanted; resolutions left in the name would shut out bitmap
    // fonts made for another one.
    fields[Points] = fields[ResolutionX] = fields[ResolutionY] = "*";
    std::string pattern = Joined(fields);
    // The lower bound comes to 0 pixels, so any smaller bitmap font qualifies, and larger ones up
    // to 1000 pixels above.
    std::string best = NearestBitmapFont(display, {pattern}, wanted, -wanted, 1000);
    if (!best.empty())
        return best;
    // Scalable fonts only: the server draws them at the size asked for.
    int count = 0;
    // One name is enough to show that the pattern matches something.
    char** names = XListFonts(display, pattern.c_str(), 1, &count);
    if (names)
        XFreeFontNames(names);
    if (count == 0)
        return name;
    fields[Pixels] = std::to_string(wanted);
    return Joined(fields);
}

int WidthOf(const std::string& name)
{
    std::vector<std::string> fields = XlfdFields(name);
    return fields.empty() ? 0 : std::atoi(fields[AverageWidth].c_str());
}

}  // namespace

std::string SizedFontName(Display* display, const std::string& name)
{
    return SizedFontNameAt(display, name, DisplayDpi(display));
}

double FontGrowth(Display* display, const std::string& name)
{
    // Average widths of 90 here and 60 at designDpi give 1.5. A width that is missing or "*" reads
    // as 0 and yields 1.
    int here = WidthOf(SizedFontName(display, name));
    int there = WidthOf(SizedFontNameAt(display, name, designDpi));
    return here > 0 && there > 0 ? static_cast<double>(here) / there : 1;
}

XftFont* ScalableFont(Display* display, const std::string& name)
{
    static std::map<std::pair<Display*, std::string>, XftFont*> opened;
    // The null entry goes in before anything is tried, so a failure is remembered too and later
    // calls return null without asking fontconfig again.
    auto [at, fresh] = opened.try_emplace({display, name}, nullptr);
    if (!fresh)
        return at->second;
    std::vector<std::string> fields = XlfdFields(name);
    int pixels = fields.empty() ? 0 : std::atoi(fields[Pixels].c_str());
    if (pixels <= 0 || !HasFamily(display, fields))
        return nullptr;
    FcPattern* pattern = XlfdPattern(fields, pixels);
    FcResult result = FcResultNoMatch;
    FcPattern* match = XftFontMatch(display, DefaultScreen(display), pattern, &result);
    FcPatternDestroy(pattern);
    // The font takes the matched pattern over.
    at->second = match ? XftFontOpenPattern(display, match) : nullptr;
    // When opening fails the pattern is still ours to free.
    if (match && !at->second)
        FcPatternDestroy(match);
    return at->second;
}

TextFontC SizedTextFont(Display* display, const std::string& name)
{
    std::vector<std::string> fields = XlfdFields(name);
    if (fields.empty() || fields[Pixels] != "*" || !IsNumber(fields[Points]))
        return {name};
    int wanted = PixelsAt(std::atoi(fields[Points].c_str()), DisplayDpi(display));
    if (wanted <= 0)
        return {name};
    std::vector<std::string> exact = fields;
    exact[Pixels] = std::to_string(wanted);
    exact[Points] = exact[ResolutionX] = exact[ResolutionY] = "*";
    // The range 0 to 0 admits only the exact size; a near miss is left for the scalable font to
    // beat.
    std::string bitmap = NearestBitmapFont(display, {Joined(exact)}, wanted, 0, 0);
    if (!bitmap.empty())
        return {bitmap};
    fields[Pixels] = std::to_string(wanted);
    fields[Points] = "*";
    std::string scalable = Joined(fields);
    if (XftFont* font = ScalableFont(display, scalable))
        return {scalable, font};
    return {SizedFontName(display, name)};
}
