// Layout into soft lines: tabs, wrapping, overflow, justification, line
// heights, incremental reformatting, the cost of long paragraphs, the
// pixel-to-position geometry and the scroll bars.
// gtest first: the X headers define None.
#include <gtest/gtest.h>

#include "tests/support/RichTextHost.h"

#include <algorithm>
#include <random>
#include <sstream>

namespace {

// "y+height x..x2 [x:width 'text'] ..." for every soft line.
std::string Dump(MimeRichTextC* w)
{
    std::ostringstream out;
    for (SoftLineC* s = w->priv->softLines.First(); s; s = w->priv->softLines.Next(s)) {
        out << s->y << "+" << s->height << " " << s->x << ".." << s->x2 << " n" << s->neededWidth
            << ":";
        for (SoftRunC* p = s->firstRun; p; p = p->next)
            out << " [" << p->x << ":" << p->width << " r" << p->runIndex << "@" << p->offset
                << " '" << std::string(p->Text().data ? p->Text().data : "", p->Text().length)
                << "']";
        out << "\n";
    }
    out << "doc " << w->priv->docWidth << "x" << w->priv->docHeight << "\n";
    return out.str();
}

// The document's width from its lines, apart from what the layout keeps.
int WidestOf(MimeRichTextC* w)
{
    int widest = 0;
    for (TextLineC* l = w->priv->firstLine; l; l = l->next)
        widest = std::max(widest, l->width);
    return widest;
}

std::vector<std::string> Texts(MimeRichTextC* w)
{
    std::vector<std::string> lines;
    for (SoftLineC* s = w->priv->softLines.First(); s; s = w->priv->softLines.Next(s)) {
        std::string line;
        for (SoftRunC* p = s->firstRun; p; p = p->next)
            line += std::string(p->Text().data ? p->Text().data : "", p->Text().length);
        lines.push_back(line);
    }
    return lines;
}

class Layout : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // 7-pixel misc-fixed; 20 columns: text width 150, 140 for text.
        RichTextHost::AddResources({"*timerOk: False", "*rowCount: 10", "*columnCount: 20"});
    }
    void Make(const char* name, RichTextType type, const char* text)
    {
        host.reset(new RichTextHost(name));
        w = host->widget;
        w->SetTextType(type);
        w->SetString(CharSpanC(text));
        host->Show();
    }
    std::unique_ptr<RichTextHost> host;
    MimeRichTextC* w = nullptr;
};

TEST_F(Layout, TabsStepFromTheIndentOriginNotTheMargin)
{
    Make("tabs", RichTextType::Plain, "\tx\n1234567\tx\n12345678\tx");
    ASSERT_EQ(w->priv->font.font->max_bounds.width, 7);
    std::vector<SoftRunC*> tabs;
    for (SoftLineC* s = w->priv->softLines.First(); s; s = w->priv->softLines.Next(s))
        for (SoftRunC* p = s->firstRun; p; p = p->next)
            if (p->IsTab())
                tabs.push_back(p);
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_EQ(tabs[0]->x + tabs[0]->width, 56);
    EXPECT_EQ(tabs[1]->x + tabs[1]->width, 56);
    EXPECT_EQ(tabs[2]->x + tabs[2]->width, 112) << "a stop strictly right of the pen";
}

TEST_F(Layout, WrapSpacesVanishLeadingSpacesAndTabsStay)
{
    Make("wrap", RichTextType::Plain, "  aaaa bbbb cccc dddd eeee ffff\naaaaaaaaaaaaaaaaa\tb");
    std::vector<std::string> lines = Texts(w);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "  aaaa bbbb cccc");
    EXPECT_EQ(lines[1], "dddd eeee ffff");
    EXPECT_EQ(lines[2], "aaaaaaaaaaaaaaaaa");
    EXPECT_EQ(lines[3], "\tb") << "a tab at a wrap point still shows";
}

