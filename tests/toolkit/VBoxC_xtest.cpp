// The view box's widget side on a real display: the first map realizes the
// box and activates the chosen view, the status area counts, the popup's
// view toggles switch views, and content larger than the window brings the
// scroll bars.
#include <gtest/gtest.h>

#include "tests/support/RecordingView.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <Xm/Label.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// A view whose content is as large as asked.
class SizedView : public RecordingView {
public:
    SizedView(VBoxC* box, const char* button, int w, int h) : RecordingView(box, button), width(w), height(h) {}
    void GetSize(int* w, int* h) override
    {
        *w = width;
        *h = height;
    }
    int width;
    int height;
};

struct Display1 {
    XtAppContext app = nullptr;
    Display* display = nullptr;
    Widget shell = nullptr;

    Display1()
    {
        XtToolkitInitialize();
        app = XtCreateApplicationContext();
        static String fallbacks[] = {const_cast<char*>("*totalLabel.labelString: Total:"),
                                     const_cast<char*>("*dispLabel.labelString: Shown:"),
                                     const_cast<char*>("*selLabel.labelString: Selected:"),
                                     nullptr};
        XtAppSetFallbackResources(app, fallbacks);
        int argc = 0;
        display = XtOpenDisplay(app, nullptr, "vbox", "Quorvel", nullptr, 0, &argc, nullptr);
        Arg size[2];
        XtSetArg(size[0], XtNwidth, 300);
        XtSetArg(size[1], XtNheight, 200);
        shell = XtAppCreateShell("vbox", "Quorvel", applicationShellWidgetClass, display, size, 2);
    }

    void Settle()
    {
        XSync(display, False);
        for (int i = 0; i < 200 && XtAppPending(app); ++i)
            XtAppProcessEvent(app, XtIMAll);
        XSync(display, False);
        while (XtAppPending(app))
            XtAppProcessEvent(app, XtIMAll);
    }
};

std::string LabelText(Widget label)
{
    XmString s = nullptr;
    XtVaGetValues(label, XmNlabelString, &s, nullptr);
    char* text = nullptr;
    XmStringGetLtoR(s, XmFONTLIST_DEFAULT_TAG, &text);
    std::string result = text ? text : "";
    XtFree(text);
    XmStringFree(s);
    return result;
}

bool Mapped(Display* display, Widget w)
{
    XWindowAttributes attributes;
    XGetWindowAttributes(display, XtWindow(w), &attributes);
    return attributes.map_state != IsUnmapped;
}

}  // namespace

TEST(VBoxWindow, FirstMapRealizesCountsShowAndTogglesSwitchViews)
{
    Display1 x;
    ASSERT_NE(nullptr, x.display);
    std::vector<std::unique_ptr<VItemC>> items;
    auto box = std::make_unique<VBoxC>(x.shell, "box");
    SizedView small(box.get(), "smallPB", 10, 10), big(box.get(), "bigPB", 2000, 3000);
    box->AddView(&small);
    box->AddView(&big);
    box->SetView(1);
    for (int i = 0; i < 7; ++i) {
        items.emplace_back(new VItemC(("row" + std::to_string(i)).c_str()));
        box->AddItem(items.back().get());
    }
    box->SelectItem(items[0].get());
    EXPECT_FALSE(box->Realized());
    EXPECT_TRUE(small.log.empty());

    XtRealizeWidget(x.shell);
    x.Settle();
    ASSERT_TRUE(box->Realized());
    EXPECT_EQ(0, small.Count("Activate"));
    EXPECT_EQ(1, big.Count("Activate"));
    Widget status = XtNameToWidget(box->Form(), "statusForm");
    EXPECT_EQ("   7", LabelText(XtNameToWidget(status, "totalVal")));
    EXPECT_EQ("   1", LabelText(XtNameToWidget(status, "selVal")));

    box->Refresh();
    x.Settle();
    EXPECT_TRUE(Mapped(x.display, box->VScrollBar()));
    EXPECT_TRUE(Mapped(x.display, box->HScrollBar()));
    int increment = 0;
    XtVaGetValues(box->VScrollBar(), XmNincrement, &increment, nullptr);
    EXPECT_EQ(3000 / 7, increment);
    if (const char* shot = std::getenv("QRV_SHOT"))
        std::system((std::string("import -window root ") + shot).c_str());

    Widget popup = XtNameToWidget(box->ViewDA(), "*viewPopup");
    ASSERT_NE(nullptr, popup);
    Widget smallToggle = XtNameToWidget(popup, "smallPB");
    ASSERT_NE(nullptr, smallToggle);
    EXPECT_TRUE(XtIsManaged(smallToggle));
    XmToggleButtonSetState(smallToggle, True, True);
    x.Settle();
    EXPECT_EQ(0, box->CurrentViewIndex());
    EXPECT_EQ(1, big.Count("Deactivate"));
    EXPECT_EQ(1, small.Count("Activate"));
    box->Refresh();
    x.Settle();
    EXPECT_FALSE(Mapped(x.display, box->VScrollBar()));

    box->RemoveAllItems();
    EXPECT_EQ("   0", LabelText(XtNameToWidget(status, "totalVal")));
    box.reset();
    XtDestroyApplicationContext(x.app);
}
