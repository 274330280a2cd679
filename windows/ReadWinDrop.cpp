// Message rows dropped on a top-level reading window's panes: the dropped
// message is shown there unless the window is pinned.
// The message classes come before X's headers, whose macros (None, Status)
// would meet their names.
#include "mailstore/MsgC.h"
#include "windows/ReadWinP.h"

#include "content/MsgListC.h"
#include "foundation/VItemListC.h"
#include "mailstore/MsgListHostC.h"
#include "richtext/MimeRichTextC.h"
#include "windows/MessageDragC.h"
#include "windows/ReadWinC.h"

#include <Xm/DragDrop.h>
#include <Xm/AtomMgr.h>
#include <Xm/DropSMgr.h>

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
    XtSetArg(args[n], XmNdropSiteType, XmDROP_SITE_SIMPLE);
    n++;
    XtSetArg(args[n], XmNdropSiteOperations, XmDROP_COPY | XmDROP_MOVE);
    n++;
    XtSetArg(args[n], XmNdragProc, DragProc);
    n++;
    XtSetArg(args[n], XmNdropProc, DropProc);
    n++;
    XtSetArg(args[n], XmNimportTargets, targets);
    n++;
    XtSetArg(args[n], XmNnumImportTargets, 1);
    n++;
    XmDropSiteRegister(area, args, n);
}

// Messages are taken only from the drag this process offered, whose client
// data is the offer; the offer ends here whatever becomes of the drop.
bool ReadWinP::AcceptDrop(const void* clientData, bool valid)
{
    MsgListC messages;
    if (!MessageDragC::Take(clientData, messages) || !valid || messages.Size() == 0 ||
        window->IsPinned())
        return false;
    MsgC* message = messages[0];
    MsgListHostC& list = MsgListHost();
    list.DeferMsgBoxRefresh(true);
    VItemListC selected;
    list.SelectedMsgItems(selected);
    if (selected.Size() == 1 && window->Msg() && list.ItemMsg(selected[0]) == window->Msg() &&
        message->Item()) {
        VItemListC dropped;
        dropped.Append(message->Item());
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
    drag->dropSiteStatus = self && !self->window->IsPinned() ? XmVALID_DROP_SITE
                                                             : XmINVALID_DROP_SITE;
}

void ReadWinP::DropProc(Widget w, XtPointer, XtPointer call)
{
    auto* drop = static_cast<XmDropProcCallbackStruct*>(call);
    ReadWinP* self = ContentsOfArea(w);
    bool taken = false;
    if (self) {
        bool valid = drop->dropAction == XmDROP && drop->dropSiteStatus == XmVALID_DROP_SITE;
        XtPointer clientData = nullptr;
        XtVaGetValues(drop->dragContext, XmNclientData, &clientData, nullptr);
        taken = self->AcceptDrop(clientData, valid);
    }
    Arg args[2];
    XtSetArg(args[0], XmNtransferStatus, taken ? XmTRANSFER_SUCCESS : XmTRANSFER_FAILURE);
    XtSetArg(args[1], XmNnumDropTransfers, 0);
    XmDropTransferStart(drop->dragContext, args, 2);
}
