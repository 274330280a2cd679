// Message rows dropped on a top-level reading window's panes: the dropped
// message is shown there unless the window is pinned.
#include "windows/ReadWinP.h"

#include "foundation/VItemListC.h"
#include "mailstore/MsgListHostC.h"
#include "richtext/MimeRichTextC.h"
#include "windows/MessageDrag.h"
#include "windows/ReadWinC.h"

#include <Xm/DragDrop.h>
#include <Xm/AtomMgr.h>
#include <Xm/DropSMgr.h>

#include <memory>

namespace {

// The pane's outer widget carries the window's private part.
ReadWinP* ContentsOfArea(Widget area)
{
    MimeRichTextC* pane = MimeRichTextC::FromArea(area);
    if (!pane)
        return nullptr;
    XtPointer contents = nullptr;
    XtVaGetValues(pane->MainWidget(), XmNuserData, &contents, nullptr);
    return static_cast<ReadWinP*>(contents);
}

}  // namespace

void ReadWinP::RegisterDropSite(MimeRichTextC& pane)
{
    Widget area = pane.TextArea();
    if (XmDropSiteRegistered(area))
        XmDropSiteUnregister(area);
    static Atom targets[1];
    targets[0] = XmInternAtom(XtDisplay(area), const_cast<char*>("QuorvelMessage"), False);
    Arg args[6];
    Cardinal n = 0;
    XtSetArg(args[n], XmNdropSiteType, XmDROP_SITE_SIMPLE); n++;
    XtSetArg(args[n], XmNdropSiteOperations, XmDROP_COPY | XmDROP_MOVE); n++;
    XtSetArg(args[n], XmNdragProc, DragProc); n++;
    XtSetArg(args[n], XmNdropProc, DropProc); n++;
    XtSetArg(args[n], XmNimportTargets, targets); n++;
    XtSetArg(args[n], XmNnumImportTargets, 1); n++;
    XmDropSiteRegister(area, args, n);
}

// Rows are taken only from the drag this process registered, and deleted
// here whatever becomes of the drop.
bool ReadWinP::AcceptDrop(Widget dragContext, bool valid)
{
    std::unique_ptr<VItemListC> rows(TakeMessageDrag(dragContext));
    if (!valid || !rows || rows->Size() == 0 || window->IsPinned())
        return false;
    MsgListHostC& list = MsgListHost();
    VItemC* row = (*rows)[0];
    MsgC* message = list.ItemMsg(row);
    if (!message)
        return false;
    list.DeferMsgBoxRefresh(true);
    VItemListC selected;
    list.SelectedMsgItems(selected);
    if (selected.Size() == 1 && window->Msg() && list.ItemMsg(selected[0]) == window->Msg()) {
        VItemListC dropped;
        dropped.Append(row);
        list.SelectMsgItems(dropped);
    }
    ReadHost().DisplayMessage(message, window);
    list.DeferMsgBoxRefresh(false);
    return true;
}

void ReadWinP::DragProc(Widget w, XtPointer, XtPointer call)
{
    auto* drag = static_cast<XmDragProcCallbackStruct*>(call);
    ReadWinP* self = ContentsOfArea(w);
    drag->dropSiteStatus =
        self && !self->window->IsPinned() ? XmVALID_DROP_SITE : XmINVALID_DROP_SITE;
}

void ReadWinP::DropProc(Widget w, XtPointer, XtPointer call)
{
    auto* drop = static_cast<XmDropProcCallbackStruct*>(call);
    ReadWinP* self = ContentsOfArea(w);
    bool taken = false;
    if (self) {
        bool valid = drop->dropAction == XmDROP && drop->dropSiteStatus == XmVALID_DROP_SITE;
        taken = self->AcceptDrop(drop->dragContext, valid);
    }
    Arg args[2];
    XtSetArg(args[0], XmNtransferStatus, taken ? XmTRANSFER_SUCCESS : XmTRANSFER_FAILURE);
    XtSetArg(args[1], XmNnumDropTransfers, 0);
    XmDropTransferStart(drop->dragContext, args, 2);
}
