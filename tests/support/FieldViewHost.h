// A field view in a view box on the test process's display: a shell of a
// given size with resource lines of the test's own, message-like rows, and
// the event pumping and XTEST pointer and key helpers GUI tests drive it
// with.  Every host first puts back the view's default resource lines, so
// one test's settings never leak into the next.
#ifndef QRV_TESTS_SUPPORT_FIELDVIEWHOST_H
#define QRV_TESTS_SUPPORT_FIELDVIEWHOST_H

#include "foundation/StringListC.h"
#include "tests/support/AppDefaults.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/FakeClicks.h"
#include "tests/support/StepUntil.h"
#include "toolkit/FieldViewC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class FieldViewHost {
public:
    static XtAppContext App() { return StartApp({}, AppDefaultLines())->context; }
    static Display* Dpy() { return StartApp({}, AppDefaultLines())->display; }

    // A height of 0 leaves the shell to its children's size.  The colours
    // are plain so pixels can be checked: rows black on white,
    // selected white on blue, the focus frame red.
    FieldViewHost(int width, int height, const std::vector<std::string>& lines = {})
    {
        XrmDatabase db = XtDatabase(Dpy());
        for (const char* line : {"*keyboardFocusPolicy: pointer",
                                 "*viewDA.foreground: #000000",
                                 "*viewDA.background: #ffffff",
                                 "*viewDA.selectedForeground: #ffffff",
                                 "*viewDA.selectedBackground: #0000ff",
                                 "*viewDA.highlightColor: #ff0000",
                                 "*viewDA.validDropColor: #00ff00",
                                 "*viewDA.highlightThickness: 0",
                                 "*viewDA.separatorThickness: 1",
                                 "*viewDA.vertSpacing: 0",
                                 "*viewDA.itemMarginWidth: 0",
                                 "*viewDA.itemMarginHeight: 0",
                                 "*viewDA.visibleItemCount: 0",
                                 "*viewDA.showPixmaps: False",
                                 "*viewDA.pickSortColumnEnabled: False",
                                 "*viewDA.fontList: none",
                                 "*viewDA.font: fixed",
                                 "*box.findBlinkCount: 0",
                                 "*box.findBlinkInterval: 0",
                                 "*box.builtInDialogs: False",
                                 "*box.hasLargeIconView: False",
                                 "*box.hasSmallIconView: False"})
            XrmPutLineResource(&db, line);
        for (const std::string& line : lines)
            XrmPutLineResource(&db, line.c_str());
        Arg size[2];
        XtSetArg(size[0], XtNwidth, width);
        XtSetArg(size[1], XtNheight, height);
        shell = XtAppCreateShell("fieldview", "Quorvel", applicationShellWidgetClass, Dpy(), size,
                                 height > 0 ? 2 : 1);
        box.reset(new VBoxC(shell, "box"));
        box->SetCompareFunction(VItemC::CompareNames);
        view.reset(new FieldViewC(box.get()));
        box->AddView(view.get());
    }

    ~FieldViewHost()
    {
        view.reset();
        box.reset();
        items.clear();
        XtDestroyWidget(shell);
        Settle();
    }

    // Rows of seven message-like fields, made but not yet added; the names
    // keep the rows' order.
    VItemListC MakeRows(int rows, const char* subject = "A subject line of forty characters, ok?")
    {
        VItemListC list;
        list.AllowDuplicates(true);
        list.SetCapacity(static_cast<unsigned>(rows));
        for (int i = 0; i < rows; ++i) {
            char name[16], number[16], size[16];
            std::snprintf(name, sizeof name, "%08d", static_cast<int>(items.size()));
            std::snprintf(number, sizeof number, "%d", static_cast<int>(items.size()) + 1);
            std::snprintf(size, sizeof size, "%d", 1000 + (i * 37) % 90000);
            items.emplace_back(new VItemC(name));
            StringListC fields;
            for (const char* text :
                 {static_cast<const char*>(number), i % 3 ? "N" : "R", "Tue Dec 15 18:47",
                  "someone@example.org", subject, "42", static_cast<const char*>(size)})
                fields.Append(StringC(text));
            items.back()->SetFields(fields);
            list.Append(items.back().get());
        }
        return list;
    }

    // The rows added in one deferral.
    void Add(const VItemListC& list)
    {
        box->DeferRefresh(true);
        box->AddItems(list);
        box->DeferRefresh(false);
    }
    void Fill(int rows) { Add(MakeRows(rows)); }

    void Titles(const std::vector<const char*>& titles)
    {
        StringListC list;
        for (const char* t : titles)
            list.Append(StringC(t));
        view->SetTitles(list);
    }

    void Show()
    {
        XtRealizeWidget(shell);
        StepUntil([this] { return box->Realized(); }, [] { Pump(2); });
        Settle();
    }

    // What is pending now: every event, and one due timer a round.  A timer
    // that re-arms itself (the drag's auto-scroll) is due again at once on a
    // loaded machine, so draining timers until none is due could run it to
    // the end of the list.
    static void Settle()
    {
        App();
        const XtInputMask notTimers = XtIMAll & ~XtIMTimer;
        for (int round = 0; round < 3; ++round) {
            XSync(Dpy(), False);
            while (XtAppPending(App()) & notTimers)
                XtAppProcessEvent(App(), notTimers);
            if (XtAppPending(App()) & XtIMTimer)
                XtAppProcessEvent(App(), XtIMTimer);
        }
    }

    // Events and timers for ms milliseconds.
    static void Pump(int ms)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            Settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Settle();
    }

    Widget ViewDA() const { return box->ViewDA(); }

    // The pointer to a point of a widget's window.
    static void MoveTo(Widget w, int x, int y)
    {
        Position rx = 0, ry = 0;
        XtTranslateCoords(w, static_cast<Position>(x), static_cast<Position>(y), &rx, &ry);
        XTestFakeMotionEvent(Dpy(), -1, rx, ry, 0);
        Settle();
    }
    static void Button(bool down)
    {
        XTestFakeButtonEvent(Dpy(), 1, down, 0);
        Settle();
    }
    static void Key(KeySym sym, bool down)
    {
        XTestFakeKeyEvent(Dpy(), XKeysymToKeycode(Dpy(), sym), down, 0);
        Settle();
    }
    static void Tap(KeySym sym)
    {
        Key(sym, true);
        Key(sym, false);
    }
    // A click at a point of the view's window, with a modifier key held
    // when one is given.
    void Click(int x, int y, KeySym modifier = NoSymbol)
    {
        MoveTo(ViewDA(), x, y);
        if (modifier != NoSymbol)
            Key(modifier, true);
        Button(true);
        Button(false);
        if (modifier != NoSymbol)
            Key(modifier, false);
    }
    // Clicks at a point of the view's window, all in one request.
    void Clicks(int x, int y, int count)
    {
        MoveTo(ViewDA(), x, y);
        FakeClicks(Dpy(), count);
        Settle();
    }

    // The window y of a row's middle.
    int RowMiddle(int index) const
    {
        RectC r = view->RowRect(items[static_cast<size_t>(index)].get());
        return (r.y1 + r.y2) / 2 - box->ScrollY();
    }

    // 0xRRGGBB of a pixel of the view's window.
    unsigned long PixelAt(int x, int y) const { return PixelOf(box->ViewWindow(), x, y); }
    static unsigned long PixelOf(Window window, int x, int y)
    {
        XImage* image = XGetImage(Dpy(), window, x, y, 1, 1, AllPlanes, ZPixmap);
        unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
        XDestroyImage(image);
        return pixel;
    }

    Widget shell = nullptr;
    std::unique_ptr<VBoxC> box;
    std::unique_ptr<FieldViewC> view;
    std::vector<std::unique_ptr<VItemC>> items;
};

#endif