TEST_F(Layout, AWordTooWideOverflowsWithTheRestOfItsChunk)
{
    Make("over", RichTextType::Plain,
         "xyzzyxyzzyxyzzyxyzzyxyzzy and more words here\nab xyzzyxyzzyxyzzyxyzzyxyzzy c");
    std::vector<std::string> lines = Texts(w);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "xyzzyxyzzyxyzzyxyzzyxyzzy and more words here");
    EXPECT_EQ(lines[1], "ab");
    EXPECT_EQ(lines[2], "xyzzyxyzzyxyzzyxyzzyxyzzy c");
    EXPECT_GT(w->priv->docWidth, w->priv->textWidth);
}

TEST_F(Layout, JustificationAndResizeWidth)
{
    Make("just", RichTextType::Enriched,
         "<center>abc</center><flushright>abc</flushright>"
         "<center>a very long centred line that wraps</center>");
    SoftLineC* s = w->priv->softLines.First();
    // Edges 5 and 145: (145 - 5 + 1 - 21) / 2 = 60.
    EXPECT_EQ(s->x, 5 + 60);
    s = w->priv->softLines.Next(s);
    EXPECT_EQ(s->x, 145 - 21);
    for (s = w->priv->softLines.Next(s); s; s = w->priv->softLines.Next(s))
        EXPECT_GE(s->x, 5);
    w->SetResizeWidth(true);
    std::vector<std::string> lines = Texts(w);
    ASSERT_EQ(lines.size(), 3u) << "nothing wraps";
    int doc = w->priv->docWidth;
    s = w->priv->softLines.First();
    EXPECT_EQ(s->x, 5 + (std::max(doc, 150) - 5 - 5 + 1 - 21) / 2);
}

TEST_F(Layout, LineHeights)
{
    Make("heights", RichTextType::Enriched,
         "a\n\n\n<excerpt><smaller><smaller>small</smaller></smaller></excerpt>");
    int main = w->priv->font.font->ascent + w->priv->font.font->descent;
    std::vector<int> heights;
    for (SoftLineC* s = w->priv->softLines.First(); s; s = w->priv->softLines.Next(s))
        heights.push_back(s->height);
    ASSERT_EQ(heights.size(), 3u);
    EXPECT_EQ(heights[1], main) << "an empty line has the main font's height";
    EXPECT_GE(heights[2], main) << "an excerpt line is at least as tall as the main font";
    // Stacking: first line at marginHeight + 2, rows one spacing apart.
    SoftLineC* first = w->priv->softLines.First();
    EXPECT_EQ(first->y, 7);
    EXPECT_EQ(w->priv->softLines.Next(first)->y, first->y2 + 2);
}

TEST_F(Layout, MixedDocumentMatchesItsGolden)
{
    Make("golden", RichTextType::Enriched,
         "<bold>Hi</bold> there, friend\n\n<excerpt>quoted words that wrap</excerpt>\n\n"
         "<indent>in</indent>\n\n\tt");
    // Bold 2 characters, the excerpt after its prefix (14 pixels), the
    // indent 32 pixels in, the tab to the first stop at 56.
    const char* golden = "7+13 5..116 n122: [5:14 r0@0 'Hi'] [19:98 r1@0 ' there, friend']\n"
                         "21+13 19..137 n143: [19:119 r0@0 'quoted words that']\n"
                         "35+13 19..46 n52: [19:28 r0@18 'wrap'] [47:0 r1@0 '']\n"
                         "49+13 37..50 n56: [37:14 r0@0 'in'] [51:0 r1@0 '']\n"
                         "63+13 5..62 n68: [5:51 r0@0 '\t'] [56:7 r0@1 't']\n"
                         "doc 143x81\n";
    EXPECT_EQ(Dump(w), golden);
}

