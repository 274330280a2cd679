// The windows at the resolutions desktops use: on X servers of 96, 144 and
// 192 dpi, and with Xft.dpi 144 on a 96-dpi server (how desktops scale),
// the labels follow the resolution, the text of messages and compositions
// and of text fields stands as tall as the labels beside it, Chinese in a
// line of Latin text as tall as the text around it, and the main window is
// wide enough for its columns.
// Heights are read back from the pixels the windows drew.  Screenshots of
// the windows go where QRV_SCREENSHOTS says.
#include "tests/support/MailAppFixture.h"

#include "tests/support/Screenshot.h"
#include "tests/support/XvfbEnvironment.h"
#include "windows/ReadWinC.h"
#include "windows/ReadWinP.h"
#include "windows/SendWinC.h"
#include "windows/SendWinP.h"

#include <X11/Xatom.h>
#include <Xm/TextF.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct ResolutionC {
    const char* name;
    int serverDpi;
    int xftDpi;  // 0: not set
};

void PrintTo(const ResolutionC& resolution, std::ostream* out)
{
    *out << resolution.name;
}

const ResolutionC resolutions[] = {
    {"Server96", 96, 0},
    {"Server144", 144, 0},
    {"Server192", 192, 0},
    {"XftDpi144OnServer96", 96, 144},
};

// Ink runs (first and last row) of a window's part, top to bottom: rows
// holding a pixel nearer the foreground than the background, once the
// consecutive ones are joined, one run for each line of text.
using RunsT = std::vector<std::pair<int, int>>;

int Channel(unsigned long pixel, unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        shift++;
    }
    return static_cast<int>((pixel >> shift) & mask);
}

int Distance(Visual* visual, unsigned long a, unsigned long b)
{
    int sum = 0;
    for (unsigned long mask : {visual->red_mask, visual->green_mask, visual->blue_mask})
        sum += std::abs(Channel(a, mask) - Channel(b, mask));
    return sum;
}

RunsT InkRuns(Widget w, int inset, Pixel foreground, Pixel background)
{
    Display* display = XtDisplay(w);
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
    RunsT runs;
    if (width <= 2 * inset || height <= 2 * inset)
        return runs;
    XImage* image = XGetImage(display, XtWindow(w), inset, inset, width - 2 * inset,
                              height - 2 * inset, AllPlanes, ZPixmap);
    if (!image)
        return runs;
    Visual* visual = DefaultVisual(display, DefaultScreen(display));
    int half = Distance(visual, foreground, background) / 2;
    for (int y = 0; y < image->height; y++) {
        bool ink = false;
        for (int x = 0; x < image->width && !ink; x++)
            ink = Distance(visual, XGetPixel(image, x, y), background) > half;
        if (!ink)
            continue;
        if (!runs.empty() && runs.back().second == y - 1)
            runs.back().second = y;
        else
            runs.emplace_back(y, y);
    }
    XDestroyImage(image);
    return runs;
}

// A line of Latin text, and one of Chinese (中文).
const char chinese[] = "File\n\xe4\xb8\xad\xe6\x96\x87";

int Height(const std::pair<int, int>& run)
{
    return run.second - run.first + 1;
}

class WindowsAtDpiTest : public MailAppFixture, public ::testing::WithParamInterface<ResolutionC> {
protected:
    WindowsAtDpiTest() : MailAppFixture("windowsatdpi") {}

