#include "toolkit/RowColC.h"

#include "foundation/ProcessSwitches.h"
#include "toolkit/GridSizing.h"
#include "toolkit/RowCol.h"

#include <Xm/XmP.h>

#include <algorithm>
#include <cstdio>

static_assert(static_cast<int>(GridOrder::RowMajor) == RcROW_MAJOR &&
              static_cast<int>(GridOrder::ColMajor) == RcCOL_MAJOR);
static_assert(static_cast<unsigned char>(LineAlignment::Beginning) == XmALIGNMENT_BEGINNING &&
              static_cast<unsigned char>(LineAlignment::Center) == XmALIGNMENT_CENTER &&
              static_cast<unsigned char>(LineAlignment::End) == XmALIGNMENT_END);
static_assert(static_cast<int>(LineAdjust::Preferred) == RcADJUST_NONE &&
              static_cast<int>(LineAdjust::Equal) == RcADJUST_EQUAL &&
              static_cast<int>(LineAdjust::Attach) == RcADJUST_ATTACH);

// How long child size requests are collected before one new layout.
static const unsigned long childResizeDelayMs = 100;

static bool Tracing()
{
    return DebugLevel() >= 2;
}

static bool Visible(const RowOrColC* line)
{
    return line && line->visible;
}

static RowColChildListC Records(const OwnedChildListC& owned)
{
    RowColChildListC list;
    for (const auto& record : owned)
        list.push_back(record.get());
    return list;
}

static int IndexIn(const RowOrColListC& lines, const RowOrColC* line)
{
    for (size_t i = 0; i < lines.size(); i++)
        if (lines[i].get() == line)
            return static_cast<int>(i);
    return -1;
}

RowColC::RowColC(Widget parent, const char* name, ArgList args, Cardinal argCount)
{
    widget = CreateRowCol(parent, name, args, argCount);
    XtAddCallback(widget, RcNexposeCallback, HandleExpose, this);
    XtAddCallback(widget, XmNresizeCallback, HandleResize, this);
    XtAddCallback(widget, RcNgeometryCallback, HandleGeometryQuery, this);
    XtAddCallback(widget, RcNchildGeometryCallback, HandleChildGeometry, this);
    XtAddCallback(widget, XmNdestroyCallback, HandleDestroy, this);
    XtAddEventHandler(widget, StructureNotifyMask, False, HandleMapChange, this);
    bool rowMajor = RowMajor();
    int count = rowMajor ? ColCount() : RowCount();
    for (int i = 0; i < count; i++)
        (rowMajor ? cols : rows).emplace_back(NewLine(!rowMajor));
}

RowColC::~RowColC()
{
    Defer(true);
    RemoveAllChildren();
    if (resizeTimer)
        XtRemoveTimeOut(resizeTimer);
    resizeTimer = 0;
    ClearTitles(true);
    ClearTitles(false);
    if (widget) {
        XtRemoveCallback(widget, RcNexposeCallback, HandleExpose, this);
        XtRemoveCallback(widget, XmNresizeCallback, HandleResize, this);
        XtRemoveCallback(widget, RcNgeometryCallback, HandleGeometryQuery, this);
        XtRemoveCallback(widget, RcNchildGeometryCallback, HandleChildGeometry, this);
        XtRemoveCallback(widget, XmNdestroyCallback, HandleDestroy, this);
        XtRemoveEventHandler(widget, StructureNotifyMask, False, HandleMapChange, this);
    }
}

const char* RowColC::Name() const
{
    return widget ? XtName(widget) : "";
}

int RowColC::IntResource(const char* name) const
{
    int value = 0;
    if (widget)
        XtVaGetValues(widget, name, &value, nullptr);
    return value;
}

template <class T>
static T Get(Widget w, const char* name)
{
    T value{};
    if (w)
        XtVaGetValues(w, name, &value, nullptr);
    return value;
}

