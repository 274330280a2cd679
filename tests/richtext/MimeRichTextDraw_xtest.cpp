// Drawing read back from the window: colours, underlines, excerpt
// prefixes, the insensitive stipple, the XOR highlight and cursor, long
// pieces, deferral and graphics.
// gtest first: the X headers define None.
#include <gtest/gtest.h>

#include "richtext/RichGraphicC.h"
#include "tests/support/RichTextHost.h"

#include <set>

namespace {

// Each test builds its widget through Make and then reads colours back from the window with
// host->Pixel or InkInRow. Make sets w and p again from the new host, so anything saved from them
// belongs to one Make call.
class Draw : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // These entries hold for the whole suite and must be in place before a widget reads its
        // resources at creation. A test overrides them through its widget's name: "*blink.timerOk:
        // True" wins over "*timerOk: False" for the widget called blink.
        RichTextHost::AddResources({"*timerOk: False", "*rowCount: 10", "*columnCount: 30"});
    }
    void Make(const char* name, RichTextType type, const std::string& text)
    {
        host.reset(new RichTextHost(name));
        w = host->widget;
        w->SetTextType(type);
        w->SetString(CharSpanC(text.data(), text.size()));
        host->Show();
        p = w->priv;
    }
    // Counts from 0 and gives null when there are n soft lines or fewer.
    SoftLineC* Soft(int n)
    {
        SoftLineC* s = p->softLines.First();
        while (s && n-- > 0)
            s = p->softLines.Next(s);
        return s;
    }
    // The pixel values other than the background inside a piece's box.
    std::set<unsigned long> Ink(SoftRunC* piece)
    {
        std::set<unsigned long> colors;
        SoftLineC* s = piece->softLine;
        // y2 still belongs to the line, while x + width is the first column after the piece. Both
        // are document coordinates, so the scroll offsets come off before a window pixel is read.
        for (int y = s->y; y <= s->y2; ++y)
            for (int x = piece->x; x < piece->x + piece->width; ++x) {
                unsigned long v = host->Pixel(x - p->scrollX, y - p->scrollY);
                if (v != w->Background())
                    colors.insert(v);
            }
        return colors;
    }
    Pixel Named(const char* name)
    {
        XColor exact, screen;
        // The result is taken from screen, the colour the display can really show; exact only
        // receives the definition from the colour database.
        XAllocNamedColor(RichTextHost::GetDisplay(), DefaultColormap(RichTextHost::GetDisplay(), 0),
                         name, &screen, &exact);
        return screen.pixel;
    }
    void Focus()
    {
        // The event goes straight to the handler, so the test needs no window manager to grant the
        // focus.
        XEvent e = {};
        e.type = FocusIn;
        MimeRichTextC::FocusHandler(w->TextArea(), w, &e, nullptr);
        SettleEvents(RichTextHost::App());
    }
    std::unique_ptr<RichTextHost> host;
    MimeRichTextC* w = nullptr;
    RichScreenP* p = nullptr;
};

TEST_F(Draw, ColourPrecedence)
{
    RichTextHost::AddResources({"*colours.editable: False", "*colours.urlColor: red",
                                "*colours.linkColor: blue", "*colours.foreground: magenta"});
    Make("colours", RichTextType::Enriched,
         "<x-link><param>target</param>http://a.example/x</x-link> http://b.example/y "
         "<x-color><param>black</param>zero</x-color> <x-color><param>green</param>ggg</x-color>");
    std::vector<std::set<unsigned long>> seen;
    // Only pieces of three or more characters that do not start with a space are kept, which
    // leaves out the gaps between the four coloured texts. "ggg" just passes with length 3.
    for (SoftLineC* s = p->softLines.First(); s; s = p->softLines.Next(s))
        for (SoftRunC* piece = s->firstRun; piece; piece = piece->next)
            if (piece->Text().length > 2 && piece->Text().data[0] != ' ')
                seen.push_back(Ink(piece));
    ASSERT_EQ(seen.size(), 4u);
    // Comparing the whole set, not just looking for one colour in it, also fails when part of a
    // piece is drawn in a second colour.
    EXPECT_EQ(seen[0], std::set<unsigned long>{Named("blue")})
        << "a link wins over a recognised URL";
    EXPECT_EQ(seen[1], std::set<unsigned long>{Named("red")});
    EXPECT_EQ(seen[2], std::set<unsigned long>{Named("magenta")})
        << "pixel 0 on the colour stack is the foreground";
    EXPECT_EQ(seen[3], std::set<unsigned long>{Named("green")});
}

