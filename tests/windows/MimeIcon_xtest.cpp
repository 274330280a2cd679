// The part icon inside a real rich-text widget: its size from its
// resources and label, repaints versus new layouts, the one animation
// timer every icon shares, selection in the drawn shadow, and a
// screenshot of a few icons.
// gtest first: the X headers define None.
#include <gtest/gtest.h>

#include "tests/support/DialogTestApp.h"
#include "tests/support/RichTextHost.h"
#include "tests/support/Screenshot.h"
#include "windows/MimeIconC.h"

#include <Xm/Xm.h>
#include <X11/xpm.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Counts what the rich text asks of the icon: a new layout asks for its
// size, a repaint only draws it.
class CountingIcon : public MimeIconC {
public:
    using MimeIconC::MimeIconC;
    // Counts and then passes on the real width, so the layout comes out as it would for a plain
    // icon.
    int Width() override
    {
        ++sizeQueries;
        return MimeIconC::Width();
    }
    void Draw() override
    {
        ++draws;
        MimeIconC::Draw();
    }
    // Left public so that a test can zero the counters after its set-up layouts and measure one
    // step alone.
    int sizeQueries = 0;
    int draws = 0;
};

// The tests share one application and one resource database, so resources added by one test remain
// for those that follow. That is why a test needing special resources uses an icon type of its
// own.
class MimeIcon : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        StartApp();
        // Read for the first icon made only: every later icon keeps it.
        ClaimFirstUse();
        // Entries without a type apply to all icons, those with one just to icons made with that
        // type string. A test thus picks its set of resources through the constructor's first
        // argument.
        RichTextHost::AddResources(
            {"*timerOk: False", "*rowCount: 12", "*columnCount: 50", "*animationInterval: 40",
             "*text/x-late.animationInterval: 5000", "*text/x-flat.shadowThickness: 0",
             "*text/x-named.labelString: From resources", "*text/x-wide.marginWidth: 10"});
    }

    // Expected sizes are worked out from the server's default font rather than written as
    // constants. XQueryFont accepts the id of a graphics context and describes the font set in it;
    // the static keeps that one answer for the whole run.
    static XFontStruct* DefaultFont()
    {
        Display* d = RichTextHost::GetDisplay();
        static XFontStruct* font = XQueryFont(d, XGContextFromGC(DefaultGC(d, DefaultScreen(d))));
        return font;
    }
    static int LineHeight() { return DefaultFont()->ascent + DefaultFont()->descent; }
    // Measures a single line: a newline is not treated as a break, so for a label of several lines
    // the caller passes the widest.
    static int TextWidth(const char* text)
    {
        return XTextWidth(DefaultFont(), text, static_cast<int>(strlen(text)));
    }

    // A frame or image of the given size in one colour.
    static std::unique_ptr<PixmapC> SolidPixmap(const char* colour, int width, int height)
    {
        // An XPM header gives width, height, number of colours and characters per pixel. For an 8
        // x 8 red image the lines are "8 8 1 1", "x c red" and eight rows of "xxxxxxxx".
        std::string header = std::to_string(width) + " " + std::to_string(height) + " 1 1";
        std::string colourLine = "x c " + std::string(colour);
        std::string row(static_cast<size_t>(width), 'x');
        std::vector<std::string> lines{header, colourLine};
        for (int i = 0; i < height; ++i)
            lines.push_back(row);
        // The pointers are taken only once all lines are in place, because a growing vector moves
        // its strings and would leave earlier pointers dangling.
        std::vector<char*> data;
        for (std::string& line : lines)
            data.push_back(&line[0]);
        Display* d = RichTextHost::GetDisplay();
        return std::make_unique<PixmapC>(static_cast<XpmDataT>(data.data()), DefaultRootWindow(d),
                                         DefaultColormap(d, DefaultScreen(d)));
    }

    // Waits by handling events, since Xt timers fire only from the event loop; a plain sleep would
    // let no animation tick through.
    static void Run(int ms) { RunEventsFor(RichTextHost::App(), ms); }

    // Appends the icon to the shown document and lays it out.
    static void Add(RichTextHost& host, MimeIconC* icon)
    {
        // An added icon must come from the heap: from here on the document holds it, and clearing
        // the document deletes it.
        host.widget->priv->AddGraphic(icon);
        // The icon went in beneath the widget's own calls, so the waiting change is flagged by
        // hand before the refresh.
        host.widget->priv->changePending = true;
        host.widget->Refresh();
        SettleEvents(RichTextHost::App());
    }
};

