// The widget's construction: its tree in both kinds of parent, its size
// from rows and columns, its resources and their defaults, and the
// derived settings.
// gtest first: the X headers define None.
#include <gtest/gtest.h>

#include "tests/support/RichTextHost.h"

#include "richtext/RichDefaultFont.h"
#include "shell/XtText.h"

#include <Xm/Form.h>
#include <Xm/ScrolledW.h>

namespace {

// Creates the widget in a form of its own and inside a scrolled window, then reads back its widget
// tree, its requested size and its private settings. Most tests follow one path: add resources
// under a host name, construct the host with that name, and inspect priv without showing it. The
// resources have to be in place before construction, because the settings are compared straight
// afterwards. The distinct host names keep one case's resources from reaching another.
TEST(MimeRichTextTree, OwnFormHoldsTheNamedWidgets)
{
    RichTextHost host("tree");
    Widget main = host.widget->MainWidget();
    EXPECT_STREQ(XtName(main), "tree");
    EXPECT_TRUE(XmIsForm(main));
    // The path names each level below the main widget, so a renamed or additional level makes the
    // lookup return null.
    Widget area = XtNameToWidget(main, "richHighlightForm.richTextFrame.richTextArea");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area, host.widget->TextArea());
    EXPECT_NE(XtNameToWidget(main, "richTextHSB"), nullptr);
    EXPECT_NE(XtNameToWidget(main, "richTextVSB"), nullptr);
    XtPointer data = nullptr;
    XtVaGetValues(area, XmNuserData, &data, nullptr);
    EXPECT_EQ(data, host.widget);
    EXPECT_EQ(MimeRichTextC::FromArea(area), host.widget);
}

TEST(MimeRichTextTree, InAScrolledWindowOnlyTheAreaIsMade)
{
    Arg a[1];
    XtSetArg(a[0], XmNallowShellResize, True);
    // Built by hand, because here the widget's parent has to be a scrolled window.
    Widget shell = XtAppCreateShell("scrolled", "Quorvel", topLevelShellWidgetClass,
                                    RichTextHost::GetDisplay(), a, 1);
    Widget sw = XtVaCreateManagedWidget("sw", xmScrolledWindowWidgetClass, shell,
                                        XmNscrollingPolicy, XmAUTOMATIC, XmNwidth, 300, XmNheight,
                                        200, nullptr);
    Arg args[2];
    XtSetArg(args[0], XtText("rows"), 4);
    // A width that must have no effect; 999 is easy to tell from a computed one.
    XtSetArg(args[1], XmNwidth, 999);
    auto* w = new MimeRichTextC(sw, "inner", args, 2);
    EXPECT_EQ(w->MainWidget(), w->TextArea());
    EXPECT_EQ(w->priv->scrolledWindow, sw);
    EXPECT_EQ(w->priv->highlightForm, nullptr);
    EXPECT_EQ(w->priv->highlightThickness, 0);
    Dimension width = 0, height = 0;
    XtVaGetValues(w->TextArea(), XmNwidth, &width, XmNheight, &height, nullptr);
    EXPECT_NE(width, 999) << "only rows and columns apply in a scrolled window";
    // Gives 67, the same as rows * 14 + 11 in the size table below: 13 pixels of font and 1 of
    // spacing per row.
    EXPECT_EQ(height, 4 * 14 + 10 - 1 + 2);
    XtManageChild(w->MainWidget());
    XtRealizeWidget(shell);
    SettleEvents(RichTextHost::App());
    // Checked only once the shell is realized and its events have run, as the clip window is an X
    // window and needs that.
    EXPECT_TRUE(w->priv->realized);
    EXPECT_NE(w->priv->clipWindow, nullptr);
    // The object goes first, while the widgets it refers to still exist; destroying the shell
    // takes its children with it.
    delete w;
    XtDestroyWidget(shell);
    SettleEvents(RichTextHost::App());
}

TEST(MimeRichTextSize, RowsAndColumnsBeatTheResources)
{
    // A height is rows * 14 + 11 and a width columns * 7 + 10. "rows10" gives 10 * 14 + 11 = 151
    // and 20 * 7 + 10 = 150. In "args" the caller's 3 and 5 beat the resources and give 53 and 45.
    // In "single" neither 7 nor 9 rows count: one line gives 25.
    struct CaseT {
        const char* name;
        std::vector<std::string> resources;
        int rows, columns;  // caller's arguments, 0: none
        int height, width;
    } cases[] = {
        // misc-fixed 13: 7 wide, 13 high; spacing 1, margins 5.
        {"rows10", {"*rows10.rowCount: 10", "*rows10.columnCount: 20"}, 0, 0, 151, 150},
        {"args", {"*args.rowCount: 10", "*args.columnCount: 20"}, 3, 5, 3 * 14 + 11, 45},
        {"single", {"*single.singleLine: True", "*single.rowCount: 7"}, 9, 10, 14 + 11, 80},
    };
    for (const CaseT& c : cases) {
        RichTextHost::AddResources(c.resources);
        Arg args[2];
        Cardinal n = 0;
        if (c.rows) {
            // Spelled "Rows" here and "rows" in the scrolled window test; both must be accepted.
            XtSetArg(args[n], XtText("Rows"), c.rows);
            ++n;
            XtSetArg(args[n], XtText("columns"), c.columns);
            ++n;
        }
        RichTextHost host(c.name, args, n);
        EXPECT_EQ(host.widget->priv->requestedHeight, c.height) << c.name;
        EXPECT_EQ(host.widget->priv->requestedWidth, c.width) << c.name;
        if (c.rows == 0) {
            EXPECT_EQ(host.widget->RowCount(), 10) << c.name;
        }
    }
}

