// The view box's popup menu: Select All and Deselect All, the Sort, Filter
// and Find buttons that show the box's current dialogs, and one toggle per
// view, which switches the box to that view.
#include "shell/VekDialogC.h"
#include "shell/XtText.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VBoxWindowC.h"
#include "toolkit/ViewC.h"

#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>
#include <Xm/ToggleB.h>

// Creates the menu unmanaged; PostPopup manages it when it is to appear. Radio behavior makes the
// view toggles added later exclusive when the user picks one.
void VBoxWindowC::BuildPopup()
{
    Arg radio[1];
    XtSetArg(radio[0], XmNradioBehavior, True);
    popup = XmCreatePopupMenu(viewDA, XtText("viewPopup"), radio, 1);
    selectButton = XtVaCreateManagedWidget("selectButton", xmPushButtonWidgetClass, popup,
                                           XmNsensitive, False, nullptr);
    deselectButton = XtVaCreateManagedWidget("deselectButton", xmPushButtonWidgetClass, popup,
                                             XmNsensitive, False, nullptr);
    XtAddCallback(selectButton, XmNactivateCallback, SelectAllCB, this);
    XtAddCallback(deselectButton, XmNactivateCallback, DeselectAllCB, this);
    XtVaCreateManagedWidget("sep1", xmSeparatorWidgetClass, popup, nullptr);
    // Each shows the box's current dialog of its kind; without one (no
    // built-in dialogs and no replacement) it does nothing.
    XtCallbackProc shows[] = {ShowSortCB, ShowFilterCB, ShowFindCB};
    // Matched by position with shows above: a change to the order of one array needs the same
    // change in the other.
    const char* names[] = {"sortButton", "filterButton", "findButton"};
    for (int i = 0; i < 3; ++i) {
        Widget button = XtVaCreateManagedWidget(names[i], xmPushButtonWidgetClass, popup, nullptr);
        // The client data is the box, not this window, because the three Show callbacks cast it to
        // VBoxC; SelectAllCB and DeselectAllCB cast theirs to VBoxWindowC.
        XtAddCallback(button, XmNactivateCallback, shows[i], box);
    }
}

namespace {

void ShowIfAny(VekDialogC* dialog)
{
    if (dialog)
        dialog->Show();
}

}  // namespace

void VBoxWindowC::ShowSortCB(Widget, XtPointer box, XtPointer)
{
    ShowIfAny(static_cast<VBoxC*>(box)->SortWin());
}

void VBoxWindowC::ShowFilterCB(Widget, XtPointer box, XtPointer)
{
    ShowIfAny(static_cast<VBoxC*>(box)->FilterWin());
}

void VBoxWindowC::ShowFindCB(Widget, XtPointer box, XtPointer)
{
    ShowIfAny(static_cast<VBoxC*>(box)->FindWin());
}

void VBoxWindowC::AddViewToggle(ViewC* view, int index)
{
    // Pads with null so that the insertion below has a valid position: with no toggles yet and
    // index 2, two empty slots are added and the new one lands at 2.
    if (toggles.size() < static_cast<size_t>(index))
        toggles.resize(static_cast<size_t>(index), nullptr);
    Widget toggle = nullptr;
    if (popup) {
        // The separator stands above the view toggles, so it is made first.
        if (!separator2)
            separator2 = XtVaCreateWidget("sep2", xmSeparatorWidgetClass, popup, nullptr);
        // Created unmanaged and carrying its view as user data, by which ToggleCB finds the view
        // again.
        toggle = XtVaCreateWidget(view->ButtonName(), xmToggleButtonWidgetClass, popup, XmNuserData,
                                  view, nullptr);
        XtAddCallback(toggle, XmNvalueChangedCallback, ToggleCB, this);
        // With a single view there is nothing to choose, so its toggle is set on but stays hidden.
        // The second toggle brings out the separator, the first toggle and itself.
        if (!firstToggle) {
            XmToggleButtonSetState(toggle, True, False);
            firstToggle = toggle;
        } else {
            XtManageChild(separator2);
            XtManageChild(firstToggle);
            XtManageChild(toggle);
        }
    }
    // Inserted even when null, without a popup, so that positions in toggles keep matching the
    // view indexes.
    toggles.insert(toggles.begin() + index, toggle);
}

// Returns false and changes nothing when the index has no toggle; a negative index becomes a huge
// size_t and ends here too.
bool VBoxWindowC::SetViewToggle(int index, bool notify)
{
    if (static_cast<size_t>(index) >= toggles.size() || !toggles[static_cast<size_t>(index)])
        return false;
    // The others are cleared without notification, so that only the chosen toggle can run
    // ToggleCB, and only with notify.
    for (Widget other : toggles) {
        if (other && other != toggles[static_cast<size_t>(index)])
            XmToggleButtonSetState(other, False, False);
    }
    XmToggleButtonSetState(toggles[static_cast<size_t>(index)], True, notify);
    return true;
}

void VBoxWindowC::ToggleCB(Widget w, XtPointer self, XtPointer call)
{
    VBoxWindowC* me = static_cast<VBoxWindowC*>(self);
    // In a radio group the toggle being turned off reports a change as well; only the one turned
    // on switches the view.
    if (!static_cast<XmToggleButtonCallbackStruct*>(call)->set)
        return;
    ViewC* view = nullptr;
    XtVaGetValues(w, XmNuserData, &view, nullptr);
    // Looked up by pointer, since a view's index shifts when another is inserted before it. The
    // view already current is not switched to again.
    int index = me->box->views.IndexOf(view);
    if (index >= 0 && index != me->box->viewIndex && me->box->realized)
        me->box->SwitchView(index);
}

void VBoxWindowC::SelectAllCB(Widget, XtPointer self, XtPointer)
{
    // The true asks for the items' select callbacks to run, as for any choice the user makes.
    static_cast<VBoxWindowC*>(self)->box->SelectAll(true);
}

void VBoxWindowC::DeselectAllCB(Widget, XtPointer self, XtPointer)
{
    static_cast<VBoxWindowC*>(self)->box->DeselectAll(true);
}