void RowColC::SetResource(const char* name, XtArgVal value)
{
    if (widget)
        XtVaSetValues(widget, name, value, nullptr);
}

RowOrColC* RowColC::NewLine(bool row)
{
    if (row)
        return new RowC(this, Get<unsigned char>(widget, RcNrowAlignment),
                        IntResource(RcNrowHeightAdjust),
                        Get<Boolean>(widget, RcNallowRowResize) != False);
    return new ColC(this, Get<unsigned char>(widget, RcNcolAlignment),
                    IntResource(RcNcolWidthAdjust),
                    Get<Boolean>(widget, RcNallowColResize) != False);
}

// ---- Children

int RowColC::AddChild(Widget child)
{
    if (child && HasChild(child))
        return 1;
    Defer(true);
    auto record = std::make_unique<RowColChildC>();
    record->widget = child;
    bool rowMajor = RowMajor();
    RowOrColListC& growing = rowMajor ? rows : cols;
    RowOrColListC& fixed = rowMajor ? cols : rows;
    int perLine = rowMajor ? ColCount() : RowCount();
    if (growing.empty() || static_cast<int>(growing.back()->children.size()) >= perLine) {
        growing.emplace_back(NewLine(rowMajor));
        SetResource(rowMajor ? RcNrowCount : RcNcolCount, static_cast<XtArgVal>(growing.size()));
    }
    RowOrColC* line = growing.back().get();
    size_t index = line->children.size();
    line->children.push_back(record.get());
    RowOrColC* crossing = index < fixed.size() ? fixed[index].get() : nullptr;
    if (crossing)
        crossing->children.push_back(record.get());
    record->row = rowMajor ? line : crossing;
    record->col = rowMajor ? crossing : line;
    children.push_back(std::move(record));
    Changed();
    Defer(false);
    return 0;
}

void RowColC::AddChildren(Widget* list, int count)
{
    Defer(true);
    for (int i = 0; i < count; i++)
        AddChild(list[i]);
    Defer(false);
}

void RowColC::AddChildren(const WidgetListC& list)
{
    AddChildren(list.data, static_cast<int>(list.count));
}

void RowColC::SetChildren(Widget* list, int count)
{
    Defer(true);
    RemoveAllChildren();
    AddChildren(list, count);
    Defer(false);
}

void RowColC::SetChildren(const WidgetListC& list)
{
    SetChildren(list.data, static_cast<int>(list.count));
}

void RowColC::RemoveAllChildren()
{
    bool rowMajor = RowMajor();
    (rowMajor ? rows : cols).clear();
    SetResource(rowMajor ? RcNrowCount : RcNcolCount, 0);
    for (auto& line : rowMajor ? cols : rows)
        line->Empty();
    children.clear();
    Changed();
}

int RowColC::ChildIndex(Widget child) const
{
    for (size_t i = 0; i < children.size(); i++)
        if (children[i]->widget == child)
            return static_cast<int>(i);
    return -1;
}

void RowColC::Rebuild()
{
    inRefresh = true;
    WidgetListC list;
    list.AllowDuplicates(true);
    for (const auto& record : children)
        list.Add(record->widget);
    SetChildren(list);
    inRefresh = false;
}

// ---- Deferral and layout

