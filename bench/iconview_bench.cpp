// The large-icon view at 10,000 and 100,000 items on a display (DISPLAY,
// e.g. a private Xvfb): adding the items and laying them out, a layout of
// every item after a change, and the redraw of one screenful scrolled to
// the middle.  Adding and laying out are linear (ratio about 10); the
// redraw reaches only the visible cells (ratio about 1).
#include "shell/VekAppC.h"
#include "toolkit/LargeIconViewC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <X11/Shell.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Seconds = std::map<std::string, double>;

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Settle()
{
    XSync(vekApp->display, False);
    while (XtAppPending(vekApp->context))
        XtAppProcessEvent(vekApp->context, XtIMAll);
}

// Every step-th item, so both sizes touch memory spread alike.
Seconds RunOnce(const std::vector<std::unique_ptr<VItemC>>& all, unsigned step)
{
    Widget shell = XtVaCreatePopupShell("bench", topLevelShellWidgetClass, vekApp->AppShell(),
                                        XmNwidth, 640, XmNheight, 480, nullptr);
    Seconds figures;
    {
        VBoxC box(shell, "box");
        LargeIconViewC view(&box);
        box.SetView(box.AddView(&view));
        XtPopup(shell, XtGrabNone);
        while (!box.Realized())
            XtAppProcessEvent(vekApp->context, XtIMAll);
        VItemListC list;
        list.AllowDuplicates(true);
        for (size_t i = 0; i < all.size(); i += step)
            list.Append(all[i].get());
        auto start = std::chrono::steady_clock::now();
        box.AddItems(list);
        Settle();
        figures["add and draw"] = Since(start);
        start = std::chrono::steady_clock::now();
        view.MarkChanged();
        figures["layout"] = Since(start);
        view.ShowItem(list[list.Size() / 2]);
        Settle();
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < 20; ++i)
            view.Redisplay();
        XSync(vekApp->display, False);
        figures["20 redraws"] = Since(start);
        box.RemoveAllItems();
    }
    XtDestroyWidget(shell);
    Settle();
    return figures;
}

Seconds Fastest(const std::vector<std::unique_ptr<VItemC>>& all, unsigned step, int runs)
{
    Seconds best = RunOnce(all, step);
    for (int i = 1; i < runs; ++i) {
        for (auto& [name, seconds] : RunOnce(all, step))
            best[name] = std::min(best[name], seconds);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "iconview_bench: needs a display (DISPLAY)\n");
        return 1;
    }
    new VekAppC(&argc, argv, "quorvel", "Quorvel", nullptr);
    std::vector<std::unique_ptr<VItemC>> all;
    for (int i = 0; i < 100000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "folder %06d", i);
        all.emplace_back(new VItemC(name));
    }
    Seconds small = Fastest(all, 10, 3);
    Seconds large = Fastest(all, 1, 3);
    std::printf("%-16s %14s %14s %8s\n", "operation", "10,000 icons", "100,000 icons", "ratio");
    for (auto& [name, seconds] : large)
        std::printf("%-16s %12.4f s %12.4f s %8.1f\n", name.c_str(), small[name], seconds,
                    seconds / small[name]);
    return 0;
}
