// The view box's drag and drop: button 2 drags items out (the drag
// callbacks start the Motif drag), and the drawing area is a drop site
// whose drops go to the drop callbacks.
#include "toolkit/VBoxC.h"
#include "toolkit/VBoxDragDataC.h"
#include "toolkit/VBoxDropDataC.h"
#include "toolkit/VBoxWindowC.h"
#include "toolkit/VItemC.h"
#include "toolkit/ViewC.h"

#include <Xm/DragDrop.h>

void VBoxWindowC::DragOut(XButtonEvent* press)
{
    if (!dragOutEnabled)
        return;
    ViewC* view = box->currentView;
    XButtonEvent event = *press;
    event.x += scrollX;
    event.y += scrollY;
    VItemC* item = view->ItemAt(event.x, event.y);
    if (!item)
        return;
    std::unique_ptr<VBoxDragDataC> drag(new VBoxDragDataC);
    drag->itemList.AllowDuplicates(true);  // copies of a list that has each once
    if (box->selectItems.Includes(item)) {
        drag->itemList.SetCapacity(box->selectItems.Size());
        for (unsigned i = 0; i < box->selectItems.Size(); ++i)
            drag->itemList.Append(box->selectItems[i]);
    } else {
        box->SelectItemOnly(item, true);
        drag->itemList.Append(item);
    }
    drag->widget = viewDA;
    drag->viewBox = box;
    drag->event = event;
    drag->dragIcon = view->CreateDragIcon(drag.get());
    // Kept until the next drag: the drop may end in another box, and the
    // record must outlive it there.
    lastDrag = std::move(drag);
    CallCallbacks(box->dragCalls, lastDrag.get());
}

void VBoxWindowC::RegisterDropSite()
{
    Arg args[7];
    Cardinal n = 0;
    XtSetArg(args[n], XmNdropSiteType, XmDROP_SITE_SIMPLE);
    n++;
    XtSetArg(args[n], XmNdragProc, DragProc);
    n++;
    XtSetArg(args[n], XmNdropProc, DropProc);
    n++;
    XtSetArg(args[n], XmNanimationStyle, XmDRAG_UNDER_NONE);
    n++;
    XtSetArg(args[n], XmNdropSiteActivity,
             dropInEnabled ? XmDROP_SITE_ACTIVE : XmDROP_SITE_INACTIVE);
    n++;
    XtSetArg(args[n], XmNimportTargets, importTargets.data());
    n++;
    XtSetArg(args[n], XmNnumImportTargets, static_cast<Cardinal>(importTargets.size()));
    n++;
    XmDropSiteRegister(viewDA, args, n);
}

void VBoxWindowC::UpdateDropSite()
{
    if (!box->realized)
        return;
    Arg args[3];
    Cardinal n = 0;
    XtSetArg(args[n], XmNimportTargets, importTargets.data());
    n++;
    XtSetArg(args[n], XmNnumImportTargets, static_cast<Cardinal>(importTargets.size()));
    n++;
    XtSetArg(args[n], XmNdropSiteActivity,
             dropInEnabled ? XmDROP_SITE_ACTIVE : XmDROP_SITE_INACTIVE);
    n++;
    XmDropSiteUpdate(viewDA, args, n);
}

void VBoxWindowC::EnableDropIn(bool on)
{
    if (on == dropInEnabled)
        return;
    dropInEnabled = on;
    UpdateDropSite();
}

void VBoxWindowC::SetImportTargets(const Atom* atoms, unsigned count)
{
    importTargets.assign(atoms, atoms + count);
    UpdateDropSite();
}

namespace {

VBoxC* BoxOf(Widget w)
{
    VBoxC* box = nullptr;
    XtVaGetValues(w, XmNuserData, &box, nullptr);
    return box;
}

}  // namespace

void VBoxWindowC::DragProc(Widget w, XtPointer, XtPointer call)
{
    auto* drag = static_cast<XmDragProcCallbackStruct*>(call);
    drag->animate = False;
    if (drag->reason != XmCR_DROP_SITE_MOTION_MESSAGE)
        return;
    VBoxC* box = BoxOf(w);
    if (box && box->ViewReady() && box->dropCalls.Size() > 0)
        box->currentView->DragOver(drag);
    else
        drag->dropSiteStatus = XmINVALID_DROP_SITE;
}

// Every drop gets an answer, a failed transfer when nobody takes it, so
// the drag source never waits for its timeout.
void VBoxWindowC::DropProc(Widget w, XtPointer, XtPointer call)
{
    auto* drop = static_cast<XmDropProcCallbackStruct*>(call);
    VBoxC* box = BoxOf(w);
    ViewC* view = box && box->ViewReady() ? box->currentView : nullptr;
    VItemC* target = view && box->dropCalls.Size() > 0 ? view->DropTarget() : nullptr;
    if (target) {
        VBoxDropDataC data;
        data.item = target;
        data.viewBox = box;
        data.dropData = drop;
        CallCallbacks(box->dropCalls, &data);
    } else {
        Arg args[2];
        XtSetArg(args[0], XmNtransferStatus, XmTRANSFER_FAILURE);
        XtSetArg(args[1], XmNnumDropTransfers, 0);
        XmDropTransferStart(drop->dragContext, args, 2);
    }
    if (view)
        view->DropFinished();
}
