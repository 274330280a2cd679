// The widget's screen as a whole: the piece walk of the message builder,
// scrolling to a position, resizes in both kinds of parent, and a
// screenshot of a mixed message.
// gtest first: the X headers define None.
#include <gtest/gtest.h>

#include "richtext/DocumentForms.h"
#include "richtext/RichGraphicC.h"
#include "tests/support/RichTextHost.h"

#include <Xm/ScrolledW.h>

namespace {

// Runs whole widgets against the X server and checks what reaches the screen state: pieces, text
// forms, scroll offsets, sizes. Each test builds its own widget, usually in a RichTextHost, gives
// it text, shows it and then reads the geometry through the widget's priv. Resizes, font changes
// and scrolling are followed by SettleEvents before anything is compared, because their effects
// may arrive as X events. The fixture itself holds no state besides the resources shared by the
// suite.
class Screen : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RichTextHost::AddResources({"*timerOk: False", "*rowCount: 10", "*columnCount: 30"});
    }
};

// The least a graphic needs to sit in a document: a fixed 16 by 16 size and empty handlers. The
// piece walk hands it back as a pointer, so nothing has to be drawn.
class IconGraphic : public RichGraphicC {
public:
    void Hidden() override {}
    void Shown() override {}
    void Draw() override {}
    int Width() override { return 16; }
    int Height() override { return 16; }
    void TextForm(StringC& out) override { out += "[icon]"; }
    void SingleClick(XButtonEvent*) override {}
    void DoubleClick(XButtonEvent*) override {}
    void PostMenu(XButtonEvent*) override {}
};

TEST_F(Screen, PiecesSplitAtGraphics)
{
    RichTextHost host("pieces");
    MimeRichTextC* w = host.widget;
    RichScreenP* p = w->priv;
    w->SetString(CharSpanC("first text"));
    host.Show();
    // A break on each side puts the graphic on a line of its own, which is what makes the last
    // piece start with line breaks.
    p->LineBreak();
    p->AddGraphic(new IconGraphic);
    p->LineBreak();
    AppendInForm(*p, RichTextType::Plain, CharSpanC("second"));
    p->changePending = true;
    w->Refresh();
    std::vector<std::string> pieces;
    RichGraphicC* graphic = nullptr;
    w->ResetPieces();
    while (true) {
        StringC out;
        // There are three outcomes: true means text in out, false with a graphic set means that
        // graphic, and false with a null graphic ends the walk. The graphic is therefore looked at
        // only when the result is false.
        bool text = w->NextPiece(out, RichForm::Enriched, &graphic);
        if (!text && !graphic)
            break;
        pieces.push_back(text ? "text:" + std::string(out.data ? out.data : "", out.length)
                              : "graphic");
    }
    ASSERT_EQ(pieces.size(), 3u);
    // rfind with position 0 can match only at the start, so a result of 0 is a prefix test;
    // whatever follows the prefix is left open.
    EXPECT_EQ(pieces[0].rfind("text:first text", 0), 0u) << pieces[0];
    EXPECT_EQ(pieces[1], "graphic");
    EXPECT_EQ(pieces[2].rfind("text:\n\n", 0), 0u)
        << "the text after a graphic on its own line starts with a break";
    EXPECT_NE(pieces[2].find("second"), std::string::npos);

    // A widget with no text still gives one piece, empty text, before the walk ends, so a caller's
    // loop runs once.
    RichTextHost empty("nopieces");
    StringC out;
    empty.widget->ResetPieces();
    EXPECT_TRUE(empty.widget->NextPiece(out, RichForm::Plain, &graphic));
    EXPECT_EQ(out.length, 0u);
    EXPECT_FALSE(empty.widget->NextPiece(out, RichForm::Plain, &graphic));
    EXPECT_EQ(graphic, nullptr);
}