// After random edits, reformatting only the edited lines gives what a
// fresh layout of the whole document gives: the soft lines, where centred
// and flush-right lines sit when the document width changes, and the
// document's width when its widest line narrows.
TEST_F(Layout, IncrementalEqualsFresh)
{
    struct CaseC {
        RichTextType type;
        bool resizeWidth;
        const char* text;
    } cases[] = {
        {RichTextType::Plain, false,
         "one two three four five six seven\neight\n\nnine ten eleven twelve thirteen "
         "fourteen\nend"},
        {RichTextType::Enriched, true,
         "<center>one two three</center>\n\n<flushright>eight</flushright>\n\nnine ten\n\n"
         "<center>x</center>\n\nend"},
        {RichTextType::Plain, true, "as wide\nas wide\nnarrow\nas wide\nend"},
    };
    const char* words[] = {" ", "x", "wide-word-wider-than-the-area", "\t", "ab cd ", ""};
    for (const CaseC& c : cases) {
        Make("incr", c.type, c.text);
        w->SetResizeWidth(c.resizeWidth);
        std::mt19937 random(7);
        for (int round = 0; round < 40; ++round) {
            int index = static_cast<int>(random() % 5);
            TextLineC* line = w->priv->firstLine;
            for (int i = 0; i < index && line->next; ++i)
                line = line->next;
            RunTextC& text = line->Run(0)->text;
            CharSpanC word(words[random() % 6]);
            if (random() % 3 == 0 && text.Length() > 3)
                text.Truncate(text.Length() - 3);
            else
                text.Append(word);
            w->ReformatLine(line);
            std::string incremental = Dump(w);
            w->priv->changePending = true;
            w->FormatScreen();
            ASSERT_EQ(incremental, Dump(w)) << c.text << ": round " << round;
            ASSERT_EQ(w->priv->docWidth, WidestOf(w)) << c.text << ": round " << round;
        }
    }
}

// Line breaks, joins and deletions change the widest line too: the
// document's width after them is a fresh layout's, with the centred lines
// where a fresh layout puts them.  '\b' is a BackSpace; `removed` lines
// from the cursor's line on are deleted whole first.
TEST_F(Layout, LineBreaksAndJoinsKeepTheWidthFresh)
{
    struct CaseC {
        const char* what;
        RichTextType type;
        const char* text;
        int line, offset, removed;
        const char* keys;
    } cases[] = {
        {"the widest narrowed", RichTextType::Plain, "ab\nwidest line\ncd", 1, 11, 0, "\b\b\b"},
        {"one of several widest narrowed", RichTextType::Plain,
         "widest line\nab\nwidest line", 0, 11, 0, "\b\b\b"},
        {"the widest broken in two", RichTextType::Plain, "ab\nwidest line\ncd", 1, 6, 0, "\r"},
        {"the widest emptied and joined", RichTextType::Plain, "ab\nwidest\ncd", 1, 6, 0,
         "\b\b\b\b\b\b\b"},
        {"the widest removed", RichTextType::Plain, "ab\nwidest line\ncd", 1, 0, 1, ""},
        {"widest lines removed among others", RichTextType::Plain,
         "ab\nwidest line\nwidest line\nwider than the rest\ncd", 1, 0, 3, "x"},
        {"a line wider than all joined", RichTextType::Plain, "ab\nwidest\nwidest", 2, 0, 0,
         "\b"},
        {"centred lines after the widest broke", RichTextType::Enriched,
         "<center>x</center>\n\nthe widest line here\n\n<flushright>y</flushright>", 1, 10,
         0, "\r\r"},
    };
    for (const CaseC& c : cases) {
        Make("widths", c.type, c.text);
        w->SetResizeWidth(true);
        w->SetEditable(true);
        RichScreenP* p = w->priv;
        TextLineC* line = p->firstLine;
        for (int i = 0; i < c.line; ++i)
            line = line->next;
        if (c.removed) {
            TextLineC* end = line;
            for (int i = 0; i < c.removed; ++i)
                end = end->next;
            w->DeleteRange(TextPosC(line, 0, 0), TextPosC(end, 0, 0));
        }
        p->cursor = TextPosC(line, line->LastIndex(), c.offset);
        for (const char* key = c.keys; *key; ++key) {
            if (*key == '\b')
                w->DeleteMotion(MimeRichTextC::Motion::LeftChar);
            else
                w->TypeText(CharSpanC(key, 1));
        }
        SettleEvents(RichTextHost::App());
        std::string incremental = Dump(w);
        p->changePending = true;
        w->FormatScreen();
        EXPECT_EQ(incremental, Dump(w)) << c.what;
        EXPECT_EQ(p->docWidth, WidestOf(w)) << c.what;
    }
}