TEST_F(Draw, UnderlineExcerptPrefixesAndStipple)
{
    Make("lines", RichTextType::Enriched,
         "<underline>under line</underline>\n\n<excerpt><excerpt>quoted text long enough to wrap "
         "twice over "
         "the edge of the widget</excerpt></excerpt>");
    SoftLineC* first = Soft(0);
    SoftRunC* under = first->firstRun;
    int baseline = first->y2 - first->descent;
    // The row lies at least one pixel below the baseline and never below the line's box. With y2
    // 20 and descent 4 the baseline is 16: an underline position of 2 gives row 18, a position of
    // 6 would give 22 and is cut to 20.
    int row = std::min(baseline + std::max(under->font->underlinePosition, 1), first->y2);
    EXPECT_EQ(host->InkInRow(row, under->x, under->x + under->width), under->width)
        << "a full underline row";
    // Text with gaps cannot fill the row above, so a solid block drawn over the piece would fail
    // here.
    EXPECT_LT(host->InkInRow(row - 1, under->x, under->x + under->width), under->width);
    int quotedLines = 0;
    for (SoftLineC* s = p->softLines.Next(first); s; s = p->softLines.Next(s), ++quotedLines) {
        // The two bands lie side by side from x 5, each one prefix wide, so ink in the second
        // can't be mistaken for the first prefix.
        int ink = 0, inkSecond = 0;
        for (int y = s->y; y <= s->y2; ++y) {
            ink += host->InkInRow(y, 5, 5 + p->prefixWidth);
            inkSecond += host->InkInRow(y, 5 + p->prefixWidth, 5 + 2 * p->prefixWidth);
        }
        EXPECT_GT(ink, 0) << "the prefix on every soft line";
        EXPECT_GT(inkSecond, 0) << "twice for level 2";
    }
    // Without at least two quoted lines the loop would not have seen a continuation line, where
    // the prefix has to be repeated.
    EXPECT_GE(quotedLines, 2);
    w->SetSensitive(false);
    // A checkerboard lets every second pixel of the row through: a width of 61 leaves 30 or 31
    // pixels, and the limit is 61 / 2 + 1 = 31.
    int stippled = host->InkInRow(row, under->x, under->x + under->width);
    EXPECT_GT(stippled, 0);
    EXPECT_LE(stippled, under->width / 2 + 1)
        << "an insensitive widget draws through the checkerboard";
}

