/*
 * Holds at most one framed drop target. Each drag-over compares the item under the pointer with
 * that target and redraws frames only when the two differ, and Finish or Forget drops the target.
 */
#include "toolkit/ViewDropFeedback.h"

#include "toolkit/VItemC.h"

void ViewDropFeedbackC::SetColours(Pixel h, Pixel e, Pixel v)
{
    highlight = h;
    erase = e;
    valid = v;
}

void ViewDropFeedbackC::Restore(VItemC* focus)
{
    if (target)
        frame(target, target == focus ? highlight : erase);
}

void ViewDropFeedbackC::DragOver(XmDragProcCallbackStruct* drag, VItemC* under, VItemC* focus)
{
    bool accepts = under && under->DropEnabled();
    // An item that refuses drops never becomes the target, so further events over it come back
    // here and Restore, with no target, draws nothing.
    if (under != target) {
        Restore(focus);
        target = nullptr;
        if (accepts) {
            frame(under, valid);
            target = under;
        }
    }
    drag->dropSiteStatus = accepts ? XmVALID_DROP_SITE : XmINVALID_DROP_SITE;
}

void ViewDropFeedbackC::Finish(VItemC* focus, Widget* dragIcon)
{
    Restore(focus);
    target = nullptr;
    if (*dragIcon)
        XtDestroyWidget(*dragIcon);
    *dragIcon = nullptr;
}

void ViewDropFeedbackC::Forget(VItemC* item)
{
    if (target == item)
        target = nullptr;
}
