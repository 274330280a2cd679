/*
 * Turns button presses into a click count, a selection change or a scroll step. No state is kept
 * here: the view passes in the last press time, the count and the modifiers.
 */
#include "toolkit/ViewPick.h"

#include "toolkit/VBoxC.h"

int CountClick(Display* display, Time press, Time* last, int count)
{
    unsigned long multi = static_cast<unsigned long>(XtGetMultiClickTime(display));
    // With a multi-click time of 200, presses at 1000, 1150 and 1400 count 1, 2 and 1.
    int clicks = press - *last > multi ? 1 : count + 1;
    *last = press;
    return clicks;
}

void ApplyPickToBox(VBoxC* box, const VItemListC& picks, unsigned pressState, bool selecting)
{
    // An empty pick changes nothing, so it does not clear the selection even without modifiers.
    if (picks.Size() == 0)
        return;
    bool shift = pressState & ShiftMask;
    bool control = pressState & ControlMask;
    if (shift)
        box->SelectItems(picks, true);
    else if (!control)
        box->SelectItemsOnly(picks, true);
    else if (selecting)
        box->SelectItems(picks, true);
    else
        box->DeselectItems(picks, true);
}

void CallScrollAction(VBoxC* box, const char* action, XEvent* event)
{
    String params[] = {const_cast<char*>("0")};
    XtCallActionProc(box->VScrollBar(), const_cast<char*>(action), event, params, 1);
}
