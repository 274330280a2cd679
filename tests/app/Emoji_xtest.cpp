// An emoji in a subject and a body is drawn as the colour emoji font's
// picture, not as the replacement mark (which is black on white): in the
// message list, the reading window's title and its body.  Screenshots go
// where QRV_SCREENSHOTS says.
#include "tests/support/MailAppFixture.h"

#include "tests/support/ColourFont.h"
#include "tests/support/Screenshot.h"
#include "windows/ReadWinC.h"
#include "windows/ReadWinP.h"

#include <algorithm>
#include <string>

namespace {

// 😀
const char emoji[] = "\xf0\x9f\x98\x80";

class EmojiTest : public MailAppFixture {
protected:
    EmojiTest() : MailAppFixture("emoji") {}

    void BeforeApplication() override
    {
        setenv("LANG", "C.UTF-8", 1);
        unsetenv("LC_ALL");
        unsetenv("LC_CTYPE");
    }
};

// Whether the window's part holds a pixel of a clear colour, neither grey
// nor black nor white.
bool HasColour(Widget w, int x, int y, int width, int height)
{
    Display* display = XtDisplay(w);
    XImage* image = XGetImage(display, XtWindow(w), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    Visual* visual = DefaultVisual(display, DefaultScreen(display));
    bool found = false;
    for (int row = 0; row < image->height && !found; row++)
        for (int column = 0; column < image->width && !found; column++) {
            unsigned long pixel = XGetPixel(image, column, row);
            int red = static_cast<int>((pixel & visual->red_mask) >> 16);
            int green = static_cast<int>((pixel & visual->green_mask) >> 8);
            int blue = static_cast<int>(pixel & visual->blue_mask);
            found = std::max({red, green, blue}) - std::min({red, green, blue}) > 80;
        }
    XDestroyImage(image);
    return found;
}

bool HasColour(Widget w)
{
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
    return HasColour(w, 0, 0, width, height);
}

}  // namespace

TEST_F(EmojiTest, SubjectAndBodyShowTheEmojiItself)
{
    if (!HasColourFontFor(0x1F600))
        GTEST_SKIP() << "no colour font on this machine holds U+1F600; the emoji would show as "
                        "the replacement mark";
    std::string spool = SpoolMsg(1, "ann@example.org", (std::string("Lunch ") + emoji).c_str());
    spool.insert(spool.find("Body 1."), std::string("See you ") + emoji + "\n");
    // Rows without their state pictures: the envelopes are coloured too.
    Start(spool, "Quorvel*showPixmaps:\tFalse\n");
    ASSERT_NE(win, nullptr);
    VBoxC* box = win->MsgVBox();
    RectC row = win->FieldView()->RowRect(InBoxMsg(0)->Item());
    EXPECT_TRUE(HasColour(box->ViewDA(), 0, row.y1 - box->ScrollY(), row.wd, row.ht))
        << "the list's row";
    SaveScreenshot("emoji-list");

    app->DisplayMessage(InBoxMsg(0));
    Settle();
    ASSERT_GE(app->ReadWindows().Size(), 1u);
    ReadWinP* reading = static_cast<ReadWinC*>(*app->ReadWindows()[0])->Contents();
    EXPECT_TRUE(HasColour(reading->msgTitle)) << "the title";
    EXPECT_TRUE(HasColour(reading->bodyText->TextArea())) << "the body";
    EXPECT_TRUE(HasColour(reading->headText->TextArea())) << "the subject among the headers";
    SaveScreenshot("emoji-read");
}