TEST_F(Layout, LongParagraphsMeasureEachCharacterAFewTimes)
{
    std::string text;
    while (text.size() < 300000)
        text += "lorem ipsum dolor sit amet, consectetur ";
    text += std::string(200000, 'x');
    Make("long", RichTextType::Plain, "");
    long long before = w->priv->charsMeasured;
    w->SetString(CharSpanC(text.data(), text.size()));
    long long measured = w->priv->charsMeasured - before;
    EXPECT_GT(measured, 0);
    EXPECT_LE(measured, 3 * static_cast<long long>(text.size()));
}

long SoftLinesChained(RichScreenP* p)
{
    long count = 0;
    for ([[maybe_unused]] SoftLineC* s : p->softLines.LaidOut())
        ++count;
    return count;
}

// Lines of every kind the layout treats apart: wrapping words, tabs, empty
// lines, a URL's runs, a word wider than the area.
std::string VariedLines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "line " + std::to_string(i) + "\n";
        if (i % 7 == 0)
            text += "words that wrap around the narrow area\n";
        if (i % 11 == 0)
            text += "\ttab\t\n\n";
        if (i % 13 == 0)
            text += "see http://example.org/x here " + std::string(40, 'w') + "\n";
    }
    return text;
}

// A long text's first display makes soft lines for what it shows only; the
// other lines are measured, so the height is the whole layout's and lines
// laid out later land where they were placed.
TEST_F(Layout, FirstDisplayLaysOutOnlyWhatItShows)
{
    std::string plain;
    for (int i = 0; i < 20000; ++i)
        plain += "line " + std::to_string(i) + "\n";
    uint64_t built = RichScreenP::softLinesBuilt.Total();
    Make("lazyPlain", RichTextType::Plain, plain.c_str());
    EXPECT_LT(SoftLinesChained(w->priv), 30) << "about the 10 rows shown";
    EXPECT_LT(RichScreenP::softLinesBuilt.Total() - built, 30u);

    std::string text = VariedLines(3000);
    Make("lazy", RichTextType::Plain, text.c_str());
    RichScreenP* p = w->priv;
    EXPECT_LT(SoftLinesChained(p), 30);
    int height = p->docHeight, width = p->docWidth;
    w->ScrollBy(MimeRichTextC::ScrollStep::Bottom);
    SettleEvents(RichTextHost::App());
    ASSERT_GT(p->scrollY, 0);
    ASSERT_TRUE(p->softLines.IsLaidOut(p->lastLine)) << "drawing the end lays it out";
    EXPECT_EQ(p->docHeight, height);
    EXPECT_EQ(p->docWidth, width);
    for (TextLineC* l = p->firstLine; l; l = l->next) {
        ASSERT_TRUE(p->softLines.IsLaidOut(l)) << l->Number();
        SoftRangeC soft = SoftChainC::Existing(l);
        ASSERT_EQ(soft.first->y, l->top) << l->Number();
        ASSERT_EQ(soft.last->y2, l->bottom) << l->Number();
        if (l->next) {
            ASSERT_EQ(l->next->top, l->bottom + 1 + p->lineSpacing) << l->Number();
        }
    }
    EXPECT_EQ(p->docHeight, p->marginHeight + p->lastLine->bottom + 1);
}

// Line breaks made and joined near the top of a long text move the lines
// not laid out yet: laid out later, each lands where a fresh layout puts
// it, right below the one before, and the height was the whole text's.
TEST_F(Layout, EditsNearTheTopMoveTheLinesNotYetLaidOut)
{
    std::string text = VariedLines(3000);
    Make("shifted", RichTextType::Plain, text.c_str());
    w->SetEditable(true);
    RichScreenP* p = w->priv;
    p->cursor = TextPosC(p->firstLine->next, 0, 2);
    for (const char* key : {"\r", "\r", "x", "\r", "\t"})
        w->TypeText(CharSpanC(key));
    p->cursor = TextPosC(p->cursor.line, 0, 0);
    w->DeleteMotion(MimeRichTextC::Motion::LeftChar);
    SettleEvents(RichTextHost::App());
    int height = p->docHeight;
    w->ScrollBy(MimeRichTextC::ScrollStep::Bottom);
    SettleEvents(RichTextHost::App());
    EXPECT_EQ(p->docHeight, height);
    std::vector<int> tops;
    for (TextLineC* l = p->firstLine; l; l = l->next) {
        ASSERT_TRUE(p->softLines.IsLaidOut(l)) << l->Number();
        ASSERT_EQ(SoftChainC::Existing(l).first->y, l->top) << l->Number();
        if (l->next) {
            ASSERT_EQ(l->next->top, l->bottom + 1 + p->lineSpacing) << l->Number();
        }
        tops.push_back(l->top);
    }
    p->changePending = true;
    w->FormatScreen();
    size_t i = 0;
    for (TextLineC* l = p->firstLine; l; l = l->next, ++i)
        ASSERT_EQ(l->top, tops[i]) << l->Number();
    EXPECT_EQ(p->docHeight, height);
}