void RowColC::Defer(bool on)
{
    if (on) {
        deferCount++;
        deferred = true;
        return;
    }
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
    bool wasDeferred = deferred;
    deferred = true;
    inRefresh = true;
    Dimension width = PrefWidth();
    Dimension height = PrefHeight();
    if (Tracing())
        std::printf("   we'd like to be: %d by %d\n", width, height);
    if (!inResize)
        AskParent(width, height);
    if (titleRow)
        titleRow->SetSize(titleRow->maxPrefSize);
    if (titleCol)
        titleCol->SetSize(titleCol->maxPrefSize);
    FitToWidth(width);
    FitToHeight(height);
    if (pending)
        LayOutPending();
    inRefresh = false;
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
    XtGeometryResult answer = XtMakeResizeRequest(widget, width, height, &offeredWidth,
                                                  &offeredHeight);
    const char* note = nullptr;
    if (answer == XtGeometryAlmost) {
        width = offeredWidth;
        height = offeredHeight;
        XtMakeResizeRequest(widget, width, height, nullptr, nullptr);
        note = "   but parent says almost, be: ";
    } else if (answer == XtGeometryNo) {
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

static std::vector<GridLineC> Sizing(const RowOrColListC& lines)
{
    std::vector<GridLineC> sizing;
    for (const auto& line : lines)
        sizing.push_back(
            {line->visible, line->resizable, line->maxPrefSize, line->size, line->position});
    return sizing;
}

Dimension RowColC::PrefLength(bool width)
{
    const char* dimension = width ? "width" : "height";
    unsigned char policy = width ? WidthResizePolicy() : HeightResizePolicy();
    if (Tracing())
        std::printf("RowColC(%s)::%s\n   %s resize policy is %s\n", Name(),
                    width ? "PrefWidth" : "PrefHeight", dimension, PolicyName(policy));
    LinkTitles();
    RowOrColC* title = width ? titleCol.get() : titleRow.get();
    if (title)
        title->CalcMaxPrefSize();
    RowOrColListC& lines = width ? cols : rows;
    for (auto& line : lines)
        line->CalcMaxPrefSize();
    Dimension lastWidth = 0, lastHeight = 0;
    RowColLastResizeSize(widget, &lastWidth, &lastHeight);
    Dimension last = width ? lastWidth : lastHeight;
    Dimension fixed = last ? last : (width ? widget->core.width : widget->core.height);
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
    if (!record.widget || record.Measured())
        return;
    Widget child = record.widget;
    XtWidgetGeometry reply = {};
    XtQueryGeometry(child, nullptr, &reply);
    record.prefWidth = (reply.request_mode & CWWidth) ? reply.width : child->core.width;
    record.prefHeight = (reply.request_mode & CWHeight) ? reply.height : child->core.height;
    if (!Tracing())
        return;
    std::printf("   pref size for %s\tis %d %d\n", XtName(child), record.prefWidth,
                record.prefHeight);
    if (record.prefWidth != child->core.width || record.prefHeight != child->core.height)
        std::printf("   *** core size is %d %d\n", child->core.width, child->core.height);
}

// XtManageChildren and XtUnmanageChildren take children of one parent;
// titles may live elsewhere.
static void ForEachParent(const std::vector<Widget>& list, void (*fn)(WidgetList, Cardinal))
{
    size_t start = 0;
    while (start < list.size()) {
        size_t end = start + 1;
        while (end < list.size() && XtParent(list[end]) == XtParent(list[start]))
            end++;
        fn(const_cast<WidgetList>(&list[start]), static_cast<Cardinal>(end - start));
        start = end;
    }
}

static bool GeometryDiffers(const RowColChildC& record)
{
    const CorePart& core = record.widget->core;
    return record.x != core.x || record.y != core.y || record.width != core.width ||
           record.height != core.height;
}

void RowColC::RefreshChildren(const RowColChildListC& records)
{
    if (Tracing())
        std::printf("RowColC(%s)::RefreshChildren entered\n", Name());
    std::vector<Widget> unmanage, manage;
    RowColChildListC configure;
    for (RowColChildC* record : records) {
        Widget child = record->widget;
        if (!child)
            continue;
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

// ---- Titles

void RowColC::AddTitle(bool colTitle, Widget title)
{
    std::unique_ptr<RowOrColC>& line = colTitle ? titleRow : titleCol;
    if (!line)
        line.reset(NewLine(colTitle));
    auto record = std::make_unique<RowColChildC>();
    record->widget = title;
    line->children.push_back(record.get());
    (colTitle ? colTitles : rowTitles).push_back(std::move(record));
    if (title) {
        if (XtIsWidget(title))
            XtAddEventHandler(title, StructureNotifyMask, False, HandleTitleConfigure, this);
        XtAddCallback(title, XmNdestroyCallback, HandleTitleDestroy, this);
    }
    Changed();
}

void RowColC::ClearTitles(bool colTitle)
{
    for (const auto& record : colTitle ? colTitles : rowTitles) {
        Widget title = record->widget;
        if (!title)
            continue;
        if (XtIsWidget(title))
            XtRemoveEventHandler(title, StructureNotifyMask, False, HandleTitleConfigure, this);
        XtRemoveCallback(title, XmNdestroyCallback, HandleTitleDestroy, this);
    }
    (colTitle ? colTitles : rowTitles).clear();
    if (std::unique_ptr<RowOrColC>& line = colTitle ? titleRow : titleCol)
        line->Empty();
}

// The n-th column title follows column n, the n-th row title row n; the
// lines may have been rebuilt since the titles came.
void RowColC::LinkTitles()
{
    for (size_t i = 0; i < colTitles.size(); i++) {
        colTitles[i]->row = titleRow.get();
        colTitles[i]->col = i < cols.size() ? cols[i].get() : nullptr;
    }
    for (size_t i = 0; i < rowTitles.size(); i++) {
        rowTitles[i]->col = titleCol.get();
        rowTitles[i]->row = i < rows.size() ? rows[i].get() : nullptr;
    }
}

RowColChildC* RowColC::TitleOf(const RowOrColC* line)
{
    int index = IndexIn(rows, line);
    if (index >= 0)
        return Visible(titleCol.get()) && index < static_cast<int>(rowTitles.size())
                   ? rowTitles[static_cast<size_t>(index)].get()
                   : nullptr;
    index = IndexIn(cols, line);
    if (index >= 0)
        return Visible(titleRow.get()) && index < static_cast<int>(colTitles.size())
                   ? colTitles[static_cast<size_t>(index)].get()
                   : nullptr;
    return nullptr;
}

void RowColC::AddColTitle(Widget title)
{
    AddTitle(true, title);
}

void RowColC::AddRowTitle(Widget title)
{
    AddTitle(false, title);
}

void RowColC::AddColTitles(Widget* list, int count)
{
    Defer(true);
    for (int i = 0; i < count; i++)
        AddTitle(true, list[i]);
    Defer(false);
}

void RowColC::AddRowTitles(Widget* list, int count)
{
    Defer(true);
    for (int i = 0; i < count; i++)
        AddTitle(false, list[i]);
    Defer(false);
}

void RowColC::AddColTitles(const WidgetListC& list)
{
    AddColTitles(list.data, static_cast<int>(list.count));
}

void RowColC::AddRowTitles(const WidgetListC& list)
{
    AddRowTitles(list.data, static_cast<int>(list.count));
}

void RowColC::SetColTitles(Widget* list, int count)
{
    Defer(true);
    ClearTitles(true);
    AddColTitles(list, count);
    Defer(false);
}

void RowColC::SetRowTitles(Widget* list, int count)
{
    Defer(true);
    ClearTitles(false);
    AddRowTitles(list, count);
    Defer(false);
}

void RowColC::SetColTitles(const WidgetListC& list)
{
    SetColTitles(list.data, static_cast<int>(list.count));
}

void RowColC::SetRowTitles(const WidgetListC& list)
{
    SetRowTitles(list.data, static_cast<int>(list.count));
}

// ---- Events

RowColChildC* RowColC::FindRecord(Widget w)
{
    for (const OwnedChildListC* list : {&children, &colTitles, &rowTitles})
        for (const auto& record : *list)
            if (record->widget == w)
                return record.get();
    return nullptr;
}

void RowColC::HandleChildResize(Widget child, Dimension width, Dimension height)
{
    if (inRefresh)
        return;
    RowColChildC* record = FindRecord(child);
    if (!record || (record->prefWidth == width && record->prefHeight == height))
        return;
    if (Tracing())
        std::printf("Resize for child %s is %d %d\n", XtName(child), width, height);
    record->prefWidth = width;
    record->prefHeight = height;
    pending = true;
    if (deferred || !Visible(record->row) || !Visible(record->col))
        return;
    if (resizeTimer)
        XtRemoveTimeOut(resizeTimer);
    resizeTimer = XtAppAddTimeOut(XtWidgetToApplicationContext(widget), childResizeDelayMs,
                                  ResizeTimeout, this);
}

void RowColC::ResizeTimeout(XtPointer self, XtIntervalId*)
{
    auto* box = static_cast<RowColC*>(self);
    box->resizeTimer = 0;
    box->pending = true;
    box->Refresh();
}

void RowColC::HandleChildGeometry(Widget, XtPointer self, XtPointer callData)
{
    auto* data = static_cast<RowColGeometryCallbackStruct*>(callData);
    static_cast<RowColC*>(self)->HandleChildResize(data->widget, data->width, data->height);
}

void RowColC::HandleTitleConfigure(Widget w, XtPointer self, XEvent* event, Boolean*)
{
    if (event->type != ConfigureNotify && event->type != MapNotify)
        return;
    XtWidgetGeometry reply = {};
    XtQueryGeometry(w, nullptr, &reply);
    static_cast<RowColC*>(self)->HandleChildResize(
        w, (reply.request_mode & CWWidth) ? reply.width : w->core.width,
        (reply.request_mode & CWHeight) ? reply.height : w->core.height);
}

void RowColC::HandleResize(Widget w, XtPointer self, XtPointer)
{
    auto* box = static_cast<RowColC*>(self);
    if (box->inRefresh || box->inResize)
        return;
    if (Tracing())
        std::printf("Resize for %s is %d %d\n", box->Name(), w->core.width, w->core.height);
    box->inResize = true;
    box->Refresh();
    box->inResize = false;
}

void RowColC::HandleGeometryQuery(Widget, XtPointer self, XtPointer callData)
{
    auto* box = static_cast<RowColC*>(self);
    auto* data = static_cast<RowColGeometryCallbackStruct*>(callData);
    data->width = box->PrefWidth();
    data->height = box->PrefHeight();
}

void RowColC::ForgetPreferredSizes()
{
    for (const OwnedChildListC* list : {&children, &colTitles, &rowTitles})
        for (const auto& record : *list)
            record->ForgetPreferredSize();
}

void RowColC::FirstShowing()
{
    if (shown)
        return;
    ForgetPreferredSizes();
    shown = true;
    Changed();
}

void RowColC::HandleExpose(Widget w, XtPointer self, XtPointer)
{
    auto* box = static_cast<RowColC*>(self);
    if (Tracing())
        std::printf("RowColC(%s)::HandleExpose\n", box->Name());
    XtRemoveCallback(w, RcNexposeCallback, HandleExpose, self);
    box->FirstShowing();
}

void RowColC::HandleMapChange(Widget w, XtPointer self, XEvent* event, Boolean*)
{
    if (event->type != MapNotify)
        return;
    auto* box = static_cast<RowColC*>(self);
    if (Tracing())
        std::printf("RowColC(%s)::HandleMapChange\n", box->Name());
    XtRemoveEventHandler(w, StructureNotifyMask, False, HandleMapChange, self);
    box->FirstShowing();
}

void RowColC::HandleDestroy(Widget, XtPointer self, XtPointer)
{
    auto* box = static_cast<RowColC*>(self);
    box->widget = nullptr;
    if (box->resizeTimer)
        XtRemoveTimeOut(box->resizeTimer);
    box->resizeTimer = 0;
}

void RowColC::HandleTitleDestroy(Widget w, XtPointer self, XtPointer)
{
    auto* box = static_cast<RowColC*>(self);
    for (const OwnedChildListC* list : {&box->colTitles, &box->rowTitles})
        for (const auto& record : *list)
            if (record->widget == w)
                record->widget = nullptr;
}

// ---- Settings

void RowColC::SetCount(bool columns, int count)
{
    if (count < 1 || RowMajor() != columns || count == (columns ? ColCount() : RowCount()))
        return;
    RowOrColListC& lines = columns ? cols : rows;
    while (static_cast<int>(lines.size()) < count)
        lines.emplace_back(NewLine(!columns));
    lines.resize(static_cast<size_t>(count));
    SetResource(columns ? RcNcolCount : RcNrowCount, count);
    Rebuild();
}

void RowColC::SetColCount(int count)
{
    SetCount(true, count);
}

void RowColC::SetRowCount(int count)
{
    SetCount(false, count);
}

void RowColC::SetOrientation(int orientation)
{
    if (orientation == Orientation())
        return;
    rows.clear();
    cols.clear();
    SetResource(XmNorientation, orientation);
    bool rowMajor = RowMajor();
    int count = rowMajor ? RowCount() : ColCount();
    SetResource(rowMajor ? RcNcolCount : RcNrowCount, count);
    for (int i = 0; i < count; i++)
        (rowMajor ? cols : rows).emplace_back(NewLine(!rowMajor));
    Rebuild();
}

void RowColC::SetUniformCols(bool on)
{
    if (on == UniformCols())
        return;
    SetResource(RcNuniformCols, on);
    Changed();
}

void RowColC::SetUniformRows(bool on)
{
    if (on == UniformRows())
        return;
    SetResource(RcNuniformRows, on);
    Changed();
}

void RowColC::SetColSpacing(Dimension spacing)
{
    SetResource(RcNcolSpacing, spacing);
    Changed();
}

void RowColC::SetRowSpacing(Dimension spacing)
{
    SetResource(RcNrowSpacing, spacing);
    Changed();
}

void RowColC::SetMarginWidth(Dimension margin)
{
    SetResource(XmNmarginWidth, margin);
    Changed();
}

void RowColC::SetMarginHeight(Dimension margin)
{
    SetResource(XmNmarginHeight, margin);
    Changed();
}

void RowColC::SetWidthResizePolicy(unsigned char policy)
{
    SetResource(RcNwidthResizePolicy, policy);
    Changed();
}

void RowColC::SetHeightResizePolicy(unsigned char policy)
{
    SetResource(RcNheightResizePolicy, policy);
    Changed();
}

void RowColC::SetWidth(Dimension width)
{
    if (!widget || width == widget->core.width)
        return;
    programmedWidth = width;
    Changed();
}

void RowColC::SetHeight(Dimension height)
{
    if (!widget || height == widget->core.height)
        return;
    programmedHeight = height;
    Changed();
}

template <class Fn>
void RowColC::ForLine(RowOrColListC& lines, int index, Fn fn)
{
    if (index < 0 || index >= static_cast<int>(lines.size()))
        return;
    Defer(true);
    fn(*lines[static_cast<size_t>(index)]);
    Changed();
    Defer(false);
}

void RowColC::SetAllColAlignment(unsigned char alignment)
{
    SetResource(RcNcolAlignment, alignment);
    for (auto& line : cols)
        line->alignment = alignment;
    Changed();
}

void RowColC::SetAllRowAlignment(unsigned char alignment)
{
    SetResource(RcNrowAlignment, alignment);
    for (auto& line : rows)
        line->alignment = alignment;
    Changed();
}

void RowColC::SetColAlignment(int index, unsigned char alignment)
{
    ForLine(cols, index, [alignment](RowOrColC& line) { line.alignment = alignment; });
}

void RowColC::SetRowAlignment(int index, unsigned char alignment)
{
    ForLine(rows, index, [alignment](RowOrColC& line) { line.alignment = alignment; });
}

void RowColC::SetAllColResize(bool on)
{
    for (auto& line : cols)
        line->resizable = on;
    Changed();
}

void RowColC::SetAllRowResize(bool on)
{
    for (auto& line : rows)
        line->resizable = on;
    Changed();
}

void RowColC::SetColResize(int index, bool on)
{
    ForLine(cols, index, [on](RowOrColC& line) { line.resizable = on; });
}

void RowColC::SetRowResize(int index, bool on)
{
    ForLine(rows, index, [on](RowOrColC& line) { line.resizable = on; });
}

void RowColC::SetAllColWidthAdjust(int adjust)
{
    for (auto& line : cols)
        line->adjust = adjust;
    Changed();
}

void RowColC::SetAllRowHeightAdjust(int adjust)
{
    for (auto& line : rows)
        line->adjust = adjust;
    Changed();
}

void RowColC::SetColWidthAdjust(int index, int adjust)
{
    ForLine(cols, index, [adjust](RowOrColC& line) { line.adjust = adjust; });
}

void RowColC::SetRowHeightAdjust(int index, int adjust)
{
    ForLine(rows, index, [adjust](RowOrColC& line) { line.adjust = adjust; });
}

void RowColC::SetColVisible(int index, bool visible)
{
    ForLine(cols, index, [visible](RowOrColC& line) { line.visible = visible; });
}

void RowColC::SetRowVisible(int index, bool visible)
{
    ForLine(rows, index, [visible](RowOrColC& line) { line.visible = visible; });
}

// ---- Getters

int RowColC::ColCount() const
{
    return IntResource(RcNcolCount);
}

int RowColC::RowCount() const
{
    return IntResource(RcNrowCount);
}

int RowColC::Orientation() const
{
    return IntResource(XmNorientation);
}

unsigned char RowColC::WidthResizePolicy() const
{
    return Get<unsigned char>(widget, RcNwidthResizePolicy);
}

unsigned char RowColC::HeightResizePolicy() const
{
    return Get<unsigned char>(widget, RcNheightResizePolicy);
}

bool RowColC::UniformCols() const
{
    return Get<Boolean>(widget, RcNuniformCols) != False;
}

bool RowColC::UniformRows() const
{
    return Get<Boolean>(widget, RcNuniformRows) != False;
}

template <class T, class Fn>
static T LineValue(const RowOrColListC& lines, int index, T fallback, Fn fn)
{
    if (index < 0 || index >= static_cast<int>(lines.size()))
        return fallback;
    return fn(*lines[static_cast<size_t>(index)]);
}

int RowColC::ColAlignment(int index) const
{
    return LineValue(cols, index, 1, [](const RowOrColC& line) { return int{line.alignment}; });
}

int RowColC::RowAlignment(int index) const
{
    return LineValue(rows, index, 1, [](const RowOrColC& line) { return int{line.alignment}; });
}

int RowColC::ColWidthAdjust(int index) const
{
    return LineValue(cols, index, 0, [](const RowOrColC& line) { return line.adjust; });
}

int RowColC::RowHeightAdjust(int index) const
{
    return LineValue(rows, index, 0, [](const RowOrColC& line) { return line.adjust; });
}

bool RowColC::ColResize(int index) const
{
    return LineValue(cols, index, false, [](const RowOrColC& line) { return line.resizable; });
}

bool RowColC::RowResize(int index) const
{
    return LineValue(rows, index, false, [](const RowOrColC& line) { return line.resizable; });
}

bool RowColC::ColVisible(int index) const
{
    return LineValue(cols, index, false, [](const RowOrColC& line) { return line.visible; });
}

bool RowColC::RowVisible(int index) const
{
    return LineValue(rows, index, false, [](const RowOrColC& line) { return line.visible; });
}
