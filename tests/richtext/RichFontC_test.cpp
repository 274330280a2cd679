// gtest first: the X headers define None.
#include <gtest/gtest.h>

#include "richtext/DocumentForms.h"
#include "richtext/RichFontC.h"
#include "richtext/RichFontServerC.h"
#include "tests/richtext/DocText.h"
#include "tests/support/CapturingReporter.h"

#include <cctype>
#include <map>
#include <memory>
#include <vector>

namespace {

// A font server that knows a fixed list of names, matches patterns with
// the X wildcards "*" and "?" (case ignored) and logs every request.
class FakeFontServer : public RichFontServerC {
public:
    // What ListFonts searches, in this order. Tests may change it at any time to alter the answer
    // to later requests.
    std::vector<std::string> names;
    std::vector<std::string> requests;
    std::vector<std::string> loads;
    // Names that can be listed but not loaded.
    std::vector<std::string> unloadable;

    // Replaces the global font server until the destructor puts the previous one back. Tests
    // declare it before any font, so it is in place for the first request and outlives the fonts.
    FakeFontServer()
    {
        previous = SetRichFontServer(this);
        defaultFont.fid = 1;
    }
    ~FakeFontServer() override { SetRichFontServer(previous); }

    // Answers in the order of names, repeats included, and stops at maxNames, so a test decides by
    // that order which candidate is seen first.
    StringListC ListFonts(const char* pattern, int maxNames) override
    {
        requests.push_back(pattern);
        StringListC out;
        out.AllowDuplicates(true);
        for (const std::string& n : names) {
            if (static_cast<int>(out.Size()) < maxNames && Match(pattern, n.c_str()))
                out.Append(StringC(n.c_str()));
        }
        return out;
    }
    // Doesn't look in names: whatever isn't in unloadable loads. The first font gets fid 101,
    // which keeps loaded fonts apart from the default font's 1.
    XFontStruct* LoadFont(const char* name) override
    {
        loads.push_back(name);
        for (const std::string& u : unloadable) {
            if (u == name)
                return nullptr;
        }
        fonts.emplace_back(new XFontStruct{});
        fonts.back()->fid = 100 + fonts.size();
        fonts.back()->ascent = 10;
        fonts.back()->descent = 3;
        return fonts.back().get();
    }
    // Only counts. The structures stay valid until the server is destroyed, so a test can still
    // look at a font after it was freed.
    void FreeFont(XFontStruct*) override { ++freed; }
    XFontStruct* DefaultFont() override { return &defaultFont; }
    bool DisplayOpen() override { return true; }

    int freed = 0;

private:
    RichFontServerC* previous;
    XFontStruct defaultFont{};
    std::vector<std::unique_ptr<XFontStruct>> fonts;

