// The field view's work grows with the rows, not faster: filling the box,
// scrolling and selecting everything at ten times the rows cost at most
// about fifteen times the list work and the X requests, and one new row
// costs about the same at either size.  Counted, not timed, so a loaded
// machine does not decide the result.
#include <gtest/gtest.h>

#include "tests/support/FieldViewHost.h"
#include "tests/support/XRequestCount.h"

#include <Xm/ScrollBar.h>

#include <cstdio>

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

// Rows of one short field each, made and kept by the host: enough to lay
// out a long list without the measuring of seven fields a row.
VItemListC ShortRows(FieldViewHost& host, int rows)
{
    VItemListC list;
    list.AllowDuplicates(true);
    list.SetCapacity(static_cast<unsigned>(rows));
    StringListC fields;
    fields.Append(StringC("1"));
    for (int i = 0; i < rows; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%08d", static_cast<int>(host.items.size()));
        host.items.emplace_back(new VItemC(name));
        host.items.back()->SetFields(fields);
        list.Append(host.items.back().get());
    }
    return list;
}

// A new message in a long list: one row going in last, where a new
// message's number puts it, shown as a folder shows new mail (inside a
// deferral, scrolled to), a field of it changed, and a row added alone.  The first row after the fill
// is not counted: it makes the box's lists grow their arrays, which they
// do by ever larger steps, a copy of the whole array now and then, not at
// every row.
WorkCountsT MeasureNewRow(int rows)
{
    WorkCountsT counts;
    FieldViewHost host(400, 900);
    host.Titles({"No"});
    host.Show();
    host.Add(ShortRows(host, rows));
    host.box->AddItem(ShortRows(host, 1)[0]);
    FieldViewHost::Settle();
    Display* display = FieldViewHost::Dpy();
    VItemC* mail = ShortRows(host, 1)[0];
    CountViewWork(counts, "new mail", display, [&] {
        host.box->DeferRefresh(true);
        host.box->AddItem(mail);
        host.view->ShowItem(mail);
        host.box->DeferRefresh(false);
        FieldViewHost::Settle();
    });
    // Its status column changes as a folder marks it, keeping its size.
    CountViewWork(counts, "a field of the new row", display, [&] {
        host.view->SetItemField(mail, 0, StringC("2"));
        FieldViewHost::Settle();
    });
    VItemC* row = ShortRows(host, 1)[0];
    CountViewWork(counts, "one row", display, [&] {
        host.box->AddItem(row);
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

TEST(FieldViewScaling, OneNewRowCostsAboutTheSameAtTenTimesTheRows)
{
    WorkCountsT small = MeasureNewRow(10000);
    ExpectGrowthAtMost(small, MeasureNewRow(100000), 2);
}