// A click and typing near the top of a long text lay out the lines they
// reach, not the whole text.
TEST_F(Layout, ClickAndTypingNearTheTopLayOutOnlyWhatIsShown)
{
    std::string plain;
    for (int i = 0; i < 20000; ++i)
        plain += "line " + std::to_string(i) + "\n";
    uint64_t built = RichScreenP::softLinesBuilt.Total();
    Make("lazyClick", RichTextType::Plain, plain.c_str());
    RichScreenP* p = w->priv;
    w->MoveCursorToPoint(20, p->LineStep() + 10);
    w->MoveCursor(MimeRichTextC::Motion::DownLine);
    w->TypeText(CharSpanC("x"));
    SettleEvents(RichTextHost::App());
    EXPECT_EQ(p->cursor.line->Number(), 2);
    EXPECT_LT(RichScreenP::softLinesBuilt.Total() - built, 30u);
}

// A line break near the top of a long text renumbers the lines of its
// block of the line index, not the lines after it, and moves the blocks
// after it at once: the counts per Return are the same for a text four
// times as long.
TEST_F(Layout, ReturnNearTheTopRenumbersAsManyLinesWhateverFollows)
{
    for (int lines : {20000, 80000}) {
        std::string plain;
        for (int i = 0; i < lines; ++i)
            plain += "line " + std::to_string(i) + "\n";
        Make("renumber", RichTextType::Plain, plain.c_str());
        w->SetEditable(true);
        RichScreenP* p = w->priv;
        p->cursor = TextPosC(p->Lines().At(10), 0, 2);
        uint64_t linesBefore = LineIndexC::linesNumbered.Total();
        uint64_t blocksBefore = LineIndexC::blocksNumbered.Total();
        for (int i = 0; i < 20; ++i)
            w->TypeText(CharSpanC("\r"));
        SettleEvents(RichTextHost::App());
        EXPECT_EQ(p->cursor.line->Number(), 30);
        EXPECT_EQ(p->lastLine->Number(), lines + 20);
        EXPECT_LE(LineIndexC::linesNumbered.Total() - linesBefore, 20u * 520)
            << lines << " lines: a block's lines at most per Return, not the lines after it";
        EXPECT_LE(LineIndexC::blocksNumbered.Total() - blocksBefore, 20u)
            << lines << " lines: each Return moves the blocks after it at once";
    }
}

// Scrolled to its end, a long text shows its last line whole, also when a
// line too wide for the view has brought in the horizontal bar.
TEST_F(Layout, ScrolledToTheEndTheLastLineIsInView)
{
    std::string text = VariedLines(2000);
    Make("toEnd", RichTextType::Plain, text.c_str());
    RichScreenP* p = w->priv;
    ASSERT_TRUE(p->hsbShown);
    w->ScrollBy(MimeRichTextC::ScrollStep::Bottom);
    SettleEvents(RichTextHost::App());
    EXPECT_LE(p->lastLine->bottom, p->scrollY + p->textHeight - 1);
}

