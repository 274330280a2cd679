// The field view's work grows with the rows, not faster: filling the box,
// scrolling and selecting everything at 100,000 rows take at most about 15
// times as long as at 10,000 (CPU time of this process, so a loaded
// machine does not skew the ratio).
#include <gtest/gtest.h>

#include "tests/support/CpuClock.h"
#include "tests/support/FieldViewHost.h"

#include <Xm/ScrollBar.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

std::map<std::string, double> Measure(int rows)
{
    std::map<std::string, double> took;
    FieldViewHost host(1200, 900);
    host.Titles({"No", "St", "Date", "From", "Subject", "Lines", "Size"});
    host.Show();
    VItemListC list = host.MakeRows(rows);
    double start = CpuSeconds();
    host.Add(list);
    FieldViewHost::Settle();
    took["fill"] = CpuSeconds() - start;

    Widget bar = host.box->VScrollBar();
    int value = 0, slider = 0, increment = 0, page = 0, maximum = 0;
    XmScrollBarGetValues(bar, &value, &slider, &increment, &page);
    XtVaGetValues(bar, XmNmaximum, &maximum, nullptr);
    int middle = (maximum - slider) / 2;
    start = CpuSeconds();
    for (int step = 0; step < 40; ++step) {
        XmScrollBarSetValues(bar, middle + step * increment, slider, increment, page, True);
        FieldViewHost::Settle();
    }
    took["scroll"] = CpuSeconds() - start;

    start = CpuSeconds();
    host.box->SelectAll();
    FieldViewHost::Settle();
    took["select all"] = CpuSeconds() - start;
    return took;
}

}  // namespace

TEST(FieldViewScaling, FillScrollAndSelectAllStayLinear)
{
    std::map<std::string, double> small = Measure(10000);
    std::map<std::string, double> large = Measure(100000);
    for (const auto& [name, seconds] : small) {
        // A floor for work too quick to time at the small size.
        double base = std::max(seconds, name == "scroll" ? 0.01 : 0.005);
        EXPECT_LE(large[name] / base, 15.0)
            << name << ": " << seconds << " s then " << large[name] << " s";
    }
}