TEST_F(MimeIcon, SizeFollowsResourcesAndLabel)
{
    RichTextHost host("sizes");
    struct CaseC {
        const char* type;
        const char* label;
        int width;
        int height;
    };
    const int line = LineHeight();
    // The wide type raises only the horizontal margin to 10, so its width is 4 of shadow plus 4 x
    // 10 of margins, 44, while its height stays that of a plain icon.
    const CaseC cases[] = {
        // 2 x 2 shadow + 4 x 3 margins around an empty line.
        {"text/plain", "", 16, 16 + line},
        {"text/plain", "report.txt", 16 + TextWidth("report.txt"), 16 + line},
        // Two lines: the wider one, two font heights and one spacing.
        {"text/plain", "a\nmuch wider line", 16 + TextWidth("much wider line"), 16 + 2 * line + 1},
        // No shadow: the four margins still count.
        {"text/x-flat", "", 12, 12 + line},
        {"text/x-wide", "", 4 + 40, 16 + line},
    };
    for (const CaseC& c : cases) {
        // These icons are never added to the document, so they can live on the stack and are asked
        // for their size directly.
        MimeIconC icon(c.type, host.widget);
        icon.SetLabel(CharSpanC(c.label));
        EXPECT_EQ(icon.Width(), c.width) << c.type << " \"" << c.label << "\"";
        EXPECT_EQ(icon.Height(), c.height) << c.type << " \"" << c.label << "\"";
        // The text starts out non-empty to show that the label is appended to it and does not
        // replace it.
        StringC text("[");
        icon.TextForm(text);
        EXPECT_EQ(std::string(text.data), std::string("[") + c.label);
    }
    MimeIconC named("text/x-named", host.widget);
    EXPECT_STREQ(named.Label().data, "From resources");
    EXPECT_EQ(named.LabelWidth(), TextWidth("From resources"));
}

TEST_F(MimeIcon, MissingImageCountsNeitherImageNorOffset)
{
    RichTextHost host("noimage");
    RichTextHost::AddResources({"*text/x-missing.pixmap: /nonexistent/picture.xpm"});
    MimeIconC icon("text/x-missing", host.widget);
    EXPECT_EQ(icon.Image(), nullptr);
    // This is the bare width of shadow and margins. A loaded image would add its own width and the
    // gap of 5 beside it.
    EXPECT_EQ(icon.Width(), 16);
}

TEST_F(MimeIcon, LabelChangesRepaintOrLayOutAgain)
{
    RichTextHost host("relabel");
    host.widget->SetString(CharSpanC("Attached: "));
    host.Show();
    auto* icon = new CountingIcon("text/plain", host.widget);
    icon->SetLabel(CharSpanC("AAAA"));
    Add(host, icon);
    SettleEvents(RichTextHost::App());
    // The repaint expected below needs an icon that is on the screen.
    ASSERT_TRUE(icon->mapped);
    int widthBefore = icon->width;

    icon->sizeQueries = icon->draws = 0;
    icon->SetLabel(CharSpanC("AAAA"));
    EXPECT_EQ(icon->sizeQueries + icon->draws, 0) << "the same text does nothing";

    // The default font is fixed-width: four other letters are as wide.
    ASSERT_EQ(TextWidth("AAAA"), TextWidth("BBBB"));
    icon->SetLabel(CharSpanC("BBBB"));
    EXPECT_EQ(icon->sizeQueries, 0) << "a label of the same size only repaints";
    // At least one and not exactly one, since the test cares that a repaint happened and not how
    // many it took.
    EXPECT_GE(icon->draws, 1);

    icon->sizeQueries = 0;
    icon->SetLabel(CharSpanC("BBBB and more"));
    EXPECT_GE(icon->sizeQueries, 1) << "a wider label lays the line out again";
    EXPECT_GT(icon->width, widthBefore);
}

