// Deferral and layout: preferred sizes, lines fitted to the space, and the
// children placed.
#include "toolkit/RowColC.h"

#include "toolkit/GridSizing.h"
#include "toolkit/RowCol.h"
#include "toolkit/RowColSupport.h"

#include <Xm/XmP.h>

#include <algorithm>
#include <cstdio>

using RowColSupport::Get;
using RowColSupport::Tracing;
using RowColSupport::Visible;

static RowColChildListC Records(const OwnedChildListC& owned)
{
    RowColChildListC list;
    for (const auto& record : owned)
        list.push_back(record.get());
    return list;
}

// Used for tracing only; any value other than NONE and GROW reads as ANY.
static const char* PolicyName(unsigned char policy)
{
    switch (policy) {
    case XmRESIZE_NONE:
        return "NONE";
    case XmRESIZE_GROW:
        return "GROW";
    default:
        return "ANY";
    }
}

// Takes a copy of the lines' figures for the sizing functions. Changes made to the copy reach the
// lines only when the caller writes them back, as FitLineSet does.
static std::vector<GridLineC> Sizing(const RowOrColListC& lines)
{
    std::vector<GridLineC> sizing;
    for (const auto& line : lines)
        sizing.push_back(
            {line->visible, line->resizable, line->maxPrefSize, line->size, line->position});
    return sizing;
}

// XtManageChildren and XtUnmanageChildren take children of one parent;
// titles may live elsewhere.
static void ForEachParent(const std::vector<Widget>& list, void (*fn)(WidgetList, Cardinal))
{
    // Cuts the list into runs of neighbours with the same parent and calls fn once per run:
    // parents A, A, B, A give three calls, with 2, 1 and 1 widgets. The order is kept, and an
    // empty list makes no call.
    size_t start = 0;
    while (start < list.size()) {
        size_t end = start + 1;
        while (end < list.size() && XtParent(list[end]) == XtParent(list[start]))
            end++;
        fn(const_cast<WidgetList>(&list[start]), static_cast<Cardinal>(end - start));
        start = end;
    }
}

// Lets RefreshChildren leave alone the widgets that already have the wanted place and size. The
// record must hold a widget.
static bool GeometryDiffers(const RowColChildC& record)
{
    const CorePart& core = record.widget->core;
    return record.x != core.x || record.y != core.y || record.width != core.width ||
           record.height != core.height;
}

// ---- Deferral and layout

void RowColC::Defer(bool on)
{
    // Calls nest: after two Defer(true), the first Defer(false) only lowers the count to 1 and the
    // second one lays out, provided something changed meanwhile.
    if (on) {
        deferCount++;
        deferred = true;
        return;
    }
    // A surplus Defer(false) leaves the count at zero instead of wrapping round to 255.
    if (deferCount > 0)
        deferCount--;
    if (deferCount == 0) {
        deferred = false;
        if (pending)
            Refresh();
    }
}

void RowColC::Changed()
{
    // Recorded first, so that a change made while deferred is still known when the last
    // Defer(false) comes.
    pending = true;
    if (!deferred)
        Refresh();
}

void RowColC::Refresh()
{
    if (!widget)
        return;
    if (Tracing())
        std::printf("RowColC(%s)::Refresh entered\n", Name());
    // While the layout runs, a Changed coming from a row or column only sets pending, which is
    // read further down, instead of calling Refresh again. The previous state is put back at the
    // end, since Refresh may be called inside a Defer.
    bool wasDeferred = deferred;
    deferred = true;
    inRefresh = true;
    // These calls also measure the children and bring each line's maxPrefSize up to date, which
    // the title sizes and the fitting below rely on. They must therefore run even when the
    // resulting size is not used.
    Dimension width = PrefWidth();
    Dimension height = PrefHeight();
    if (Tracing())
        std::printf("   we'd like to be: %d by %d\n", width, height);
    // During a resize the size has already been settled from outside, so the parent is not asked.
    if (!inResize)
        AskParent(width, height);
    // The title row and title column take their own largest preferred size and have no part in
    // sharing out the grid's space.
    if (titleRow)
        titleRow->SetSize(titleRow->maxPrefSize);
    if (titleCol)
        titleCol->SetSize(titleCol->maxPrefSize);
    FitToWidth(width);
    FitToHeight(height);
    if (pending)
        LayOutPending();
    inRefresh = false;
    // XSync makes the server handle the requests sent so far, so the ConfigureNotify events they
    // cause for the grid's window are in the queue and can be discarded. Left there, they could be
    // taken for a new resize. An unrealized widget has no window to check.
    Display* display = XtDisplay(widget);
    XSync(display, False);
    if (XtIsRealized(widget)) {
        XEvent event;
        while (XCheckTypedWindowEvent(display, XtWindow(widget), ConfigureNotify, &event)) {}
    }
    deferred = wasDeferred;
    pending = false;
    if (Tracing())
        std::printf("RowColC(%s)::Refresh exited\n", Name());
}