// Before the first exposure the writer escapes the texts as it does once
// shown, but closes nothing at the end.
TEST_F(Screen, GetStringClosesCommandsOnlyOnceShown)
{
    struct Case {
        const char* read;
        RichForm form;
        const char* unshown;
        const char* shown;
    };
    // In enriched text "<<" is a literal "<", so "a<<b" is read as a<b. It goes out as "a<<b" in
    // Enriched, "a<lt>b" in Richtext and "a<b" in Plain. Plain has no commands to close, so its
    // two results are equal.
    const Case cases[] = {
        {"<bold>b", RichForm::Enriched, "<Bold>b", "<Bold>b</Bold>"},
        {"a<<b <italic>c<<", RichForm::Enriched, "a<<b <Italic>c<<", "a<<b <Italic>c<<</Italic>"},
        {"a<<b <italic>c", RichForm::Richtext, "a<lt>b <Italic>c", "a<lt>b <Italic>c</Italic>"},
        {"a<<b <italic>c", RichForm::Plain, "a<b c", "a<b c"},
    };
    for (const Case& c : cases) {
        RichTextHost host("getstring");
        host.widget->SetTextType(RichTextType::Enriched);
        // The type is set first so that the string is read as enriched markup.
        host.widget->SetString(CharSpanC(c.read));
        StringC unshown;
        host.widget->GetString(unshown, c.form);
        EXPECT_STREQ(unshown.data, c.unshown) << c.read;
        host.Show();
        StringC shown;
        host.widget->GetString(shown, c.form);
        EXPECT_STREQ(shown.data, c.shown) << c.read;
        // What was written unshown reads back as the same document.
        if (c.form == RichForm::Enriched) {
            RichTextHost again("getstringagain");
            again.widget->SetTextType(RichTextType::Enriched);
            again.widget->SetString(CharSpanC(unshown.data));
            again.Show();
            StringC back;
            again.widget->GetString(back, RichForm::Enriched);
            // The expected text is the shown form, since this second host is shown before it is
            // read: "<Bold>b" comes back as "<Bold>b</Bold>".
            EXPECT_STREQ(back.data, c.shown) << c.read;
        }
    }
}

TEST_F(Screen, ScrollingBringsTheCursorIntoView)
{
    RichTextHost host("scroll");
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i) + "\n";
    host.widget->SetString(CharSpanC(text.data(), text.size()));
    host.Show();
    RichScreenP* p = host.widget->priv;
    p->cursor = TextPosC(p->lastLine->prev, 0, 2);
    host.widget->ScrollToCursor();
    SettleEvents(RichTextHost::App());
    SoftLineC* s = ScreenPosC(p->softLines, p->cursor).softLine;
    ASSERT_NE(s, nullptr);
    EXPECT_GT(p->scrollY, 0);
    EXPECT_GE(s->y, p->scrollY);
    // The view covers the rows from scrollY to scrollY + textHeight - 1, both included, so the
    // cursor's line must be in it whole.
    EXPECT_LE(s->y2, p->scrollY + p->textHeight - 1);
    int value = 0;
    XtVaGetValues(p->vsb, XmNvalue, &value, nullptr);
    EXPECT_EQ(value, p->scrollY);
    p->cursor = TextPosC(p->firstLine, 0, 0);
    host.widget->ScrollToCursor();
    SettleEvents(RichTextHost::App());
    // The first line starts below the top margin, so any offset up to its y shows it; 0 is not
    // required.
    EXPECT_LE(p->scrollY, p->softLines.First()->y);
}

TEST_F(Screen, AWiderFormReWrapsTheText)
{
    RichTextHost host("resize");
    host.widget->SetString(
        CharSpanC("one two three four five six seven eight nine ten eleven twelve"));
    host.Show();
    RichScreenP* p = host.widget->priv;
    int lines = 0;
    for (SoftLineC* s = p->softLines.First(); s; s = p->softLines.Next(s))
        ++lines;
    int width = p->textWidth;
    // The text has 62 characters, more than two rows of 30 columns, so there are lines to save.
    // The width is set on the shell and has to pass down through the parent to the text.
    XtVaSetValues(host.shell, XmNwidth, 600, nullptr);
    SettleEvents(RichTextHost::App());
    EXPECT_GT(p->textWidth, width);
    int after = 0;
    for (SoftLineC* s = p->softLines.First(); s; s = p->softLines.Next(s))
        ++after;
    EXPECT_LT(after, lines);
}