TEST_F(MimeIcon, AnimationSharesOneTimer)
{
    RichTextHost host("animate");
    host.widget->SetString(CharSpanC("x"));
    host.Show();
    // The list takes bare pointers while these two own the pixmaps, so they must outlive any
    // animation that shows them.
    auto red = SolidPixmap("red", 8, 8), blue = SolidPixmap("blue", 8, 8);
    PixmapListC frames;
    frames.Append(red.get());
    frames.Append(blue.get());

    auto* first = new CountingIcon("text/plain", host.widget);
    // This type asks for 5000 ms, but the interval is shared, so its own resource has no effect.
    auto* second = new CountingIcon("text/x-late", host.widget);
    Add(host, first);
    Add(host, second);
    SettleEvents(RichTextHost::App());
    EXPECT_EQ(MimeIconC::AnimationInterval(), 40) << "the first icon's interval serves all";

    first->Animate(&frames);
    // Starting the same icon again must not list it twice; the count of 2 below covers this icon
    // and the second one.
    first->Animate(&frames);
    second->Animate(&frames);
    EXPECT_EQ(MimeIconC::AnimatingCount(), 2) << "each icon listed once";
    EXPECT_TRUE(MimeIconC::AnimationTimerArmed());
    // The bare 16, the frame's 8 and the gap of 5 make 29, as for a still image.
    EXPECT_EQ(first->Width(), 16 + 8 + 5);

    // Starting the animation widened the icon and so laid its line out; zeroing here leaves only
    // what the ticks do.
    first->sizeQueries = 0;
    first->draws = 0;
    // At 40 ms a tick, 150 ms has room for three ticks. Two are asked for, which leaves slack for
    // a slow machine.
    Run(150);
    EXPECT_GE(first->draws, 2) << "ticks repaint the icon";
    EXPECT_EQ(first->sizeQueries, 0) << "without laying its line out again";
    // Which frame is showing depends on how many ticks got through, so either is accepted.
    EXPECT_TRUE(first->CurrentFrame() == red.get() || first->CurrentFrame() == blue.get());

    first->StopAnimation();
    second->StopAnimation();
    EXPECT_EQ(MimeIconC::AnimatingCount(), 0);
    EXPECT_EQ(first->CurrentFrame(), nullptr);
    EXPECT_EQ(first->Width(), 16) << "the icon shrinks back";
    EXPECT_TRUE(MimeIconC::AnimationTimerArmed()) << "stopping leaves the timer to its next tick";
    // Three intervals long, enough for the one pending tick to arrive and find no icon left to
    // animate.
    Run(120);
    EXPECT_FALSE(MimeIconC::AnimationTimerArmed()) << "an empty tick does not re-arm";

    // One frame is a busy mark: shown, no timer.
    PixmapListC one;
    one.Append(red.get());
    second->Animate(&one);
    EXPECT_EQ(second->CurrentFrame(), red.get());
    EXPECT_FALSE(second->IsAnimating());
    EXPECT_FALSE(MimeIconC::AnimationTimerArmed());
    EXPECT_EQ(second->Width(), 16 + 8 + 5);
    second->StopAnimation();
    EXPECT_EQ(second->Width(), 16);

    // Deleting the only animating icon removes the pending timer.
    first->Animate(&frames);
    ASSERT_TRUE(MimeIconC::AnimationTimerArmed());
    // Deletion differs from StopAnimation above: the timer goes at once, without waiting for a
    // last tick.
    host.widget->Clear();
    EXPECT_EQ(MimeIconC::AnimatingCount(), 0);
    EXPECT_FALSE(MimeIconC::AnimationTimerArmed());
}

// Wherever the icons live, the pixel at a point of the drawing area.
unsigned long AreaPixel(RichTextHost& host, const MimeIconC& icon, int dx, int dy)
{
    RichScreenP* p = host.widget->priv;
    // The icon's position is in document coordinates, so the scroll offset is taken off to reach
    // the drawing area. With left 40, scrollX 10 and dx 4, the pixel read is at x 34.
    return host.Pixel(icon.left - p->scrollX + dx, icon.top - p->scrollY + dy);
}

TEST_F(MimeIcon, SelectionExchangesTheShadowColours)
{
    // Three clearly different colours, so that a single pixel tells which part of the frame was
    // drawn there.
    RichTextHost::AddResources({"*text/x-framed.topShadowColor: red",
                                "*text/x-framed.bottomShadowColor: blue",
                                "*text/x-framed.background: yellow"});
    RichTextHost host("select");
    host.widget->SetString(CharSpanC("x"));
    host.Show();
    auto* icon = new MimeIconC("text/x-framed", host.widget);
    icon->SetLabel(CharSpanC("framed"));
    Add(host, icon);
    SettleEvents(RichTextHost::App());
    Display* d = RichTextHost::GetDisplay();
    Colormap map = DefaultColormap(d, DefaultScreen(d));
    XColor red, blue, yellow, exact;
    // Pixel values mean something only within a colormap, so the names are looked up in the
    // default one to be comparable with what is read from the screen.
    XAllocNamedColor(d, map, "red", &red, &exact);
    XAllocNamedColor(d, map, "blue", &blue, &exact);
    XAllocNamedColor(d, map, "yellow", &yellow, &exact);
    // Inside the outer margin of 3: the shadow's top-left edge, then the
    // filled box inside the shadow.
    EXPECT_EQ(AreaPixel(host, *icon, 4, 4), red.pixel);
    // The shadow covers offsets 3 and 4 and the inner margin 5 to 7, so offset 6 shows plain
    // background with no letter of the label in the way.
    EXPECT_EQ(AreaPixel(host, *icon, 6, 6), yellow.pixel);
    icon->Select();
    EXPECT_TRUE(icon->IsSelected());
    EXPECT_EQ(AreaPixel(host, *icon, 4, 4), blue.pixel) << "an outward shadow looks pressed in";
    icon->Deselect();
    EXPECT_EQ(AreaPixel(host, *icon, 4, 4), red.pixel);
}

