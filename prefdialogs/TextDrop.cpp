/*
 * Handles the receiving side of Motif drag and drop for compound text. A widget is first
 * registered as a drop site; its drop procedure can then check what the drag offers and start or
 * refuse the transfer. The data arrives later in the given selection callback, where it can be cut
 * into lines. The same atom, "COMPOUND_TEXT", ties registration, check and transfer together.
 */
#include "prefdialogs/TextDrop.h"

#include "shell/XtText.h"

#include <X11/Xutil.h>
#include <Xm/AtomMgr.h>

#include <sstream>

void RegisterTextDropSite(Widget w, XtCallbackProc dropProc)
{
    // Motif does not accept a second registration of the same widget, so an existing one has to go
    // before the new procedure can be set.
    if (XmDropSiteRegistered(w))
        XmDropSiteUnregister(w);
    // Motif keeps the pointer, so the target list must outlive the site.
    static Atom targets[1];
    targets[0] = XmInternAtom(XtDisplay(w), XtText("COMPOUND_TEXT"), False);
    Arg args[4];
    Cardinal n = 0;
    XtSetArg(args[n], XmNdropSiteOperations, XmDROP_COPY | XmDROP_MOVE), n++;
    XtSetArg(args[n], XmNdropProc, dropProc), n++;
    XtSetArg(args[n], XmNimportTargets, targets), n++;
    XtSetArg(args[n], XmNnumImportTargets, 1), n++;
    XmDropSiteRegister(w, args, n);
}

static Atom CompoundAtom(Widget w)
{
    return XmInternAtom(XtDisplayOfObject(w), XtText("COMPOUND_TEXT"), False);
}

TextDropCheck CheckTextDrop(const XmDropProcCallbackStruct& drop, Widget site)
{
    if (drop.dropSiteStatus != XmVALID_DROP_SITE)
        return TextDropCheck::InvalidSite;
    Atom* exports = nullptr;
    Cardinal exportCount = 0;
    // The list belongs to the drag context: it is only read here and must not be freed.
    XtVaGetValues(drop.dragContext, XmNexportTargets, &exports, XmNnumExportTargets, &exportCount,
                  nullptr);
    if (exportCount == 0 || !exports)
        return TextDropCheck::NoTargets;
    // A Motif list offers its items as a compound string first and as
    // compound text after it, so any place in the offer counts.
    Atom compound = CompoundAtom(site);
    for (Cardinal i = 0; i < exportCount; i++)
        if (exports[i] == compound)
            return TextDropCheck::Accepted;
    return TextDropCheck::NotText;
}

void StartTextTransfer(const XmDropProcCallbackStruct& drop, XtPointer clientData,
                       XtSelectionCallbackProc proc)
{
    Arg args[4];
    Cardinal n = 0;
    if (proc) {
        static XmDropTransferEntryRec transfer;
        transfer.target = CompoundAtom(drop.dragContext);
        transfer.client_data = clientData;
        XtSetArg(args[n], XmNdropTransfers, &transfer), n++;
        XtSetArg(args[n], XmNnumDropTransfers, 1), n++;
        XtSetArg(args[n], XmNtransferProc, proc), n++;
    } else {
        // A refusal still has to start a transfer, with failure status and no entries, because
        // that is how Motif ends the drag and tells the source that nothing was taken.
        XtSetArg(args[n], XmNtransferStatus, XmTRANSFER_FAILURE), n++;
        XtSetArg(args[n], XmNnumDropTransfers, 0), n++;
    }
    XmDropTransferStart(drop.dragContext, args, n);
}

std::vector<std::string> CompoundTextLines(Display* display, XtPointer value, unsigned long length,
                                           int format)
{
    XTextProperty property;
    property.value = static_cast<unsigned char*>(value);
    property.encoding = XInternAtom(display, "COMPOUND_TEXT", False);
    property.format = format;
    property.nitems = length;
    char** texts = nullptr;
    int count = 0;
    std::vector<std::string> lines;
    // Only negative results are errors. A positive one counts characters that could not be
    // converted, and the text is still used with substitutes for them.
    if (XmbTextPropertyToTextList(display, &property, &texts, &count) < 0 || !texts)
        return lines;
    for (int i = 0; i < count; i++) {
        std::istringstream in(texts[i]);
        // For example "a\n\nb\n" gives "a", "" and "b": empty lines inside the text are kept, and
        // the last newline adds none.
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
    }
    // The lines are copies by now, so the list from Xlib can be released.
    XFreeStringList(texts);
    return lines;
}