void RowColC::AskParent(Dimension& width, Dimension& height)
{
    // A size set through SetWidth or SetHeight replaces the preferred one for this request only; 0
    // means none was set. Each direction is separate, so a programmed width can go with a
    // preferred height.
    if (programmedWidth) {
        width = programmedWidth;
        programmedWidth = 0;
        if (Tracing())
            std::printf("   but the programmed width is: %d\n", width);
    }
    if (programmedHeight) {
        height = programmedHeight;
        programmedHeight = 0;
        if (Tracing())
            std::printf("   but the programmed height is: %d\n", height);
    }
    // A window cannot be made 0 pixels wide or high.
    width = std::max<Dimension>(width, 1);
    height = std::max<Dimension>(height, 1);
    Dimension offeredWidth = 0, offeredHeight = 0;
    // On return, width and height hold the size to lay out for, whatever the answer. If 300 by 200
    // is asked and the parent offers 280 by 200, the offer is requested in turn and the layout
    // uses 280 by 200.
    XtGeometryResult answer = XtMakeResizeRequest(widget, width, height, &offeredWidth,
                                                  &offeredHeight);
    const char* note = nullptr;
    if (answer == XtGeometryAlmost) {
        width = offeredWidth;
        height = offeredHeight;
        XtMakeResizeRequest(widget, width, height, nullptr, nullptr);
        note = "   but parent says almost, be: ";
    } else if (answer == XtGeometryNo) {
        // After a refusal the lines are fitted into the size the widget already has.
        width = widget->core.width;
        height = widget->core.height;
        note = "   but parent says no, be: ";
    } else if (widget->core.width != width || widget->core.height != height) {
        width = widget->core.width;
        height = widget->core.height;
        note = "   but parent lied: ";
    }
    if (note && Tracing())
        std::printf("%s%d by %d\n", note, width, height);
}

void RowColC::LayOutPending()
{
    // A cell lies in both a row and a column, so all the lines take their turn before
    // RefreshChildren passes any record's geometry to its widget.
    std::vector<RowOrColC*> lines;
    if (titleRow)
        lines.push_back(titleRow.get());
    if (titleCol)
        lines.push_back(titleCol.get());
    for (auto& line : rows)
        lines.push_back(line.get());
    for (auto& line : cols)
        lines.push_back(line.get());
    for (RowOrColC* line : lines) {
        line->SizeChildren();
        line->PositionChildren();
    }
    RefreshChildren(Records(children));
    RefreshChildren(Records(colTitles));
    RefreshChildren(Records(rowTitles));
}

Dimension RowColC::PrefWidth()
{
    return PrefLength(true);
}

Dimension RowColC::PrefHeight()
{
    return PrefLength(false);
}

Dimension RowColC::PrefLength(bool width)
{
    const char* dimension = width ? "width" : "height";
    unsigned char policy = width ? WidthResizePolicy() : HeightResizePolicy();
    if (Tracing())
        std::printf("RowColC(%s)::%s\n   %s resize policy is %s\n", Name(),
                    width ? "PrefWidth" : "PrefHeight", dimension, PolicyName(policy));
    LinkTitles();
    // The title line is measured here for Refresh to size later, but it is not among the lines
    // that make up the preferred length.
    RowOrColC* title = width ? titleCol.get() : titleRow.get();
    if (title)
        title->CalcMaxPrefSize();
    RowOrColListC& lines = width ? cols : rows;
    for (auto& line : lines)
        line->CalcMaxPrefSize();
    Dimension lastWidth = 0, lastHeight = 0;
    // The size last given in a resize counts as the current one; when that is 0, the widget's core
    // size is used.
    RowColLastResizeSize(widget, &lastWidth, &lastHeight);
    Dimension last = width ? lastWidth : lastHeight;
    Dimension fixed = last ? last : (width ? widget->core.width : widget->core.height);
    // Before the first showing the policy is ignored, so even a box with XmRESIZE_NONE starts at
    // its preferred size.
    if (inResize || (shown && policy == XmRESIZE_NONE)) {
        if (Tracing())
            std::printf("   no %s resize is allowed\n", dimension);
        return fixed;
    }
    Dimension length = PreferredLength(
        Sizing(lines), Get<Dimension>(widget, width ? XmNmarginWidth : XmNmarginHeight),
        Get<Dimension>(widget, width ? RcNcolSpacing : RcNrowSpacing),
        width ? UniformCols() : UniformRows());
    if (Tracing())
        std::printf("   preferred %s is %d\n", dimension, length);
    // Under GROW the current length is a lower limit: with 200 pixels now, a preferred 180 becomes
    // 200 and a preferred 240 stays 240.
    if (shown && policy == XmRESIZE_GROW && length < fixed) {
        length = fixed;
        if (Tracing())
            std::printf("   the %s is not allowed to shrink\n", dimension);
    }
    return length;
}

