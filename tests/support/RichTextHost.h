// A rich-text widget in a shell of its own on the test process's one
// display, with the pixel probes drawing tests read.  Resource lines go
// into the display's database before the widget is made.  When the test
// has made the application object first, the widget lives on its display
// (code that loads pixmaps or shows dialogs needs it).
#ifndef QRV_TESTS_SUPPORT_RICHTEXTHOST_H
#define QRV_TESTS_SUPPORT_RICHTEXTHOST_H

#include "shell/VekAppC.h"
#include "richtext/MimeRichTextC.h"
#include "richtext/RichGraphicC.h"
#include "tests/support/CaseProcesses.h"
#include "tests/support/FixedSizeWidget.h"

#include <Xm/Xm.h>
#include <X11/Shell.h>
#include <X11/Xutil.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

class RichTextHost {
public:
    static XtAppContext App() { return Connection().app; }
    static Display* GetDisplay() { return Connection().display; }
    static std::string& LastWarning() { return Connection().warning; }

    static void AddResources(const std::vector<std::string>& lines)
    {
        ClaimForSuite(true);
        XrmDatabase database = XtDatabase(GetDisplay());
        for (const std::string& line : lines)
            XrmPutLineResource(&database, line.c_str());
    }

    // The widget named name in a new unrealized shell.
    explicit RichTextHost(const char* name, ArgList args = nullptr, Cardinal count = 0)
    {
        ClaimForSuite(false);
        Arg a[1];
        XtSetArg(a[0], XmNallowShellResize, True);
        shell = XtAppCreateShell(name, "Quorvel", topLevelShellWidgetClass, GetDisplay(), a, 1);
        widget = new MimeRichTextC(shell, name, args, count);
        XtManageChild(widget->MainWidget());
    }
    ~RichTextHost()
    {
        delete widget;
        XtDestroyWidget(shell);
        SettleEvents(App());
    }

    // Realizes and waits for the first exposure.
    void Show()
    {
        XtRealizeWidget(shell);
        for (int i = 0; i < 200 && !widget->priv->realized; ++i) {
            SettleEvents(App());
            if (!widget->priv->realized)
                RunEventsFor(App(), 5);
        }
        SettleEvents(App());
    }

    // The pixel at (x, y) of the drawing area's window.
    unsigned long Pixel(int x, int y)
    {
        XImage* image = XGetImage(GetDisplay(), XtWindow(widget->TextArea()), x, y, 1, 1, AllPlanes,
                                  ZPixmap);
        unsigned long value = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return value;
    }
    // Pixels of one row whose value differs from the background.
    int InkInRow(int y, int x0, int x1)
    {
        int ink = 0;
        for (int x = x0; x < x1; ++x)
            ink += Pixel(x, y) != widget->Background() ? 1 : 0;
        return ink;
    }

    Widget shell;
    MimeRichTextC* widget;

private:
    // The resource lines of a suite stay in the display's database, so the
    // hosts of another suite start in a fresh process: on a display of their
    // own at once, on the application's once a suite has added lines.
    static void ClaimForSuite(bool adding)
    {
        static std::string linesOf;
        const ::testing::TestSuite* running =
            ::testing::UnitTest::GetInstance()->current_test_suite();
        std::string suite = running ? running->name() : "";
        if (!vekApp || (!linesOf.empty() && linesOf != suite))
            ClaimProcess("RichTextHost " + suite);
        if (adding)
            linesOf = suite;
    }

    struct ConnectionC {
        XtAppContext app = nullptr;
        Display* display = nullptr;
        std::string warning;
    };
    static void KeepWarning(String name, String type, String cls, String text, String*, Cardinal*)
    {
        Connection().warning += std::string(name ? name : "") + " " + (type ? type : "") + " " +
                                (cls ? cls : "") + ": " + (text ? text : "") + "\n";
    }
    static ConnectionC& Connection()
    {
        static ConnectionC c;
        if (!c.display && vekApp) {
            c.app = vekApp->context;
            c.display = vekApp->display;
            XtAppSetWarningMsgHandler(c.app, KeepWarning);
        } else if (!c.display) {
            XtToolkitInitialize();
            c.app = XtCreateApplicationContext();
            int argc = 0;
            c.display = XtOpenDisplay(c.app, nullptr, "quorvel", "Quorvel", nullptr, 0, &argc,
                                      nullptr);
            XtAppSetWarningMsgHandler(c.app, KeepWarning);
        }
        return c;
    }
};

// A graphic drawn as a filled 20x10 box in the foreground colour of the
// widget whose drawing area is area.
class BoxGraphic : public RichGraphicC {
public:
    void Hidden() override {}
    void Shown() override {}
    void Draw() override
    {
        MimeRichTextC* w = MimeRichTextC::FromArea(area);
        XFillRectangle(XtDisplay(area), w->GetDrawable(), w->priv->gc, left, top, 20, 10);
    }
    int Width() override { return 20; }
    int Height() override { return 10; }
    void TextForm(StringC&) override {}
    void SingleClick(XButtonEvent*) override {}
    void DoubleClick(XButtonEvent*) override {}
    void PostMenu(XButtonEvent*) override {}
    Widget area = nullptr;
};

#endif