TEST_F(Draw, HighlightAndCursorAreXorDrawings)
{
    Make("xor", RichTextType::Plain, "abcdef\nghijkl");
    SoftLineC* s = Soft(0);
    TextPosC a(p->firstLine, 0, 1), b(p->firstLine, 0, 4);
    int xa = ScreenPosC(p->softLines, a).x, xb = ScreenPosC(p->softLines, b).x;
    // The row just above the line's box holds no glyphs, so its pixels show the highlight or the
    // cursor strokes alone.
    int spacingRow = s->y - 1;
    EXPECT_EQ(host->Pixel(xa + 3, spacingRow), w->Background());
    w->SetSelection(a, b);
    EXPECT_TRUE(p->hasSelection);
    EXPECT_EQ(host->Pixel(xa + 1, spacingRow), w->Foreground())
        << "from one pixel right of the first end";
    // The highlight covers xa + 1 up to and including xb; the two checks after this one pin the
    // columns just outside it.
    EXPECT_EQ(host->Pixel(xb, spacingRow), w->Foreground());
    EXPECT_EQ(host->Pixel(xa, spacingRow), w->Background());
    EXPECT_EQ(host->Pixel(xb + 1, spacingRow), w->Background());
    // A change inverts only the difference.
    w->SetSelection(a, TextPosC(p->firstLine, 0, 2));
    // The end moved from offset 4 back to 2, so the old end column must be inverted a second time
    // while the start stays as it was. Inverting the whole new range would have cleared the start.
    EXPECT_EQ(host->Pixel(xb, spacingRow), w->Background());
    EXPECT_EQ(host->Pixel(xa + 1, spacingRow), w->Foreground());
    // Redrawing the soft lines keeps the highlight.
    w->DrawSoftLines(Soft(0), Soft(1));
    EXPECT_EQ(host->Pixel(xa + 1, spacingRow), w->Foreground());
    w->SetSelection(a, a);
    EXPECT_FALSE(p->hasSelection);
    EXPECT_EQ(host->Pixel(xa + 1, spacingRow), w->Background());

    // The cursor: an I-beam while editable, a plain bar otherwise.
    p->cursor = TextPosC(p->firstLine, 0, 3);
    int x = ScreenPosC(p->softLines, p->cursor).x;
    Focus();
    ASSERT_TRUE(p->cursorDrawn);
    EXPECT_EQ(host->Pixel(x, s->y + 2), w->Foreground() ^ 0) << "the bar";
    // Two columns beside the bar and one row above the line only the I-beam's cross stroke leaves
    // ink, which is how the two cursor shapes are told apart below.
    EXPECT_EQ(host->Pixel(x + 2, s->y - 1), w->Foreground()) << "the I-beam's stroke";
    w->DrawSoftLines(Soft(0), Soft(1));
    EXPECT_TRUE(p->cursorDrawn);
    EXPECT_EQ(host->Pixel(x + 2, s->y - 1), w->Foreground()) << "redrawn after the lines";
    w->BeginCursorChange();
    EXPECT_FALSE(p->cursorDrawn);
    EXPECT_EQ(host->Pixel(x + 2, s->y - 1), w->Background());
    w->EndCursorChange();
    w->SetEditable(false);
    // An empty bracket erases the cursor and draws it again, so the shape read below was drawn
    // while the widget was read-only.
    w->BeginCursorChange();
    w->EndCursorChange();
    EXPECT_TRUE(p->cursorDrawn);
    EXPECT_EQ(host->Pixel(x + 2, s->y - 1), w->Background()) << "no strokes when read-only";
}

TEST_F(Draw, NestedBracketsAndTheCursorCallback)
{
    Make("bracket", RichTextType::Enriched, "plain <bold>bold</bold>");
    int calls = 0;
    w->AddCursorMoveCallback([](void*, void* data) { ++*static_cast<int*>(data); }, &calls);
    Focus();
    // Focus may already have run the callback, so calls are counted from here.
    int start = calls;
    w->BeginCursorChange();
    w->BeginCursorChange();
    p->cursor = TextPosC(p->firstLine, 0, 2);
    w->EndCursorChange();
    EXPECT_FALSE(p->cursorDrawn) << "the inner close draws nothing";
    EXPECT_EQ(calls, start);
    w->EndCursorChange();
    EXPECT_TRUE(p->cursorDrawn);
    // The first move's own effect on the count is not under test; this value is the base for the
    // two moves that follow.
    int plain = calls;
    w->BeginCursorChange();
    p->cursor = TextPosC(p->firstLine, 0, 4);
    w->EndCursorChange();
    EXPECT_EQ(calls, plain) << "same style: no callback";
    w->BeginCursorChange();
    // Run 0 is "plain " and run 1 is "bold", so this is the first move that changes the style at
    // the cursor.
    p->cursor = TextPosC(p->firstLine, 1, 1);
    w->EndCursorChange();
    EXPECT_EQ(calls, plain + 1) << "into bold text";
}

TEST_F(Draw, FocusColoursTheFrameAndTheCursorBlinksOnlyWithIt)
{
    RichTextHost::AddResources(
        {"*blink.timerOk: True", "*blink.cursorBlinkRate: 10", "*blink.highlightColor: red"});
    Make("blink", RichTextType::Plain, "text");
    // Read before the focus comes, because this is the colour the frame must return to on
    // FocusOut.
    Pixel own = p->formBackground;
    Focus();
    Pixel now = 0;
    XtVaGetValues(p->highlightForm, XmNbackground, &now, nullptr);
    EXPECT_EQ(now, Named("red"));
    EXPECT_TRUE(p->cursorDrawn);
    EXPECT_NE(p->blinkTimer, 0u);
    bool seenOff = false;
    // Up to 40 short waits, ending at the first one that finds the cursor off, so a slow machine
    // gets more time without slowing the usual run.
    for (int i = 0; i < 40 && !seenOff; ++i) {
        RunEventsFor(RichTextHost::App(), 10);
        seenOff = !p->cursorDrawn;
    }
    EXPECT_TRUE(seenOff) << "the cursor blinks";
    XEvent e = {};
    e.type = FocusOut;
    MimeRichTextC::FocusHandler(w->TextArea(), w, &e, nullptr);
    XtVaGetValues(p->highlightForm, XmNbackground, &now, nullptr);
    EXPECT_EQ(now, own);
    EXPECT_FALSE(p->cursorDrawn);
    EXPECT_EQ(p->blinkTimer, 0u);
    // The wait is 15 times the blink rate set above, so a timer left running would have had time
    // to draw the cursor again.
    RunEventsFor(RichTextHost::App(), 150);
    EXPECT_FALSE(p->cursorDrawn) << "no blinking without focus";
}