TEST_F(Screen, ANewFontKeepsTheRowsAndColumns)
{
    RichTextHost host("newfont");
    host.widget->SetString(CharSpanC("some text"));
    host.Show();
    int rows = host.widget->RowCount(), columns = host.widget->ColumnCount();
    host.widget->SetFont("-misc-fixed-medium-r-normal--20*");
    SettleEvents(RichTextHost::App());
    RichScreenP* p = host.widget->priv;
    EXPECT_EQ(p->font.font->ascent + p->font.font->descent, 20);
    // Each row's step includes the spacing after it, but 10 rows have only 9 gaps between them, so
    // one lineSpacing is taken off.
    EXPECT_EQ(p->textHeight, rows * p->LineStep() + p->marginHeight2 - p->lineSpacing + 2);
    EXPECT_EQ(p->textWidth, columns * p->AverageCharWidth() + p->marginWidth2);
    Dimension width = 0, height = 0;
    XtVaGetValues(host.widget->TextArea(), XmNwidth, &width, XmNheight, &height, nullptr);
    EXPECT_EQ(width, p->textWidth) << "the shell grew by the difference";
    EXPECT_EQ(height, p->textHeight);
}

// X window coordinates are signed 16-bit numbers, so a window taller than 32767 pixels cannot be
// used throughout. 4000 lines pass that at only 9 pixels each.
TEST_F(Screen, AScrolledWindowAreaStaysWithinXsLimit)
{
    Arg a[1];
    XtSetArg(a[0], XmNallowShellResize, True);
    Widget shell = XtAppCreateShell("scrolledlong", "Quorvel", topLevelShellWidgetClass,
                                    RichTextHost::GetDisplay(), a, 1);
    // With the automatic policy Motif supplies the clip window and scroll bars, and the text area
    // is the tall child moved behind them.
    Widget sw = XtVaCreateManagedWidget("sw", xmScrolledWindowWidgetClass, shell,
                                        XmNscrollingPolicy, XmAUTOMATIC, XmNwidth, 300, XmNheight,
                                        200, nullptr);
    auto* w = new MimeRichTextC(sw, "long");
    std::string text;
    for (int i = 0; i < 4000; ++i)
        text += "line\n";
    w->SetString(CharSpanC(text.data(), text.size()));
    XtManageChild(w->MainWidget());
    XtRealizeWidget(shell);
    SettleEvents(RichTextHost::App());
    ASSERT_TRUE(w->priv->realized);
    Dimension height = 0;
    XtVaGetValues(w->TextArea(), XmNheight, &height, nullptr);
    EXPECT_GT(w->priv->docHeight, 32767);
    EXPECT_LE(height, 32767);
    // The lower bound shows that the area was cut to just under the limit, not left at the size of
    // the view.
    EXPECT_GT(height, 30000);
    int clip = w->priv->clipWidth;
    XtVaSetValues(sw, XmNwidth, 500, nullptr);
    SettleEvents(RichTextHost::App());
    EXPECT_GT(w->priv->clipWidth, clip);
    EXPECT_EQ(w->priv->textWidth, w->priv->clipWidth - 1) << "the text follows the clip window";
    // The object is deleted while the shell and its widgets still exist; the shell goes after it.
    delete w;
    XtDestroyWidget(shell);
    SettleEvents(RichTextHost::App());
}

TEST_F(Screen, MixedMessageScreenshot)
{
    // Xt reads resources when a widget is created, so these come before the host. The name "mixed"
    // keeps them from other hosts, and being more specific they win over the suite's 10 rows and
    // 30 columns.
    RichTextHost::AddResources({"*mixed.editable: False", "*mixed.urlColor: blue",
                                "*mixed.rowCount: 16", "*mixed.columnCount: 60"});
    RichTextHost host("mixed");
    host.widget->SetTextType(RichTextType::Enriched);
    host.widget->SetString(
        CharSpanC("Dear reader,\n\n<excerpt>you wrote: the <bold>layout</bold> wraps long lines at "
                  "the edge of the pane and "
                  "keeps the quote marks on every wrapped line</excerpt>\n\n"
                  "See <italic>http://www.example.org/notes.html</italic> for "
                  "<underline>details</underline>, "
                  "<fixed>fixed text</fixed> and <x-color><param>red</param>colour</x-color>.\n\n"
                  "<center>centred</center>"));
    host.Show();
    // Raised so that no other window covers it in the picture.
    XRaiseWindow(RichTextHost::GetDisplay(), XtWindow(host.shell));
    SaveScreenshot(RichTextHost::GetDisplay(), "richtext-mixed", XtWindow(host.shell));
    EXPECT_TRUE(host.widget->priv->realized);
}

}  // namespace