// Whatever works on positions lays out the lines it reaches: the cursor
// can go to the end, and an edit there reformats a laid-out line.
TEST_F(Layout, MotionAndEditsReachTheLinesNotYetLaidOut)
{
    std::string text = VariedLines(2000);
    Make("lazyEdit", RichTextType::Plain, text.c_str());
    RichScreenP* p = w->priv;
    ASSERT_FALSE(p->softLines.IsLaidOut(p->lastLine));
    w->MoveCursor(MimeRichTextC::Motion::FileEnd);
    SettleEvents(RichTextHost::App());
    EXPECT_EQ(p->cursor.line, p->lastLine);
    ScreenPosC at(p->softLines, p->cursor);
    ASSERT_NE(at.softLine, nullptr);
    EXPECT_GT(p->scrollY, 0) << "scrolled to the end";
    EXPECT_LT(at.softLine->y, p->scrollY + p->textHeight);
    w->MoveCursor(MimeRichTextC::Motion::UpLine);
    EXPECT_EQ(p->cursor.line, p->lastLine->prev);
    std::string before = Dump(w);
    p->changePending = true;
    w->FormatScreen();
    EXPECT_EQ(Dump(w), before) << "a lazy layout completed is the whole layout";
}

TEST_F(Layout, PixelsToPositions)
{
    Make("pixels", RichTextType::Plain, "abc de");
    SoftLineC* s = w->priv->softLines.First();
    ASSERT_NE(s, nullptr);
    struct CaseT {
        int x;
        int offset;
        int snapped;
    } cases[] = {
        // Characters are 7 pixels wide from x 5.
        {-3, 0, 5},  {5, 0, 5},   {6, 1, 5},   {11, 1, 11},  {12, 2, 11},
        {18, 2, 18}, {19, 3, 18}, {43, 6, 39}, {400, 6, 46},
    };
    for (const CaseT& c : cases) {
        ScreenPosC pos(s, c.x);
        EXPECT_EQ(pos.offset, c.offset) << c.x;
        EXPECT_EQ(SnapToCharBoundary(PieceAtX(s, c.x), c.x), c.snapped) << c.x;
    }
    ScreenPosC at(w->priv->softLines, TextPosC(w->priv->firstLine, 0, 4));
    EXPECT_EQ(at.x, 5 + 4 * 7);
    EXPECT_EQ(at.softLine, s);
    EXPECT_EQ(w->SoftLineAt(0), s) << "above the first soft line";
    EXPECT_EQ(w->SoftLineAt(100000), nullptr);
}

TEST_F(Layout, TheBarShowsWhenTheDocumentGrowsAndTheTextRewraps)
{
    Make("grow", RichTextType::Plain, "short");
    RichScreenP* p = w->priv;
    EXPECT_FALSE(p->vsbShown);
    int wide = p->textWidth;
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "word word word word word word\n";
    w->SetString(CharSpanC(text.data(), text.size()));
    SettleEvents(RichTextHost::App());
    EXPECT_TRUE(p->vsbShown);
    EXPECT_EQ(p->textWidth, wide - (p->vsbRoom - p->formRightOffset));
    for (SoftLineC* s = p->softLines.First(); s; s = p->softLines.Next(s))
        ASSERT_LE(s->x2, p->textWidth - p->marginWidth) << "re-wrapped to the narrower width";
    Dimension areaWidth = 0;
    XtVaGetValues(w->TextArea(), XmNwidth, &areaWidth, nullptr);
    EXPECT_EQ(areaWidth, p->textWidth);
    w->SetString(CharSpanC("short"));
    EXPECT_FALSE(p->vsbShown);
    EXPECT_EQ(p->textWidth, wide);
}

TEST(LayoutBeforeExposure, OnlyMarksAChangePending)
{
    RichTextHost host("unshown");
    MimeRichTextC* w = host.widget;
    w->SetString(CharSpanC("text"));
    w->priv->changePending = false;
    w->ReformatLine(w->priv->firstLine);
    EXPECT_TRUE(w->priv->changePending);
    EXPECT_EQ(w->priv->softLines.First(), nullptr);
    w->priv->changePending = false;
    w->ScrollToPos(ScreenPosC(w->priv->softLines, w->priv->cursor));
    w->SetSelection(TextPosC(w->priv->firstLine, 0, 0), TextPosC(w->priv->firstLine, 0, 2));
    EXPECT_TRUE(w->priv->changePending);
    ScreenPosC pos(w->priv->softLines, w->priv->cursor);
    EXPECT_EQ(pos.softLine, nullptr);
    EXPECT_EQ(pos.x, 0);
    w->EndCursorChange();
}

}  // namespace
