// The field view over a message summary list: a box with seven columns
// (number, status, date, from, a 40-character subject, lines, size) at
// 10,000, 30,000 and 100,000 rows, each figure the median of 5 runs with
// the server synchronised before each stop.  Run it on an X server of its
// own, for example:
//   xvfb-run -s "-screen 0 1280x1024x24" build/release/bench/fieldview_bench
// Arguments, for a profile of one size: the runs, then the row counts
// (fieldview_bench 1 100000).
#include "foundation/StringListC.h"
#include "shell/VekAppC.h"
#include "toolkit/FieldViewC.h"
#include "toolkit/HelpC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <Xm/ScrollBar.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a shell with a box and a field view for each run, fills it with generated rows and times
// the operations on it in a fixed sequence. Each step works on the list as the step before left
// it, so moving one changes what the later ones measure. Every run happens twice, without and with
// a font list, and the second stops after the fill. The times collect by operation name and row
// count, and main prints their medians beside the targets. The display and application context are
// shared by all helpers and set once in main.
XtAppContext app;
Display* display;

using Clock = std::chrono::steady_clock;

// The first XSync makes the server carry out the requests sent so far, so the events they cause
// are queued before the loop looks. Handlers may draw or queue more, so the loop runs until
// nothing is pending, and the last XSync waits for that drawing.
void Settle()
{
    XSync(display, False);
    while (XtAppPending(app))
        XtAppProcessEvent(app, XtIMAll);
    XSync(display, False);
}

// Settling before the clock starts keeps leftover work out of the figure; settling again before it
// stops counts the redrawing the operation caused.
double Timed(const std::function<void()>& operation)
{
    Settle();
    auto start = Clock::now();
    operation();
    Settle();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The returned vector owns the rows, while the box and the item lists get plain pointers, so it
// must outlive them.
std::vector<std::unique_ptr<VItemC>> MakeRows(int n)
{
    std::vector<std::unique_ptr<VItemC>> rows;
    rows.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        char name[16], number[16], date[32], from[40], subject[48], lines[8], size[12];
        // Padding to eight digits makes the text order of the names the same as their number
        // order.
        std::snprintf(name, sizeof name, "%08d", i);
        std::snprintf(number, sizeof number, "%d", i + 1);
        // Row 59 gives 12/04/26 11:59.
        std::snprintf(date, sizeof date, "%02d/%02d/26 %02d:%02d", i % 12 + 1, i % 28 + 1, i % 24,
                      i % 60);
        std::snprintf(from, sizeof from, "Sender Number %d <s%d@example.org>", i % 997, i % 997);
        std::snprintf(subject, sizeof subject, "Re: the summary list row %07d, all well?", i);
        std::snprintf(lines, sizeof lines, "%d", 10 + i % 500);
        std::snprintf(size, sizeof size, "%d", 1200 + (i * 37) % 90000);
        rows.emplace_back(new VItemC(name));
        StringListC fields;
        const char* status = i % 3 ? "N" : "R";
        // The casts give the list one element type: the arrays would decay to char* while status
        // is const char*, and the loop could not deduce its type.
        for (const char* f :
             {static_cast<const char*>(number), status, static_cast<const char*>(date),
              static_cast<const char*>(from), static_cast<const char*>(subject),
              static_cast<const char*>(lines), static_cast<const char*>(size)})
            fields.Append(StringC(f));
        rows.back()->SetFields(fields);
    }
    return rows;
}

// Holds one entry per run under each operation's name, and one heap figure per run.
struct Figures {
    std::map<std::string, std::vector<double>> seconds;
    std::vector<double> bytesPerRow;
};

void Scroll(VBoxC& box, int value)
{
    Widget bar = box.VScrollBar();
    int current = 0, slider = 0, increment = 0, page = 0, maximum = 0;
    XmScrollBarGetValues(bar, &current, &slider, &increment, &page);
    XtVaGetValues(bar, XmNmaximum, &maximum, nullptr);
    // The highest value a scroll bar takes is its maximum less the slider: with 160000 and 800
    // that is 159200. A list that fits entirely stays at 0.
    value = std::max(0, std::min(value, maximum - slider));
    // True makes the bar call its callbacks, as a user's scrolling would.
    XmScrollBarSetValues(bar, value, slider, increment, page, True);
}