    // The application on a server of the case's own.
    void BeforeApplication() override
    {
        const ResolutionC& r = GetParam();
        server = std::make_unique<XvfbAtDpiC>(r.serverDpi, "2560x2048");
        ASSERT_FALSE(server->Name().empty());
        setenv("DISPLAY", server->Name().c_str(), 1);
        if (r.xftDpi)
            SetServerResources("Xft.dpi:\t" + std::to_string(r.xftDpi) + "\n");
        setenv("LANG", "C.UTF-8", 1);
        unsetenv("LC_ALL");
        unsetenv("LC_CTYPE");
    }
    void StartAtDpi()
    {
        std::string spool;
        for (int n = 1; n <= 3; n++)
            spool += SpoolMsg(n, "Sender With A Rather Long Name <sender@example.org>",
                              "A subject that goes on and on about the quarterly report and more");
        Start(spool, "Quorvel*readWin*msgTitle.labelString:\tFile\n");
    }
    // What a desktop puts on the root window for its programs.
    void SetServerResources(const std::string& lines)
    {
        Display* display = XOpenDisplay(server->Name().c_str());
        ASSERT_NE(display, nullptr);
        XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(lines.data()),
                        static_cast<int>(lines.size()));
        XCloseDisplay(display);
    }
    std::string Shot(const char* window) const
    {
        return std::string("dpi-") + GetParam().name + "-" + window;
    }
    static RunsT Runs(Widget w, int inset = 0)
    {
        Pixel foreground = 0, background = 0;
        XtVaGetValues(w, XmNforeground, &foreground, XmNbackground, &background, nullptr);
        return InkRuns(w, inset, foreground, background);
    }
    // The ink height of a rich text's first line, and of its second.
    std::vector<int> LineHeights(MimeRichTextC* text, const char* lines)
    {
        text->SetEditable(false);
        text->SetString(lines);
        Settle();
        std::vector<int> heights;
        for (const auto& run : Runs(text->TextArea()))
            heights.push_back(Height(run));
        return heights;
    }
    // Text stands as tall as the labels, within a tolerance for the
    // difference of the fonts' designs.
    void ExpectAsTallAsLabels(const char* what, int textHeight)
    {
        double ratio = static_cast<double>(textHeight) / labelHeight;
        EXPECT_TRUE(ratio >= 0.85 && ratio <= 1.2)
            << what << " text " << textHeight << " px, labels " << labelHeight << " px";
    }
    void ExpectChineseAsTallAsLatin(const char* what, const std::vector<int>& heights)
    {
        ASSERT_GE(heights.size(), 2u) << what;
        double ratio = static_cast<double>(heights[1]) / heights[0];
        EXPECT_TRUE(ratio >= 1 && ratio <= 1.4)
            << what << " Chinese " << heights[1] << " px, Latin " << heights[0] << " px";
    }

    std::unique_ptr<XvfbAtDpiC> server;
    int labelHeight = 0;
};

}  // namespace

TEST_P(WindowsAtDpiTest, TextKeepsItsProportionToTheLabels)
{
    StartAtDpi();
    ASSERT_NE(win, nullptr);
    FieldViewC* view = win->FieldView();
    int columnsRight = 0;
    for (int i = 0; i < view->ColumnCount(); i++)
        if (view->Column(i)->visible)
            columnsRight += view->ColumnWidth(i);
    Dimension viewWidth = 0;
    XtVaGetValues(win->MsgVBox()->ViewDA(), XmNwidth, &viewWidth, nullptr);
    EXPECT_LE(columnsRight, viewWidth) << "the columns fit the main window";
    SaveScreenshot(Shot("main").c_str());

    app->DisplayMessage(InBoxMsg(0));
    Settle();
    ASSERT_GE(app->ReadWindows().Size(), 1u);
    ReadWinP* reading = static_cast<ReadWinC*>(*app->ReadWindows()[0])->Contents();
    RunsT title = Runs(reading->msgTitle);
    ASSERT_EQ(title.size(), 1u) << "the title label shows one line";
    labelHeight = Height(title[0]);
    // "File" in 9-point labels: about 9.5 pixels high at 96 dpi.
    const ResolutionC& r = GetParam();
    double dpi = r.xftDpi ? r.xftDpi : r.serverDpi;
    EXPECT_NEAR(labelHeight, 9.5 * dpi / 96, 1.5) << "the labels follow the resolution";
    std::vector<int> body = LineHeights(reading->bodyText.get(), chinese);
    ASSERT_GE(body.size(), 1u);
    ExpectAsTallAsLabels("message", body[0]);
    ExpectChineseAsTallAsLatin("message", body);
    std::vector<int> headers = LineHeights(reading->headText.get(), "File");
    ASSERT_GE(headers.size(), 1u);
    ExpectAsTallAsLabels("headers", headers[0]);
    SaveScreenshot(Shot("read").c_str());

    SendWinC* composition = app->GetSendWin();
    ASSERT_NE(composition, nullptr);
    composition->Show();
    Settle();
    SendWinP* parts = composition->Private();
    std::vector<int> text = LineHeights(parts->body.get(), chinese);
    ASSERT_GE(text.size(), 1u);
    ExpectAsTallAsLabels("composition", text[0]);
    ExpectChineseAsTallAsLatin("composition", text);
    std::vector<int> to = LineHeights(parts->Field(HeaderRow::To), "File");
    ASSERT_GE(to.size(), 1u);
    ExpectAsTallAsLabels("address field", to[0]);
    SaveScreenshot(Shot("compose").c_str());

    Widget find = priv->Item("msgFindPB");
    ASSERT_NE(find, nullptr);
    XtCallCallbacks(find, XmNactivateCallback, nullptr);
    Settle();
    Widget field = XtNameToWidget(app->AppShell(), "*msgFindWin*patternTF");
    ASSERT_NE(field, nullptr);
    XtVaSetValues(field, XmNcursorPositionVisible, False, XmNeditable, False, nullptr);
    XmTextFieldSetString(field, const_cast<char*>("File"));
    Settle();
    Dimension shadow = 0, highlight = 0;
    XtVaGetValues(field, XmNshadowThickness, &shadow, XmNhighlightThickness, &highlight, nullptr);
    RunsT fieldRuns = Runs(field, shadow + highlight);
    ASSERT_EQ(fieldRuns.size(), 1u);
    ExpectAsTallAsLabels("text field", Height(fieldRuns[0]));
}

