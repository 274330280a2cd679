// Dropping text on a list: the drop site that takes compound text, and the
// lines of a transferred compound text.  The button-bar editor's lists and
// the header dialog's list boxes take dropped names this way.
#ifndef QRV_PREFDIALOGS_TEXTDROP_H
#define QRV_PREFDIALOGS_TEXTDROP_H

#include <X11/Intrinsic.h>
#include <Xm/DragDrop.h>

#include <string>
#include <vector>

// Makes w a drop site for copies and moves of "COMPOUND_TEXT" handled by
// dropProc; an earlier registration of w is removed first.
void RegisterTextDropSite(Widget w, XtCallbackProc dropProc);

// What a drop offers: Accepted when the site is valid and the drag
// exports "COMPOUND_TEXT" among its targets.
enum class TextDropCheck { Accepted, InvalidSite, NoTargets, NotText };
TextDropCheck CheckTextDrop(const XmDropProcCallbackStruct& drop, Widget site);

// Starts the transfer of the dropped compound text to proc with clientData;
// a null proc refuses the drop.
void StartTextTransfer(const XmDropProcCallbackStruct& drop, XtPointer clientData,
                       XtSelectionCallbackProc proc);

// The lines of a compound text, cut at newlines (a last newline ends the
// last line); none when the text does not parse.
std::vector<std::string> CompoundTextLines(Display* display, XtPointer value, unsigned long length,
                                           int format);

#endif
