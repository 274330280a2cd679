// The two icon views in a view box on the test process's display, with
// folder-like items, and the pumping and XTEST helpers GUI tests drive
// them with.  The views' icons need the application object, so the host
// starts it (with the program's own defaults) and uses its display.  Every
// host first puts back the views' default resource lines, so one test's
// settings never leak into the next.
#ifndef QRV_TESTS_SUPPORT_ICONVIEWHOST_H
#define QRV_TESTS_SUPPORT_ICONVIEWHOST_H

#include "tests/support/AppDefaults.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/StepUntil.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"
#include "toolkit/LargeIconViewC.h"
#include "toolkit/SmallIconViewC.h"

#include <X11/Shell.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <memory>
#include <string>
#include <vector>

class IconViewHost {
public:
    // Plain colours so pixels can be checked: black on white, selected
    // white on blue, the focus frame red.  Lines start with "*"; the host
    // binds them to its own shell by name, so they outweigh the program's
    // defaults and leave the other windows of the process alone.
    IconViewHost(int width, int height, const std::vector<std::string>& lines = {})
    {
        StartApp({}, AppDefaultLines());
        XrmDatabase db = XtDatabase(Dpy());
        for (const char* line : {"*keyboardFocusPolicy: pointer",
                                 "*viewDA.foreground: #000000",
                                 "*viewDA.background: #ffffff",
                                 "*viewDA.selectedForeground: #ffffff",
                                 "*viewDA.selectedBackground: #0000ff",
                                 "*viewDA.highlightColor: #ff0000",
                                 "*viewDA.validDropColor: #00ff00",
                                 "*viewDA.highlightThickness: 0",
                                 "*viewDA.horizSpacing: 0",
                                 "*viewDA.vertSpacing: 0",
                                 "*viewDA.labelOffset: 0",
                                 "*viewDA.labelSpacing: 0",
                                 "*viewDA.itemMarginWidth: 0",
                                 "*viewDA.itemMarginHeight: 0",
                                 "*viewDA.fontList: none",
                                 "*viewDA.font: fixed",
                                 "*box.findBlinkCount: 0",
                                 "*box.findBlinkInterval: 0",
                                 "*box.hasLargeIconView: False",
                                 "*box.hasSmallIconView: False"})
            XrmPutLineResource(&db, (std::string("quorvel.iconview") + line).c_str());
        for (const std::string& line : lines)
            XrmPutLineResource(&db, ("quorvel.iconview" + line).c_str());
        shell = XtVaCreatePopupShell("iconview", topLevelShellWidgetClass, vekApp->AppShell(),
                                     XmNwidth, width, XmNheight, height, nullptr);
        box.reset(new VBoxC(shell, "box"));
        box->SetCompareFunction(VItemC::CompareNames);
        large.reset(new LargeIconViewC(box.get()));
        small.reset(new SmallIconViewC(box.get()));
        box->AddView(large.get());
        box->AddView(small.get());
    }

    ~IconViewHost()
    {
        large.reset();
        small.reset();
        box.reset();
        items.clear();
        XtDestroyWidget(shell);
        Settle();
    }

    // Items named in order, with labels "Folder N" (each fourth on two
    // lines) and the built-in page icons.
    void Fill(int count)
    {
        VItemListC list;
        list.AllowDuplicates(true);
        list.SetCapacity(static_cast<unsigned>(count));
        for (int i = 0; i < count; ++i) {
            char name[16], label[32];
            int k = static_cast<int>(items.size());
            std::snprintf(name, sizeof name, "%08d", k);
            std::snprintf(label, sizeof label, k % 4 == 3 ? "Folder\n%d" : "Folder %d", k);
            items.emplace_back(new VItemC(name));
            items.back()->SetLabel(label);
            list.Append(items.back().get());
        }
        box->DeferRefresh(true);
        box->AddItems(list);
        box->DeferRefresh(false);
    }

    void Show()
    {
        XtPopup(shell, XtGrabNone);
        PumpUntil([this] { return box->Realized(); });
        Settle();
    }

    static Display* Dpy() { return vekApp->display; }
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
    // Events and timers until done holds (see StepUntil).
    template <class Done>
    static bool PumpUntil(Done done)
    {
        return StepUntil(done, [] { Pump(2); });
    }
    // The pointer to a point of the view's window.
    void MoveTo(int x, int y) const
    {
        Position rx = 0, ry = 0;
        XtTranslateCoords(box->ViewDA(), static_cast<Position>(x), static_cast<Position>(y), &rx,
                          &ry);
        XTestFakeMotionEvent(Dpy(), -1, rx, ry, 0);
        Settle();
    }
    static void Button(bool down)
    {
        XTestFakeButtonEvent(Dpy(), 1, down, 0);
        Settle();
    }
    static void Tap(KeySym sym)
    {
        for (bool down : {true, false}) {
            XTestFakeKeyEvent(Dpy(), XKeysymToKeycode(Dpy(), sym), down, 0);
            Settle();
        }
    }

    IconViewC& Current() const { return *static_cast<IconViewC*>(box->CurrentView()); }
    const RectC& CellOf(int index) const
    {
        return Current().DataOf(items[static_cast<size_t>(index)].get())->cell;
    }
    // A point of a cell in the window: its offset from the cell's corner.
    void PointIn(int index, int dx, int dy, int* x, int* y) const
    {
        const RectC& cell = CellOf(index);
        *x = cell.x1 + dx - box->ScrollX();
        *y = cell.y1 + dy - box->ScrollY();
    }
    // 0xRRGGBB of a pixel of the view's window.
    unsigned long PixelAt(int x, int y) const
    {
        XImage* image = XGetImage(Dpy(), box->ViewWindow(), x, y, 1, 1, AllPlanes, ZPixmap);
        unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
        XDestroyImage(image);
        return pixel;
    }
    bool Selected(int index) const
    {
        return box->SelectedItems().Includes(items[static_cast<size_t>(index)].get());
    }

    Widget shell = nullptr;
    std::unique_ptr<VBoxC> box;
    std::unique_ptr<LargeIconViewC> large;
    std::unique_ptr<SmallIconViewC> small;
    std::vector<std::unique_ptr<VItemC>> items;
};

#endif
