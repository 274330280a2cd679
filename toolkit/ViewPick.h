// The parts of a button-1 gesture both item views share: counting clicks,
// turning the picked items into the box's selection, and the auto-scroll
// step on the box's vertical scroll bar.
#ifndef QRV_TOOLKIT_VIEWPICK_H
#define QRV_TOOLKIT_VIEWPICK_H

#include <X11/Intrinsic.h>

class VBoxC;
class VItemListC;

// 1 when the press comes later than the multi-click time after the last
// one, otherwise one more than count; last becomes the press's time.
int CountClick(Display* display, Time press, Time* last, int count);

// By the modifiers of the press: none, the picks become the selection;
// Shift adds them; Control alone adds them when selecting, else removes
// them.  Every change is notified.
void ApplyPickToBox(VBoxC* box, const VItemListC& picks, unsigned pressState, bool selecting);

// The scroll bar's action ("IncrementUpOrLeft", "IncrementDownOrRight")
// with the event and the parameter "0".
void CallScrollAction(VBoxC* box, const char* action, XEvent* event);

#endif
