// Messages and graphics dropped on the composition body.
#include "windows/SendWinP.h"

#include "foundation/Trace.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"
#include "richtext/MimeRichTextC.h"
#include "windows/MessageDragC.h"
#include "windows/SendIconC.h"
#include "windows/SendWinC.h"

#include <Xm/AtomMgr.h>
#include <Xm/DragDrop.h>

namespace {

// The False argument makes Motif create the atom when the display does not have it yet. One name
// gives one atom per display, which is why AcceptDrop can compare a drag's target with this result
// directly.
Atom MessageAtom(Display* display)
{
    return XmInternAtom(display, XtText("QuorvelMessage"), False);
}

Atom GraphicAtom(Display* display)
{
    return XmInternAtom(display, XtText("QuorvelGraphic"), False);
}

// Motif gives a drop callback only the widget, so the window is found again by comparing body text
// areas. Null means that no window owns the area, and AcceptDrop turns that into a refused drop.
SendWinP* WindowOfArea(Widget area)
{
    for (SendWinP* p : SendWinP::All())
        if (p->body && p->body->TextArea() == area)
            return p;
    return nullptr;
}

// Only entering the site sets a status here. The kind of data is not examined until the drop
// itself, in AcceptDrop.
void DragProc(Widget, XtPointer, XtPointer call)
{
    auto* drag = static_cast<XmDragProcCallbackStruct*>(call);
    if (drag->reason == XmCR_DROP_SITE_ENTER_MESSAGE) {
        drag->dropSiteStatus = XmVALID_DROP_SITE;
        drag->animate = True;
    }
}

// Whether the drop is taken: a graphic is acknowledged, messages only
// when this process offered them for this drag.
bool AcceptDrop(SendWinP* p, XmDropProcCallbackStruct* drop)
{
    Atom* targets = nullptr;
    Cardinal count = 0;
    XtVaGetValues(drop->dragContext, XmNexportTargets, &targets, XmNnumExportTargets, &count,
                  nullptr);
    // The count is tested before targets[0] is read below, since a source may export nothing.
    if (!p || count == 0)
        return false;
    Display* display = XtDisplay(drop->dragContext);
    // Only the first exported target decides, so a source offering several kinds must list the one
    // meant for this window first.
    if (targets[0] == GraphicAtom(display)) {
        Trace(1, "Got drop of graphic");
        return true;
    }
    if (targets[0] != MessageAtom(display)) {
        Trace(1, "Got drop of unknown");
        return false;
    }
    Trace(1, "Got drop of message");
    XtPointer clientData = nullptr;
    XtVaGetValues(drop->dragContext, XmNclientData, &clientData, nullptr);
    MsgListC messages;
    if (!MessageDragC::Take(clientData, messages))
        return false;
    p->InsertDroppedMessages(drop->x, drop->y, messages);
    return true;
}

void DropProc(Widget w, XtPointer, XtPointer call)
{
    auto* drop = static_cast<XmDropProcCallbackStruct*>(call);
    Trace(1, "Got drop with status %d", drop->dropSiteStatus);
    bool accepted = drop->dropSiteStatus == XmVALID_DROP_SITE && AcceptDrop(WindowOfArea(w), drop);
    Arg args[2];
    // A refused drop is answered too, with a failure status, because Motif ends the drag through
    // this call. The transfer count is zero either way: messages have already been inserted by
    // AcceptDrop, and no data is requested from the source.
    XtSetArg(args[0], XmNtransferStatus, accepted ? XmTRANSFER_SUCCESS : XmTRANSFER_FAILURE);
    XtSetArg(args[1], XmNnumDropTransfers, 0);
    XmDropTransferStart(drop->dragContext, args, 2);
}

}  // namespace

void SendWinP::InstallDropSite()
{
    Widget area = body->TextArea();
    Display* display = XtDisplay(area);
    static Atom targets[2];
    targets[0] = MessageAtom(display);
    targets[1] = GraphicAtom(display);
    // Motif does not accept a second registration for a widget that is already a drop site, so an
    // earlier one has to go first.
    XmDropSiteUnregister(area);
    // The five resources below fill this array exactly; a sixth needs a larger one.
    Arg args[5];
    Cardinal n = 0;
    XtSetArg(args[n], XmNimportTargets, targets);
    n++;
    XtSetArg(args[n], XmNnumImportTargets, 2);
    n++;
    XtSetArg(args[n], XmNdropSiteOperations, XmDROP_COPY);
    n++;
    XtSetArg(args[n], XmNdragProc, DragProc);
    n++;
    XtSetArg(args[n], XmNdropProc, DropProc);
    n++;
    XmDropSiteRegister(area, args, n);
}

// Each message an icon at the drop point, one newline between two.
void SendWinP::InsertDroppedMessages(int x, int y, const MsgListC& messages)
{
    // The cursor is placed once, before the loop, so the icons and newlines all go in from the
    // drop point onwards.
    body->MoveCursorToPoint(x, y);
    for (unsigned i = 0; i < messages.Size(); i++) {
        if (i > 0)
            body->InsertString("\n");
        // The unique_ptr deletes an icon that turns out to have no part. Otherwise release() below
        // gives up ownership once the icon has been both recorded and inserted.
        auto icon = std::make_unique<SendIconC>(window, messages[i]);
        if (!icon->Part())
            continue;
        AddIcon(icon.get());
        body->InsertGraphic(icon.release());
    }
}
