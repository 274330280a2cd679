// Dragging message rows from the message list onto folder icons: a move
// saves the rows there and deletes them here, a copy (Control) only saves.
// The drag's client data is the offer of windows/MessageDragC, so a drop
// takes messages only from a drag this program started; a drop onto the
// folder the rows come from is refused.
// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/MainWinP.h"

#include "app/MainWinC.h"
#include "app/MainWinHostC.h"
#include "app/MsgItemC.h"
#include "app/SaveMgrC.h"
#include "content/MsgListC.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VBoxDragDataC.h"
#include "toolkit/VBoxDropDataC.h"
#include "toolkit/VItemC.h"
#include "windows/MessageDragC.h"

#include <Xm/DragDrop.h>

#include <memory>

// Nothing is converted: the drop side reads the offer.
static Boolean ConvertNothing(Widget, Atom*, Atom*, Atom*, XtPointer*, unsigned long*, int*)
{
    return False;
}

void MainWinP::DragMsgsCB(void* data, void* clientData)
{
    auto* drag = static_cast<VBoxDragDataC*>(data);
    auto* self = static_cast<MainWinP*>(clientData);
    const VItemListC& rows = drag->itemList;
    StringC text = rows.Size() > 1 ? "Dragging messages " : "Dragging message ";
    MsgListC messages;
    for (unsigned i = 0; i < rows.Size(); i++) {
        MsgC* message = static_cast<MsgItemC*>(rows[i])->Msg();
        messages.Add(message);
        if (i > 0)
            text += ", ";
        text += message->Number();
    }
    self->pub->Message(text.data);
    const void* offer = MessageDragC::Offer(std::make_unique<VItemListC>(rows), messages);
    static Atom target = 0;
    target = self->App().MessageAtom();
    Arg args[7];
    Cardinal n = 0;
    XtSetArg(args[n], XmNexportTargets, &target);
    n++;
    XtSetArg(args[n], XmNnumExportTargets, 1);
    n++;
    XtSetArg(args[n], XmNdragOperations, XmDROP_COPY | XmDROP_MOVE);
    n++;
    XtSetArg(args[n], XmNconvertProc, ConvertNothing);
    n++;
    XtSetArg(args[n], XmNsourceCursorIcon, drag->dragIcon);
    n++;
    XtSetArg(args[n], XmNsourcePixmapIcon, drag->dragIcon);
    n++;
    XtSetArg(args[n], XmNclientData, const_cast<void*>(offer));
    n++;
    XEvent event;
    event.xbutton = drag->event;
    XmDragStart(drag->widget, &event, args, n);
}

// The open folder whose icon is the one dropped on; null for the in-box
// and for anything else.
static FolderC* DropFolder(VItemC* icon)
{
    FolderListC& open = FolderPrefs().OpenFolders();
    for (unsigned i = 0; icon && i < open.Size(); i++)
        if (open[i]->icon == icon)
            return open[i];
    return nullptr;
}

void MainWinP::DropMsgsCB(void* data, void* clientData)
{
    auto* drop = static_cast<VBoxDropDataC*>(data);
    auto* self = static_cast<MainWinP*>(clientData);
    XmDropProcCallbackStruct* call = drop->dropData;
    XtPointer offer = nullptr;
    XtVaGetValues(call->dragContext, XmNclientData, &offer, nullptr);
    MsgListC messages;
    bool taken = MessageDragC::Take(offer, messages);
    unsigned char status = XmTRANSFER_SUCCESS;
    if (call->dropSiteStatus == XmVALID_DROP_SITE && taken) {
        self->pub->BusyCursor(true);
        self->pub->Message(" ");
        FolderC* target = DropFolder(drop->item);
        VItemListC rows;
        for (unsigned i = 0; i < messages.Size(); i++)
            if (messages[i]->Item())
                rows.Add(messages[i]->Item());
        FolderC* source = messages.Size() > 0 ? messages[0]->Folder() : nullptr;
        if (target && target == source) {
            // Into itself would add copies and then delete the originals.
            status = XmTRANSFER_FAILURE;
        } else if (target && rows.Size() > 0) {
            bool move = call->operation == XmDROP_MOVE;
            FolderC* current = self->pub->CurFolder();
            bool remove = move && current && current->writable;
            self->App().SaveMgr()->SaveMsgs(rows, target, remove);
        }
        self->pub->BusyCursor(false);
    } else {
        status = XmTRANSFER_FAILURE;
    }
    Arg args[2];
    XtSetArg(args[0], XmNtransferStatus, status);
    XtSetArg(args[1], XmNnumDropTransfers, 0);
    XmDropTransferStart(call->dragContext, args, 2);
}