    // The pattern must cover the whole name. For "a*c" and "abc" the star is first tried as empty,
    // which fails on b against c, then takes the b, and the rest matches. A star also runs across
    // hyphens, so one can stand for several fields of a font name.
    static bool Match(const char* p, const char* s)
    {
        if (!*p)
            return !*s;
        // Tested before the end of the name, so that a trailing star can match nothing.
        if (*p == '*')
            return Match(p + 1, s) || (*s && Match(p, s + 1));
        if (!*s)
            return false;
        if (*p != '?' && std::tolower(*p) != std::tolower(*s))
            return false;
        return Match(p + 1, s + 1);
    }
};

// The double hyphen is an empty style field. After it come 13 pixels and 120 tenths of a point.
const char* const fixed13 = "-misc-fixed-medium-r-normal--13-120-75-75-c-70-iso8859-1";

std::vector<std::string> Strings(const StringListC& list)
{
    std::vector<std::string> out;
    for (unsigned i = 0; i < list.Size(); ++i)
        out.push_back(Str(*list[i]));
    return out;
}

TEST(RichFontC, NamePartsAndPatterns)
{
    FakeFontServer server;
    server.names = {fixed13};
    RichFontC font(fixed13);
    ASSERT_TRUE(font.loaded);
    EXPECT_FALSE(font.IsBold());
    EXPECT_FALSE(font.IsItalic());
    EXPECT_TRUE(font.IsFixed());
    EXPECT_EQ(Str(StringC(font.parts[RichFontC::Weight])), "medium");
    // An empty field still counts as a part, otherwise the parts after it would be shifted.
    EXPECT_EQ(font.parts[RichFontC::AddStyle].length, 0u);
    // Horizontal and vertical resolution form one part, which is why a single star replaces both
    // in the looser patterns below.
    EXPECT_EQ(Str(StringC(font.parts[RichFontC::Resolution])), "75-75");
    EXPECT_EQ(Str(StringC(font.parts[RichFontC::CharsetPart])), "iso8859-1");
    EXPECT_EQ(font.pixelSize, 13);
    EXPECT_EQ(font.pointSize, 120);

    // The patterns go from strict to loose. The first changes only the weight, the third frees set
    // width, style and average width, and the last keeps just weight, slant, pixel size, spacing
    // and character set.
    std::vector<std::string> bold = Strings(font.BoldPatterns());
    ASSERT_EQ(bold.size(), 16u);
    EXPECT_EQ(bold[0], "-misc-fixed-bold-r-normal--13-120-75-75-c-70-iso8859-1");
    EXPECT_EQ(bold[1], std::string(fixed13) + "*bold");
    EXPECT_EQ(bold[2], "-misc-fixed-bold-r-*-*-13-120-75-75-c-*-iso8859-1");
    EXPECT_EQ(bold[15], "-*-*-bold-r-*-*-13-*-*-c-*-iso8859-1");
    std::vector<std::string> size = Strings(font.SizePatterns());
    ASSERT_EQ(size.size(), 28u);
    // Both sizes are stars even in the strictest pattern, along with the average width, which
    // changes with them. The sizes of the names found decide later whether a font is bigger or
    // smaller.
    EXPECT_EQ(size[0], "-misc-fixed-medium-r-normal--*-*-75-75-c-*-iso8859-1");
    EXPECT_EQ(size[1], "-misc-fixed-medium-r-normal--*-*-*-c-*-iso8859-1");
    EXPECT_EQ(size[27], "-*-*-*-*-*-*-*-*-*-*-*-iso8859-1");
    std::vector<std::string> italic = Strings(font.ItalicPatterns());
    ASSERT_EQ(italic.size(), 30u);
    // Two slants are tried for the same pattern, o before i, before anything else is loosened. The
    // non-bold list likewise has a second word, regular, for the weight.
    EXPECT_EQ(italic[0], "-misc-fixed-medium-o-normal--13-120-75-75-c-70-iso8859-1");
    EXPECT_EQ(italic[1], "-misc-fixed-medium-i-normal--13-120-75-75-c-70-iso8859-1");
    EXPECT_EQ(Strings(font.NonBoldPatterns()).size(), 30u);
    EXPECT_EQ(Strings(font.NonBoldPatterns())[1],
              "-misc-fixed-regular-r-normal--13-120-75-75-c-70-iso8859-1");
    EXPECT_EQ(Strings(font.NonItalicPatterns()).size(), 15u);
    std::vector<std::string> charset = Strings(font.CharsetPatterns("iso8859-2"));
    ASSERT_EQ(charset.size(), 20u);
    EXPECT_EQ(charset[0], "-misc-fixed-medium-r-normal--13-120-75-75-c-70-iso8859-2");
    EXPECT_EQ(charset[10], "-*-*-*-r-*-*-*-*-75-75-*-*-iso8859-2");
    // The loosest pattern holds on to nothing but the character set, the one thing asked for.
    EXPECT_EQ(charset[19], "-*-*-*-*-*-*-*-*-*-*-*-iso8859-2");
}

TEST(RichFontC, LoadingAndStyleVariants)
{
    FakeFontServer server;
    server.names = {fixed13, "-misc-fixed-bold-r-normal--13-120-75-75-c-70-iso8859-1"};
    RichFontC font("-MISC-Fixed-Medium-R-Normal--13-120-75-75-C-70-ISO8859-1");
    // The name is put in lower case before the server is asked.
    EXPECT_EQ(server.requests.at(0), fixed13);
    EXPECT_EQ(font.underlineThickness, 1);
    EXPECT_EQ(font.subscriptY, 6);

    RichFontC* bold = font.Bold();
    ASSERT_NE(bold, &font);
    EXPECT_TRUE(bold->IsBold());
    // Counting requests shows which answers were remembered: asking again for bold, or asking the
    // bold font for bold, must add none.
    size_t asked = server.requests.size();
    EXPECT_EQ(font.Bold(), bold);
    EXPECT_EQ(bold->Bold(), bold);
    EXPECT_EQ(bold->NonBold()->NonBold(), bold->NonBold());
    // The bold font's own non-bold search: one pattern, then the found name.
    EXPECT_EQ(server.requests.size(), asked + 2);
    // No italic exists: the font stands for it, found once.
    EXPECT_EQ(font.Italic(), &font);
    // A search that found nothing must be remembered as well, or each use would go through all the
    // italic patterns again.
    asked = server.requests.size();
    EXPECT_EQ(font.Italic(), &font);
    EXPECT_EQ(server.requests.size(), asked);
}

TEST(RichFontC, SearchesTryPatternsInOrder)
{
    FakeFontServer server;
    // The only bold font has another set width. The first pattern wants "normal" and the second
    // wants "bold" after the full name, so the third, with a star for the set width, is the first
    // to match.
    server.names = {fixed13, "-misc-fixed-bold-r-semicondensed--13-120-75-75-c-70-iso8859-1"};
    RichFontC font(fixed13);
    std::vector<std::string> patterns = Strings(font.BoldPatterns());
    // Drops the request made while loading the font, so that the count covers the search alone.
    server.requests.clear();
    RichFontC* bold = font.Bold();
    EXPECT_EQ(Str(bold->name), "-misc-fixed-bold-r-semicondensed--13-120-75-75-c-70-iso8859-1");
    // Three patterns, then the variant loads by the name found.
    ASSERT_EQ(server.requests.size(), 4u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(server.requests[i], patterns[i]);
    EXPECT_EQ(server.requests[3], Str(bold->name));

    RichFontC alias;
    // Added before SetName, which asks the server for the name at once.
    server.names.push_back("fixed");
    alias.SetName("fixed");
    EXPECT_EQ(alias.parts[RichFontC::Weight].length, 0u);
    // A short name has no parts to replace, but the name with "*bold" appended still gives a
    // usable pattern.
    EXPECT_EQ(Strings(alias.BoldPatterns())[1], "fixed*bold");
}

TEST(RichFontC, SizeVariantsAcceptByPointThenPixelSize)
{
    FakeFontServer server;
    server.names = {
        "-misc-fixed-medium-r-normal--0-0-0-0-c-0-iso8859-1",
        fixed13,
        "-misc-fixed-medium-r-normal--20-200-75-75-c-100-iso8859-1",
        "-misc-fixed-medium-r-normal--14-130-75-75-c-70-iso8859-1",
        "-misc-fixed-medium-r-normal--10-100-75-75-c-60-iso8859-1",
    };
    RichFontC font(fixed13);
    // The 14-130 font is bigger too and nearer in size, but is listed after this one, so the
    // result isn't the nearest size.
    EXPECT_EQ(Str(font.Bigger()->name),
              "-misc-fixed-medium-r-normal--20-200-75-75-c-100-iso8859-1");
    // The scalable name (size 0) is never a smaller font.
    EXPECT_EQ(Str(font.Smaller()->name),
              "-misc-fixed-medium-r-normal--10-100-75-75-c-60-iso8859-1");
    StringC pattern("-misc-fixed-medium-r-normal--*-*-75-75-c-*-iso8859-1");
    server.names = {"-misc-fixed-medium-r-normal--14-120-75-75-c-70-iso8859-1"};
    // Both fonts have 120 as point size, so the pixel sizes decide, 14 against 13. The pattern is
    // also the output: on success it holds the name found.
    EXPECT_TRUE(font.TryBigger(pattern));
    EXPECT_EQ(Str(pattern), "-misc-fixed-medium-r-normal--14-120-75-75-c-70-iso8859-1");
}

TEST(RichFontC, CharsetVariants)
{
    FakeFontServer server;
    server.names = {fixed13, "-misc-fixed-medium-r-normal--13-120-75-75-c-70-iso8859-2"};
    CapturingReporter reporter;
    RichFontC font(fixed13);
    // ASCII is contained in iso8859-1, so the font serves for it as it is. The next line shows
    // that case is ignored.
    EXPECT_EQ(font.Charset("US-ASCII"), &font);
    EXPECT_EQ(font.Charset("ISO8859-1"), &font);
    RichFontC* latin2 = font.Charset("iso8859-2");
    ASSERT_NE(latin2, &font);
    // The same object again, not a second font with the same name.
    EXPECT_EQ(font.Charset("iso8859-2"), latin2);

    // A user's choice is reported once; a message's only traced.
    EXPECT_EQ(font.Charset("koi8-r"), &font);
    EXPECT_EQ(font.Charset("koi8-r"), &font);
    ASSERT_EQ(reporter.Entries().size(), 1u);
    EXPECT_EQ(reporter.Entries()[0].text,
              std::string("I could not find a font with the character set: koi8-r.\n"
                          "The font: ") +
                  fixed13 + "\nwill be used instead.");
    EXPECT_EQ(font.Charset("big5", FontOrigin::Message), &font);
    EXPECT_EQ(reporter.Entries().size(), 1u);
}

TEST(RichFontC, UnknownNamesFallBackToTheDefaultFont)
{
    FakeFontServer server;
    server.names = {fixed13};
    // The name is listed but won't load, which makes a second way to end up with the default font.
    server.unloadable = {fixed13};
    CapturingReporter reporter;
    RichFontC missing("-nobody-none-*");
    EXPECT_FALSE(missing.loaded);
    // The default font's fid, set by the fake server.
    EXPECT_EQ(missing.fid, 1u);
    EXPECT_EQ(Str(missing.name), "");
    ASSERT_EQ(reporter.Entries().size(), 1u);
    EXPECT_EQ(reporter.Entries()[0].text,
              "I could not find a font matching the name:\n\n-nobody-none-*\n\n"
              "You may wish to look in your resource files and change any\n"
              "references to this font.");
    RichFontC unloadable(fixed13);
    EXPECT_FALSE(unloadable.loaded);
    // Still one entry: the name was found, and the failed load adds no report.
    EXPECT_EQ(reporter.Entries().size(), 1u);
    // A font that isn't loaded stands for its own bold.
    EXPECT_EQ(unloadable.Bold(), &unloadable);
}

TEST(RichFontC, FontForCombinesTheCodes)
{
    FakeFontServer server;
    // Has both the bold font in the first character set and the medium one in the second, so bold
    // and character set can be applied in either order and each step finds a font.
    server.names = {fixed13, "-misc-fixed-bold-r-normal--13-120-75-75-c-70-iso8859-1",
                    "-misc-fixed-bold-r-normal--13-120-75-75-c-70-iso8859-2",
                    "-misc-fixed-medium-r-normal--13-120-75-75-c-70-iso8859-2"};
    MimeRichTextP doc;
    doc.font.SetName(fixed13);
    // Both fonts have the same name, so the last checks compare addresses to tell which of the two
    // was chosen.
    doc.fixedFont.SetName(fixed13);
    // Text in the document's own character set needs no variant, so the plain state below must
    // give doc.font itself.
    doc.SetOwnCharset("iso8859-1");
    AppendInForm(doc, RichTextType::Enriched, CharSpanC("<iso-8859-2><bold>x"));
    RichFontC* f = doc.FontFor(doc.lastLine->LastRun()->state);
    EXPECT_EQ(Str(f->name), "-misc-fixed-bold-r-normal--13-120-75-75-c-70-iso8859-2");
    TextStateC plain;
    EXPECT_EQ(doc.FontFor(plain), &doc.font);
    plain.fontCodes = "d";
    EXPECT_EQ(doc.FontFor(plain), &doc.fixedFont);
}

}  // namespace
