/*
 * Builds a dialog with two radio toggles and four buttons that sorts a box by item name. The
 * constructor puts A to Z in force at once. OK and Apply both go through Apply, which compares the
 * toggles with the order last put in force; OK then hides the dialog as well.
 */
#include "toolkit/ViewSortWinC.h"

#include "shell/VekAppC.h"
#include "shell/XtText.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>

namespace {

// Sorting hands over pointers to list slots, as qsort does, so each argument is really a VItemC**
// and takes two dereferences.
const VItemC& ItemAt(const void* slot)
{
    return **static_cast<VItemC* const*>(slot);
}

}  // namespace

int ViewSortWinC::CompareAZ(const void* a, const void* b)
{
    return ItemAt(a).Name().Compare(ItemAt(b).Name());
}

int ViewSortWinC::CompareZA(const void* a, const void* b)
{
    // Swapping the arguments reverses the order without negating a result, which would overflow
    // for the smallest int. Equal names still give 0.
    return CompareAZ(b, a);
}

ViewSortWinC::ViewSortWinC(Widget parentWidget, VBoxC* owner)
    : VekDialogC("Sort", parentWidget), box(owner), inForce(CompareAZ)
{
    Widget typeRC = XtVaCreateWidget("typeRC", xmRowColumnWidgetClass, appForm, XmNradioBehavior,
                                     True, XmNradioAlwaysOne, True, XmNorientation, XmVERTICAL,
                                     XmNpacking, XmPACK_COLUMN, XmNtopAttachment, XmATTACH_FORM,
                                     XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                                     XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    sortAZ = XtVaCreateManagedWidget("sortAZ", xmToggleButtonWidgetClass, typeRC, nullptr);
    sortZA = XtVaCreateManagedWidget("sortZA", xmToggleButtonWidgetClass, typeRC, nullptr);
    // The toggle must agree with inForce, which starts as CompareAZ, or the first Apply would see
    // a change the user never made. The last False keeps callbacks from being called.
    XmToggleButtonSetState(sortAZ, True, False);
    // Managed only now, so the row column is laid out with both toggles already in it.
    XtManageChild(typeRC);

    AddButtonBox();
    Widget okPB = XmCreatePushButton(buttonRC, XtText("okPB"), nullptr, 0);
    Widget applyPB = XmCreatePushButton(buttonRC, XtText("applyPB"), nullptr, 0);
    Widget cancelPB = XmCreatePushButton(buttonRC, XtText("cancelPB"), nullptr, 0);
    Widget helpPB = XmCreatePushButton(buttonRC, XtText("helpPB"), nullptr, 0);
    XtAddCallback(okPB, XmNactivateCallback, OkCB, this);
    XtAddCallback(applyPB, XmNactivateCallback, ApplyCB, this);
    XtAddCallback(cancelPB, XmNactivateCallback, DoHide, this);
    XtAddCallback(helpPB, XmNactivateCallback, VekAppC::DoHelp, const_cast<char*>("helpcard"));
    Widget buttons[] = {okPB, applyPB, cancelPB, helpPB};
    XtManageChildren(buttons, 4);
    XtVaSetValues(appForm, XmNdefaultButton, okPB, nullptr);
    AddHelpCallbacks();

    box->SetCompareFunction(inForce);
}

// An order put in force replaces the box's comparison; with the toggle
// unchanged, whatever comparison the box has now (perhaps a caller's) is
// kept and only sorted with.
void ViewSortWinC::Apply()
{
    // The radio box keeps one toggle set, so the state of sortAZ alone decides.
    VItemCompareFn chosen = XmToggleButtonGetState(sortAZ) ? CompareAZ : CompareZA;
    if (chosen != inForce) {
        inForce = chosen;
        box->SetCompareFunction(chosen);  // sorts as well
    } else {
        box->Sort();
    }
}

void ViewSortWinC::OkCB(Widget, XtPointer self, XtPointer)
{
    ViewSortWinC* me = static_cast<ViewSortWinC*>(self);
    me->Apply();
    me->Hide();
}

void ViewSortWinC::ApplyCB(Widget, XtPointer self, XtPointer)
{
    static_cast<ViewSortWinC*>(self)->Apply();
}