// Records which icon each call carried, so a test sees the number of calls and their sender
// together.
void Count(void* callData, void* clientData)
{
    auto* seen = static_cast<std::vector<void*>*>(clientData);
    seen->push_back(callData);
}

TEST_F(MimeIcon, ClicksReachTheirOwnListsWithTheIcon)
{
    RichTextHost host("clicks");
    MimeIconC icon("text/plain", host.widget);
    std::vector<void*> single, twice, menu;
    icon.AddSingleClickCallback(Count, &single);
    icon.AddDoubleClickCallback(Count, &twice);
    icon.AddMenuCallback(Count, &menu);
    XButtonEvent event{};
    // An arbitrary mark by which the event is recognised when the icon gives it back.
    event.x_root = 123;
    icon.PostMenu(&event);
    EXPECT_EQ(icon.ClickEvent().x_root, 123);
    icon.SingleClick(&event);
    icon.DoubleClick(&event);
    icon.RemoveSingleClickCallback(Count, &single);
    icon.SingleClick(&event);
    // One entry, although SingleClick ran twice: the second click came after the removal. Each
    // list holding just one icon also shows that no kind of click reaches another kind's list.
    EXPECT_EQ(single, std::vector<void*>{&icon});
    EXPECT_EQ(twice, std::vector<void*>{&icon});
    EXPECT_EQ(menu, std::vector<void*>{&icon});
}

TEST_F(MimeIcon, ScreenshotOfAFewIcons)
{
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/iconsXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string picture = std::string(dir) + "/doc.xpm";
    {
        // The picture goes out to a real file so that the icons load it through their pixmap
        // resource, by path, as they would a user's. It must be written before the first of them
        // is made.
        auto image = SolidPixmap("#3060c0", 24, 24);
        Display* d = RichTextHost::GetDisplay();
        ASSERT_EQ(
            XpmWriteFileFromPixmap(d, const_cast<char*>(picture.c_str()), image->Reg(), 0, nullptr),
            XpmSuccess);
    }
    RichTextHost::AddResources(
        {"*image/x-shot.pixmap: " + picture, "*image/x-shot.background: #e0e0e0",
         "*image/x-shot.topShadowColor: white", "*image/x-shot.bottomShadowColor: #606060"});
    RichTextHost host("shot");
    host.widget->SetString(CharSpanC("Three attachments: "));
    host.Show();
    auto frame = SolidPixmap("orange", 10, 10);
    PixmapListC busy;
    busy.Append(frame.get());
    const char* labels[] = {"paper.ps", "Re: the plan\n(2 lines)", "busy.gif"};
    std::vector<MimeIconC*> icons;
    for (const char* label : labels) {
        auto* icon = new MimeIconC("image/x-shot", host.widget);
        icon->SetLabel(CharSpanC(label));
        Add(host, icon);
        icons.push_back(icon);
    }
    icons[1]->Select();
    // A single frame is shown without a timer, so the picture cannot change before the screenshot.
    icons[2]->Animate(&busy);
    SettleEvents(RichTextHost::App());
    ASSERT_NE(icons[0]->Image(), nullptr);
    EXPECT_EQ(icons[0]->Width(), 16 + 24 + 5 + TextWidth("paper.ps"));
    SaveScreenshot("mime-icons");
    // The frame and its list are destroyed before the host, so the icon has to let go of them
    // here.
    icons[2]->StopAnimation();
    // The file goes first, because rmdir removes only an empty directory.
    unlink(picture.c_str());
    rmdir(dir);
}

}  // namespace
