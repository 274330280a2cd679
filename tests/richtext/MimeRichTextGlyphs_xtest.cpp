// UTF-8 text in the widget: characters beyond its font are drawn from the
// fonts that complete it, and the cursor steps over whole characters.
// gtest first: the X headers define None.
#include <gtest/gtest.h>

#include "tests/support/RichTextHost.h"
#include "tests/support/Screenshot.h"

#include <set>
#include <utility>

namespace {

using InkC = std::set<std::pair<int, int>>;

class Glyphs : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RichTextHost::AddResources(
            {"*timerOk: False", "*rowCount: 12", "*columnCount: 30",
             "*glyphs.font: -misc-fixed-medium-r-normal--13-*-iso8859-1",
             "*glyphs.fixedFont: -misc-fixed-medium-r-normal--13-*-iso8859-1"});
    }
    void Make(const std::string& text)
    {
        host.reset(new RichTextHost("glyphs"));
        w = host->widget;
        w->SetTextType(RichTextType::Plain);
        w->SetString(CharSpanC(text.data(), static_cast<unsigned>(text.size())));
        host->Show();
        p = w->priv;
    }
    SoftRunC* FirstPiece(int line)
    {
        SoftLineC* s = p->softLines.First();
        while (s && line-- > 0)
            s = p->softLines.Next(s);
        return s ? s->firstRun : nullptr;
    }
    // The inked pixels of a soft line's first piece, from its left end and
    // baseline.
    InkC Ink(int line)
    {
        InkC ink;
        SoftRunC* piece = FirstPiece(line);
        if (!piece)
            return ink;
        SoftLineC* s = piece->softLine;
        int baseline = s->y2 - s->descent;
        for (int y = s->y; y <= s->y2; ++y)
            for (int x = piece->x; x < piece->x + piece->width; ++x)
                if (host->Pixel(x - p->scrollX, y - p->scrollY) != w->Background())
                    ink.insert({x - piece->x, y - baseline});
        return ink;
    }
    std::unique_ptr<RichTextHost> host;
    MimeRichTextC* w = nullptr;
    RichScreenP* p = nullptr;
};

// "Ж" and "€" each get a glyph of their own: ink that is neither the
// replacement mark nor the two or three Latin-1 glyphs of their bytes, one
// character wide; Latin-1 text still draws from the font itself.
TEST_F(Glyphs, CharactersBeyondTheFontHaveTheirGlyphs)
{
    Make("\xd0\x96\n"                  // Ж
         "\xe2\x82\xac\n"              // €
         "\xef\xbf\xbd\n"              // the replacement mark
         "\xc3\x90\xc2\x96\n"          // Ð and U+0096: the bytes of Ж as Latin-1
         "\xc3\xa2\xc2\x82\xc2\xac\n"  // the bytes of € as Latin-1
         "\xc3\xa9t\xc3\xa9\n"         // été
         "\xff\xfe\n");                // bytes that are no UTF-8
    SaveScreenshot("richtext-glyphs");
    InkC zhe = Ink(0), euro = Ink(1), mark = Ink(2);
    EXPECT_FALSE(zhe.empty());
    EXPECT_FALSE(euro.empty());
    EXPECT_FALSE(mark.empty());
    EXPECT_NE(zhe, mark);
    EXPECT_NE(euro, mark);
    EXPECT_NE(zhe, Ink(3));
    EXPECT_NE(euro, Ink(4));
    EXPECT_NE(zhe, euro);
    int charWidth = p->font.font->max_bounds.width;
    EXPECT_EQ(FirstPiece(0)->width, charWidth);
    EXPECT_EQ(FirstPiece(1)->width, charWidth);
    EXPECT_EQ(FirstPiece(5)->width, 3 * charWidth);
    // Each invalid byte is one replacement mark.
    EXPECT_EQ(FirstPiece(6)->width, 2 * charWidth);
    InkC two = Ink(6), first;
    for (const auto& dot : two)
        if (dot.first < charWidth)
            first.insert(dot);
    EXPECT_EQ(first, mark);
}

// Lines of Chinese, Japanese, Korean and Arabic are as high as a Latin
// one and their glyphs stay inside them (the empty line between two keeps
// no ink); an emoji is the emoji font's glyph, not the replacement mark,
// its joiners and modifiers nothing.
TEST_F(Glyphs, OtherScriptsAndEmojiKeepTheLine)
{
    // 中文汉语简体, 日本かな, 한국어, العربية, 😀, the mark itself, and 👍 with a
    // skin tone before a man and a woman joined.
    Make("\xe4\xb8\xad\xe6\x96\x87\xe6\xb1\x89\xe8\xaf\xad\xe7\xae\x80\xe4\xbd\x93\n\n"
         "\xe6\x97\xa5\xe6\x9c\xac\xe3\x81\x8b\xe3\x81\xaa\n\n"
         "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4\n\n"
         "\xd8\xa7\xd9\x84\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a\xd8\xa9\n\n"
         "\xf0\x9f\x98\x80\n"
         "\xef\xbf\xbd\n"
         "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\n"
         "Subject: hello");
    SaveScreenshot("richtext-scripts");
    SoftLineC* first = p->softLines.First();
    ASSERT_NE(first, nullptr);
    int line = 0;
    for (SoftLineC* s = first; s; s = p->softLines.Next(s), ++line) {
        EXPECT_EQ(s->y2 - s->y, first->y2 - first->y) << "line " << line;
        if (line % 2 == 0 || line > 7)
            continue;
        EXPECT_FALSE(Ink(line - 1).empty()) << "line " << line - 1;
        // Arabic comes from the fixed font two pixels larger, whose alef and
        // descenders may reach one pixel further.
        int top = s->y + (line == 7 ? 1 : 0), bottom = s->y2 - (line == 5 ? 1 : 0);
        int inked = 0;
        for (int y = top; y <= bottom; ++y)
            inked += host->InkInRow(y - p->scrollY, 0, 200);
        EXPECT_EQ(inked, 0) << "ink between lines " << line - 1 << " and " << line + 1;
    }
    EXPECT_EQ(line, 12);
    InkC mark = Ink(9);
    ASSERT_FALSE(mark.empty());
    EXPECT_FALSE(Ink(8).empty());
    EXPECT_NE(Ink(8), mark);
    EXPECT_EQ(FirstPiece(10)->width, 3 * FirstPiece(8)->width);
}

// Moving, clicking and deleting go by characters, never into one.
TEST_F(Glyphs, CursorStepsOverWholeCharacters)
{
    Make("a\xd0\x96\xe2\x82\xac"
         "b");
    TextPosC pos(p->firstLine, 0, 0);
    std::vector<int> offsets;
    for (TextPosC next; w->NextCharPos(pos, next); pos = next)
        offsets.push_back(next.offset);
    EXPECT_EQ(offsets, (std::vector<int>{1, 3, 6, 7}));
    std::vector<int> back;
    for (TextPosC prev; w->PrevCharPos(pos, prev); pos = prev)
        back.push_back(prev.offset);
    EXPECT_EQ(back, (std::vector<int>{6, 3, 1, 0}));

    SoftLineC* line = p->softLines.First();
    int charWidth = p->font.font->max_bounds.width;
    for (int x = 0; x < 4 * charWidth; ++x) {
        int offset = ScreenPosC(line, line->firstRun->x + x).offset;
        EXPECT_TRUE(offset == 0 || offset == 1 || offset == 3 || offset == 6 || offset == 7)
            << "x " << x << " gives " << offset;
    }
}

}  // namespace