void RowColC::FitToWidth(int width)
{
    if (Tracing())
        std::printf("RowColC(%s)::FitToWidth\n", Name());
    FitLineSet(cols, width, true);
}

void RowColC::FitToHeight(int height)
{
    if (Tracing())
        std::printf("RowColC(%s)::FitToHeight\n", Name());
    FitLineSet(rows, height, false);
}

void RowColC::FitLineSet(RowOrColListC& lines, int total, bool width)
{
    // FitLines works on a copy whose entries match the lines index by index, so hidden lines must
    // stay in it. They are skipped when writing back and keep their old size and position.
    std::vector<GridLineC> sizing = Sizing(lines);
    FitLines(sizing, total, Get<Dimension>(widget, width ? XmNmarginWidth : XmNmarginHeight),
             Get<Dimension>(widget, width ? RcNcolSpacing : RcNrowSpacing),
             width ? UniformCols() : UniformRows());
    for (size_t i = 0; i < lines.size(); i++) {
        if (!lines[i]->visible)
            continue;
        lines[i]->SetSize(sizing[i].size);
        lines[i]->SetPosition(sizing[i].position);
    }
}

void RowColC::MeasureChild(RowColChildC& record)
{
    // A size is asked for once and then kept until ForgetPreferredSizes or a child's own request
    // replaces it. Empty cells stay at 0 by 0.
    if (!record.widget || record.Measured())
        return;
    Widget child = record.widget;
    XtWidgetGeometry reply = {};
    XtQueryGeometry(child, nullptr, &reply);
    // A child that states no preference for a direction is taken at its present size there.
    record.prefWidth = (reply.request_mode & CWWidth) ? reply.width : child->core.width;
    record.prefHeight = (reply.request_mode & CWHeight) ? reply.height : child->core.height;
    if (!Tracing())
        return;
    std::printf("   pref size for %s\tis %d %d\n", XtName(child), record.prefWidth,
                record.prefHeight);
    if (record.prefWidth != child->core.width || record.prefHeight != child->core.height)
        std::printf("   *** core size is %d %d\n", child->core.width, child->core.height);
}

void RowColC::RefreshChildren(const RowColChildListC& records)
{
    if (Tracing())
        std::printf("RowColC(%s)::RefreshChildren entered\n", Name());
    // The work is sorted first and done in a fixed order: hidden children are unmanaged, then
    // sizes are set, then new children are managed, so that these already have their geometry when
    // they appear.
    std::vector<Widget> unmanage, manage;
    RowColChildListC configure;
    for (RowColChildC* record : records) {
        Widget child = record->widget;
        if (!child)
            continue;
        // Hiding either the row or the column is enough to take the child off the screen.
        if (Visible(record->row) && Visible(record->col)) {
            if (GeometryDiffers(*record))
                configure.push_back(record);
            if (!XtIsManaged(child)) {
                manage.push_back(child);
                if (Tracing())
                    std::printf("   will   manage %s\n", XtName(child));
            }
        } else if (XtIsManaged(child)) {
            unmanage.push_back(child);
            if (Tracing()) {
                std::printf("   will unmanage %s\n", XtName(child));
                if (XmIsPrimitive(child) && XmGetFocusWidget(child) == child)
                    std::printf("   %s has the traversal\n", XtName(child));
            }
        }
    }
    if (!unmanage.empty()) {
        if (Tracing())
            std::printf("Unmanaging %d children\n", static_cast<int>(unmanage.size()));
        ForEachParent(unmanage, XtUnmanageChildren);
    }
    for (RowColChildC* record : configure) {
        // X does not allow windows 0 pixels wide or high, so such a child keeps its old geometry.
        if (record->width == 0 || record->height == 0)
            continue;
        if (Tracing())
            std::printf("   setting geometry for %s\tto %d by %d at %d, %d\n",
                        XtName(record->widget), record->width, record->height, record->x,
                        record->y);
        XtConfigureWidget(record->widget, record->x, record->y, record->width, record->height,
                          record->widget->core.border_width);
    }
    if (!manage.empty()) {
        if (Tracing())
            std::printf("Managing %d children\n", static_cast<int>(manage.size()));
        ForEachParent(manage, XtManageChildren);
    }
}
