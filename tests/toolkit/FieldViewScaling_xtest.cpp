// The field view's work grows with the rows, not faster: filling the box,
// scrolling and selecting everything at ten times the rows cost at most
// about fifteen times the list work and the X requests.  Counted, not
// timed, so a loaded machine does not decide the result.
#include <gtest/gtest.h>

#include "tests/support/FieldViewHost.h"
#include "tests/support/XRequestCount.h"

#include <Xm/ScrollBar.h>

namespace {

WorkCountsT Measure(int rows)
{
    WorkCountsT counts;
    FieldViewHost host(1200, 900);
    host.Titles({"No", "St", "Date", "From", "Subject", "Lines", "Size"});
    host.Show();
    VItemListC list = host.MakeRows(rows);
    Display* display = FieldViewHost::Dpy();
    CountViewWork(counts, "fill", display, [&] {
        host.Add(list);
        FieldViewHost::Settle();
    });

    Widget bar = host.box->VScrollBar();
    int value = 0, slider = 0, increment = 0, page = 0, maximum = 0;
    XmScrollBarGetValues(bar, &value, &slider, &increment, &page);
    XtVaGetValues(bar, XmNmaximum, &maximum, nullptr);
    int middle = (maximum - slider) / 2;
    CountViewWork(counts, "scroll", display, [&] {
        for (int step = 0; step < 40; ++step) {
            XmScrollBarSetValues(bar, middle + step * increment, slider, increment, page, True);
            FieldViewHost::Settle();
        }
    });

    CountViewWork(counts, "select all", display, [&] {
        host.box->SelectAll();
        FieldViewHost::Settle();
    });
    return counts;
}

}  // namespace

TEST(FieldViewScaling, FillScrollAndSelectAllStayLinear)
{
    WorkCountsT small = Measure(2000);
    ExpectGrowthAtMost(small, Measure(20000));
}