TEST(MimeRichTextResources, DefaultsReadBack)
{
    RichTextHost host("defaults");
    RichScreenP* p = host.widget->priv;
    EXPECT_EQ(p->highlightThickness, 1);
    EXPECT_STREQ(p->fontName.data, richDefaultFont);
    EXPECT_STREQ(p->fixedFontName.data, richDefaultFont);
    EXPECT_EQ(p->lineSpacing, 1);
    EXPECT_FALSE(p->forceFixed);
    EXPECT_EQ(p->marginWidth, 5);
    EXPECT_EQ(p->marginHeight, 5);
    EXPECT_EQ(p->marginWidth2, 10);
    EXPECT_FALSE(p->singleLine);
    EXPECT_EQ(p->tabStop, 8);
    EXPECT_EQ(p->indentWidth, 32);
    EXPECT_EQ(p->autoScrollInterval, 10);
    EXPECT_EQ(p->maxTextLength, 200000);
    EXPECT_TRUE(p->timerOk);
    EXPECT_EQ(p->textType, RichTextType::Plain);
    EXPECT_FALSE(p->resizeWidth);
    EXPECT_EQ(p->foreground, BlackPixelOfScreen(XtScreen(p->area)));
    EXPECT_EQ(p->background, WhitePixelOfScreen(XtScreen(p->area)));
    // The colours fall back in a chain: links take the URL colour, which takes the foreground.
    EXPECT_EQ(p->urlColor, p->foreground);
    EXPECT_EQ(p->linkColor, p->urlColor);
    EXPECT_EQ(p->highlightColor, p->foreground);
    // The exclusive or of both colours: drawn in XOR mode it turns foreground into background and
    // back.
    EXPECT_EQ(p->highlightPixel, p->foreground ^ p->background);
    EXPECT_STREQ(p->excerptPrefix.data, "> ");
    // Depends on the font's metrics, so only its sign is checked.
    EXPECT_GT(p->prefixWidth, 0);
    EXPECT_FALSE(p->tabTraverses);
    EXPECT_FALSE(p->deleteMeansBackspace);
    EXPECT_FALSE(p->emacsMode);
    EXPECT_EQ(p->translations.length, 0u);
    EXPECT_TRUE(p->editable);
    EXPECT_EQ(p->cursorOnTime, 750);
    EXPECT_EQ(p->cursorOffTime, 250);
    EXPECT_STREQ(p->webBrowserCommand.data, "x-www-browser %s");
    EXPECT_FALSE(p->vsbAlwaysOn);
    EXPECT_FALSE(p->hsbAlwaysOn);
    EXPECT_STREQ(host.widget->Charset().data, "us-ascii");
    EXPECT_FALSE(p->realized);
    EXPECT_EQ(p->scrollX, 0);
    EXPECT_EQ(p->scrollY, 0);
}

TEST(MimeRichTextResources, TextTypesCharsetsBlinkTimesAndClamps)
{
    // In "tt4" a rate of 2 makes a period of 500 ms, and 50 percent splits it into 250 on and 250
    // off; a rate of 0 gives 0 for both. An unknown type falls back to Plain, and with no charset
    // set the font name supplies it. Tab stops are held between 1 and 255, so 0 becomes 1 and 1000
    // becomes 255.
    struct CaseT {
        const char* name;
        std::vector<std::string> resources;
        RichTextType type;
        const char* charset;
        int on, off;
        int tabStop;
    } cases[] = {
        {"tt1", {"*tt1.textType: text/RichText"}, RichTextType::Richtext, "us-ascii", 750, 250, 8},
        {"tt2",
         {"*tt2.textType: Enriched", "*tt2.charset: ISO-8859-2"},
         RichTextType::Enriched,
         "ISO8859-2",
         750,
         250,
         8},
        {"tt3",
         {"*tt3.textType: text/x-html", "*tt3.cursorBlinkRate: 0"},
         RichTextType::Html,
         "us-ascii",
         0,
         0,
         8},
        {"tt4",
         {"*tt4.textType: bogus", "*tt4.cursorBlinkRate: 2", "*tt4.cursorOnPercent: 50",
          "*tt4.font: -misc-fixed-medium-r-normal--13-120-75-75-c-70-iso8859-1", "*tt4.tabStop: 0"},
         RichTextType::Plain,
         "iso8859-1",
         250,
         250,
         1},
        {"tt5", {"*tt5.tabStop: 1000"}, RichTextType::Plain, "us-ascii", 750, 250, 255},
    };
    for (const CaseT& c : cases) {
        RichTextHost::AddResources(c.resources);
        RichTextHost host(c.name);
        RichScreenP* p = host.widget->priv;
        EXPECT_EQ(p->textType, c.type) << c.name;
        EXPECT_STREQ(host.widget->Charset().data, c.charset) << c.name;
        EXPECT_EQ(p->cursorOnTime, c.on) << c.name;
        EXPECT_EQ(p->cursorOffTime, c.off) << c.name;
        EXPECT_EQ(p->tabStop, c.tabStop) << c.name;
    }
}

TEST(MimeRichTextResources, LineSpacingKeepsARowHeight)
{
    RichTextHost::AddResources({"*tight.lineSpacing: -40", "*tight.rowCount: 3"});
    RichTextHost host("tight");
    // With a font 13 pixels high, a spacing of -40 would make the step -27. It must stay at least
    // 1, or rows could not be counted from a height.
    EXPECT_GE(host.widget->priv->LineStep(), 1);
    EXPECT_GE(host.widget->RowCount(), 0);
}

}  // namespace