// A scroll step of 16 pixels where the list is at "at" (0 top, 1 bottom).
double ScrollStep(VBoxC& box, double at)
{
    Widget bar = box.VScrollBar();
    int value = 0, slider = 0, increment = 0, page = 0, maximum = 0;
    XmScrollBarGetValues(bar, &value, &slider, &increment, &page);
    XtVaGetValues(bar, XmNmaximum, &maximum, nullptr);
    int start = static_cast<int>(at * (maximum - slider));
    // The jump to the starting place is not timed; the settling at the start of Timed finishes it.
    Scroll(box, start);
    // At the bottom the step goes up, since a step down would be clamped to no movement.
    return Timed([&] { Scroll(box, start + (at < 1 ? 16 : -16)); });
}

void RunOnce(int n, bool fontList, Figures& figures)
{
    XrmDatabase db = XtDatabase(display);
    // Widgets read their resources when they are created, so this comes before the shell. The line
    // replaces the one the previous run put there.
    XrmPutLineResource(&db, fontList ? "*viewDA.fontList: fixed" : "*viewDA.fontList: none");
    Arg size[2];
    XtSetArg(size[0], XtNwidth, 1200);
    XtSetArg(size[1], XtNheight, 900);
    Widget shell = XtAppCreateShell("bench", "Quorvel", applicationShellWidgetClass, display, size,
                                    2);
    auto box = std::make_unique<VBoxC>(shell, "box");
    box->SetCompareFunction(VItemC::CompareNames);
    auto view = std::make_unique<FieldViewC>(box.get());
    box->SetView(box->AddView(view.get()));
    StringListC titles;
    for (const char* t : {"No", "St", "Date", "From", "Subject", "Lines", "Size"})
        titles.Append(StringC(t));
    view->SetTitles(titles);
    XtRealizeWidget(shell);
    while (!box->Realized())
        XtAppProcessEvent(app, XtIMAll);
    std::vector<std::unique_ptr<VItemC>> rows = MakeRows(n);
    VItemListC list;
    // The rows are all distinct, so allowing duplicates doesn't change what the list holds.
    list.AllowDuplicates(true);
    for (auto& row : rows)
        list.Append(row.get());
    const char* suffix = fontList ? " (font list)" : "";
    // Taken after the rows and the list exist, so the difference covers what the fill adds and not
    // the rows' own memory.
    size_t before = mallinfo2().uordblks;
    figures.seconds[std::string("fill") + suffix].push_back(Timed([&] {
        box->DeferRefresh(true);
        box->AddItems(list);
        box->DeferRefresh(false);
    }));
    figures.bytesPerRow.push_back(static_cast<double>(mallinfo2().uordblks - before) / n);
    if (fontList) {
        // The view was made on the box and goes first, then the box, then the shell. The rows go
        // when the function returns, after everything that points to them.
        view.reset();
        box.reset();
        XtDestroyWidget(shell);
        Settle();
        return;
    }
    auto& s = figures.seconds;
    std::vector<std::unique_ptr<VItemC>> extra = MakeRows(2);
    // In text order this falls right after row 50000, the middle of 100,000 rows; with 10,000 or
    // 30,000 rows it falls after the last one.
    extra[0]->SetName("00050000x");
    s["one new row"].push_back(Timed([&] { box->AddItem(extra[0].get()); }));
    // As a folder shows new mail: under a deferred refresh, the row going
    // in last in the list's order and scrolled to.
    extra[1]->SetName("99999999");
    s["one new row, as new mail"].push_back(Timed([&] {
        box->DeferRefresh(true);
        box->AddItem(extra[1].get());
        box->CurrentView()->ShowItem(extra[1].get());
        box->DeferRefresh(false);
    }));
    s["one status change"].push_back(
        Timed([&] { rows[static_cast<size_t>(n / 2)]->SetField(1, "D"); }));
    s["scroll step, top"].push_back(ScrollStep(*box, 0));
    s["scroll step, middle"].push_back(ScrollStep(*box, 0.5));
    s["scroll step, bottom"].push_back(ScrollStep(*box, 1));
    IntListC keys;
    // Column 5 is the subject, and the minus sign asks for descending order. Subjects rise with
    // the row number, so the sort has to turn the generated rows around.
    keys.Append(-5);
    view->SetPickSortColumnEnabled(true);
    s["Sort (subject, descending)"].push_back(Timed([&] { view->SetSortColumns(keys); }));
    s["SelectAll"].push_back(Timed([&] { box->SelectAll(); }));
    s["DeselectAll"].push_back(Timed([&] { box->DeselectAll(); }));
    VItemListC everySecond;
    everySecond.AllowDuplicates(true);
    // Takes half the rows, spread over the whole list: 50,000 of 100,000.
    for (int i = 0; i < n; i += 2)
        everySecond.Append(rows[static_cast<size_t>(i)].get());
    s["RemoveItems, every second"].push_back(Timed([&] { box->RemoveItems(everySecond); }));
    // What is left by now is the other half and the two extra rows, 50,002 at the largest size.
    s["RemoveAllItems"].push_back(Timed([&] { box->RemoveAllItems(); }));
    view.reset();
    box.reset();
    XtDestroyWidget(shell);
    Settle();
}

