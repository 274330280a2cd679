// Child size requests and the grid's resize, expose, map and destroy
// events.
#include "toolkit/RowColC.h"

#include "toolkit/RowCol.h"
#include "toolkit/RowColSupport.h"

#include <Xm/XmP.h>

#include <cstdio>

using RowColSupport::Tracing;
using RowColSupport::Visible;

// How long child size requests are collected before one new layout.
static const unsigned long childResizeDelayMs = 100;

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
    // The layout itself resizes children; reacting to that would start another layout from within
    // the first.
    if (inRefresh)
        return;
    RowColChildC* record = FindRecord(child);
    if (!record || (record->prefWidth == width && record->prefHeight == height))
        return;
    if (Tracing())
        std::printf("Resize for child %s is %d %d\n", XtName(child), width, height);
    record->prefWidth = width;
    record->prefHeight = height;
    // Set even when no timer is started, so the new size is taken up by the last Defer(false) or,
    // for a hidden cell, by the next Refresh.
    pending = true;
    if (deferred || !Visible(record->row) || !Visible(record->col))
        return;
    // Each request restarts the wait: requests at 0, 60 and 120 ms lead to one layout at about 220
    // ms.
    if (resizeTimer)
        XtRemoveTimeOut(resizeTimer);
    resizeTimer = XtAppAddTimeOut(XtWidgetToApplicationContext(widget), childResizeDelayMs,
                                  ResizeTimeout, this);
}

void RowColC::ResizeTimeout(XtPointer self, XtIntervalId*)
{
    auto* box = static_cast<RowColC*>(self);
    // A timer that has fired is gone, so its id is cleared before anything can try to remove it.
    box->resizeTimer = 0;
    // A Refresh during the wait may have cleared the flag, and without it Refresh would not place
    // the children.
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
    // Only the fields flagged in request_mode are filled in; for the others the title's present
    // size stands in.
    XtWidgetGeometry reply = {};
    XtQueryGeometry(w, nullptr, &reply);
    static_cast<RowColC*>(self)->HandleChildResize(
        w, (reply.request_mode & CWWidth) ? reply.width : w->core.width,
        (reply.request_mode & CWHeight) ? reply.height : w->core.height);
}

void RowColC::HandleResize(Widget w, XtPointer self, XtPointer)
{
    auto* box = static_cast<RowColC*>(self);
    // Skips resizes caused by the box's own layout. For outside ones, inResize makes PrefLength
    // keep the given size and Refresh skip AskParent, so the box does not argue with its parent.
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
    // Answers with the preferred size only. Measuring may fill in the records, but no widget is
    // moved or resized here.
    data->width = box->PrefWidth();
    data->height = box->PrefHeight();
}

void RowColC::ForgetPreferredSizes()
{
    // 0 by 0 counts as unmeasured, so the next MeasureChild asks each widget again.
    for (const OwnedChildListC* list : {&children, &colTitles, &rowTitles})
        for (const auto& record : *list)
            record->ForgetPreferredSize();
}

void RowColC::FirstShowing()
{
    // Reached from the first expose or the first map, whichever comes first. From then on the
    // resize policies apply in PrefLength, and sizes measured before showing are taken afresh.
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
    // Needed only once, so the handler takes itself off.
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
    // With the pointer null, Refresh and SetResource do nothing and the destructor leaves the
    // callbacks alone. The timer must go too, or it would fire for a box whose widget no longer
    // exists.
    box->widget = nullptr;
    if (box->resizeTimer)
        XtRemoveTimeOut(box->resizeTimer);
    box->resizeTimer = 0;
}

void RowColC::HandleTitleDestroy(Widget w, XtPointer self, XtPointer)
{
    auto* box = static_cast<RowColC*>(self);
    // The record stays, holding null, so later titles keep their column or row. The search goes on
    // after a match because both lists are to be cleared of the widget.
    for (const OwnedChildListC* list : {&box->colTitles, &box->rowTitles})
        for (const auto& record : *list)
            if (record->widget == w)
                record->widget = nullptr;
}