TEST_F(Draw, AHugeTokenScrolledRightDrawsItsEnd)
{
    // X requests carry 16-bit coordinates, and a million characters reach far beyond 32767 pixels.
    // The end can only show if drawing starts near the visible part and not at the token's true
    // origin.
    std::string token(1 << 20, 'i');
    token += "MMMM";
    Make("token", RichTextType::Plain, token);
    ASSERT_TRUE(p->hsbShown);
    // This is the furthest scroll to the right: the window's right edge then meets the end of the
    // document's width.
    p->scrollX = p->hsbMax - p->textWidth;
    w->Refresh();
    SoftLineC* s = Soft(0);
    int end = p->textWidth - p->marginWidth;
    int inkM = 0, inkAfter = 0;
    for (int y = s->y; y <= s->y2; ++y) {
        inkM += host->InkInRow(y, end - 28, end);
        inkAfter += host->InkInRow(y, end, p->textWidth);
    }
    EXPECT_GT(inkM, 4 * 10) << "the last characters show at the right";
    // The right margin must stay blank, which also shows that the token ends exactly where the
    // text area does.
    EXPECT_EQ(inkAfter, 0);
}

TEST_F(Draw, RedrawTouchesOnlyVisibleLinesAndDeferralRedrawsOnce)
{
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "line " + std::to_string(i) + "\n";
    Make("visible", RichTextType::Plain, text);
    p->softLinesDrawn = 0;
    p->scrollY = p->docHeight / 2;
    w->DrawScreen();
    // The widget is 10 rows high, so 12 leaves room for a line cut off at the top and one at the
    // bottom; the lower limit rules out a draw that did nothing.
    EXPECT_LE(p->softLinesDrawn, 12);
    EXPECT_GT(p->softLinesDrawn, 5);

    int changes = 0;
    w->AddTextChangeCallback([](void*, void* data) { ++*static_cast<int*>(data); }, &changes);
    long draws = p->drawCount;
    // Deferrals nest. After two calls with true, the first false still leaves one open, and only
    // the second lets out the single draw and the single callback.
    w->Defer(true);
    w->Defer(true);
    w->SetString(CharSpanC("new text"));
    w->Defer(false);
    EXPECT_EQ(p->drawCount, draws);
    EXPECT_EQ(changes, 0);
    w->Defer(false);
    EXPECT_EQ(p->drawCount, draws + 1);
    EXPECT_EQ(changes, 1);
}

TEST_F(Draw, GraphicsAreDrawnAndOnlyMappedOnesAreHit)
{
    Make("graphic", RichTextType::Plain, "before ");
    auto* g = new BoxGraphic;
    g->goesWithRun = true;
    g->area = w->TextArea();
    p->AddGraphic(g);
    // The graphic was added through p and not through the widget, so the test marks the change
    // itself for Refresh to act on.
    p->changePending = true;
    w->Refresh();
    EXPECT_TRUE(g->mapped);
    // Five pixels inside the box's corner, turned from document into window coordinates, which is
    // what both Pixel and GraphicAt take.
    int x = g->left + 5 - p->scrollX, y = g->top + 5 - p->scrollY;
    EXPECT_EQ(host->Pixel(x, y), w->Foreground());
    EXPECT_EQ(w->GraphicAt(x, y), g);
    EXPECT_EQ(w->GraphicAt(x, y - 30), nullptr);
    g->Hide();
    EXPECT_EQ(w->GraphicAt(x, y), nullptr) << "a graphic not shown is not hit";
}

}  // namespace