// Sorts its own copy, so the caller's order stays. An even count gives the upper of the two middle
// values, and the vector must not be empty.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {10000, 30000, 100000};
    // atoi gives 0 for text that is no number, so such a run count ends here too. At least one run
    // also means that the medians have a value.
    if (runs < 1) {
        std::fprintf(stderr, "usage: fieldview_bench [runs [rows...]]\n");
        return 1;
    }
    if (!getenv("DISPLAY")) {
        std::fprintf(stderr, "fieldview_bench: no display (see the comment at the top)\n");
        return 1;
    }
    InstallHelp();
    new VekAppC(&argc, argv, "quorvel", "Quorvel", nullptr);
    app = vekApp->context;
    display = vekApp->display;
    std::printf("%-30s", "");
    for (int n : sizes)
        std::printf(" %10d", n);
    std::printf("   target at 100,000\n");
    std::map<int, Figures> bySize;
    std::map<int, Figures> bySizeList;
    for (int n : sizes) {
        for (int run = 0; run < runs; ++run) {
            RunOnce(n, false, bySize[n]);
            RunOnce(n, true, bySizeList[n]);
        }
    }
    // The names must match the keys used in RunOnce exactly, since a lookup of an unknown name
    // would hand Median an empty vector. The map also sets the order of the table: capitals sort
    // before small letters, so DeselectAll comes first.
    const std::map<std::string, std::string> targets = {{"fill", "0.3 s"},
                                                        {"fill (font list)", "1.5 s"},
                                                        {"one new row", "5 ms"},
                                                        {"one new row, as new mail", "5 ms"},
                                                        {"one status change", "10 ms"},
                                                        {"scroll step, top", "5 ms"},
                                                        {"scroll step, middle", "5 ms"},
                                                        {"scroll step, bottom", "5 ms"},
                                                        {"Sort (subject, descending)", "300 ms"},
                                                        {"SelectAll", "50 ms"},
                                                        {"DeselectAll", "50 ms"},
                                                        {"RemoveItems, every second", "200 ms"},
                                                        {"RemoveAllItems", "100 ms"}};
    for (const auto& [name, target] : targets) {
        std::printf("%-30s", name.c_str());
        for (int n : sizes) {
            // Only the fill with a font list comes from the second set of figures.
            Figures& f = name == "fill (font list)" ? bySizeList[n] : bySize[n];
            const std::string key = name == "fill (font list)" ? "fill (font list)" : name;
            std::printf(" %8.1fms", Median(f.seconds[key]) * 1000);
        }
        std::printf("   %s\n", target.c_str());
    }
    std::printf("%-30s", "heap per row (box and view)");
    for (int n : sizes)
        std::printf(" %9.0fB", Median(bySize[n].bytesPerRow));
    std::printf("   2 KB\n");
    return 0;
}