INSTANTIATE_TEST_SUITE_P(Resolutions, WindowsAtDpiTest, ::testing::ValuesIn(resolutions),
                         [](const ::testing::TestParamInfo<ResolutionC>& info) {
                             return std::string(info.param.name);
                         });

namespace {

// A desktop's Xft.dpi 144 on a 1280x1024 screen of 96 dpi.
class WindowsOnSmallScreenTest : public MailAppFixture {
protected:
    WindowsOnSmallScreenTest() : MailAppFixture("smallscreen") {}

    void BeforeApplication() override
    {
        server = std::make_unique<XvfbAtDpiC>(96, "1280x1024");
        ASSERT_FALSE(server->Name().empty());
        setenv("DISPLAY", server->Name().c_str(), 1);
        Display* display = XOpenDisplay(server->Name().c_str());
        ASSERT_NE(display, nullptr);
        const char lines[] = "Xft.dpi:\t144\n";
        XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(lines),
                        sizeof lines - 1);
        // A desktop's panel takes the top 52 pixels.
        long area[] = {0, panel, 1280, 1024 - panel};
        XChangeProperty(display, DefaultRootWindow(display),
                        XInternAtom(display, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(area), 4);
        XCloseDisplay(display);
        setenv("LANG", "C.UTF-8", 1);
    }
    // The shell's outer size fits the screen, and where it stands all of
    // it is on the screen below the panel.
    static void ExpectOnScreen(const char* what, Widget shell)
    {
        Dimension width = 0, height = 0, border = 0;
        XtVaGetValues(shell, XmNwidth, &width, XmNheight, &height, XmNborderWidth, &border,
                      nullptr);
        Screen* screen = XtScreen(shell);
        EXPECT_LE(height + 2 * border, HeightOfScreen(screen) - panel) << what;
        EXPECT_LE(width + 2 * border, WidthOfScreen(screen)) << what;
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(XtDisplay(shell), XtWindow(shell), RootWindowOfScreen(screen), 0,
                              0, &x, &y, &child);
        EXPECT_GE(x - border, 0) << what;
        EXPECT_GE(y - border, panel) << what;
        EXPECT_LE(x + width + border, WidthOfScreen(screen)) << what << " at x=" << x;
        EXPECT_LE(y + height + border, HeightOfScreen(screen)) << what << " at y=" << y;
    }
    static constexpr long panel = 52;

    std::unique_ptr<XvfbAtDpiC> server;
};

}  // namespace

TEST_F(WindowsOnSmallScreenTest, NoWindowOpensLargerThanTheScreen)
{
    Start(SpoolMsg(1, "Sender <sender@example.org>", "Sized"));
    ASSERT_NE(win, nullptr);
    ExpectOnScreen("main window", win->Shell());
    app->DisplayMessage(InBoxMsg(0));
    Settle();
    ASSERT_GE(app->ReadWindows().Size(), 1u);
    auto* reading = static_cast<ReadWinC*>(*app->ReadWindows()[0]);
    ExpectOnScreen("reading window", reading->Shell());
    SaveScreenshot("small-screen-read");
    SendWinC* composition = app->GetSendWin();
    ASSERT_NE(composition, nullptr);
    composition->Show();
    Settle();
    ExpectOnScreen("composition window", composition->Shell());
    SaveScreenshot("small-screen-compose");
}
